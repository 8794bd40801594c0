// What both INI implementations refuse to write: a name or a value that would not read back as it
// was written. Plain C++ (no Qt).
#pragma once

#include <string_view>

namespace zapasnik::platforma {

// True when the section, the key and the value can be stored as one "key=value" line of one section:
// no line break or zero character anywhere, a key that neither holds "=" nor looks like a header or a
// comment, and no name that is empty once blanks and tabs are trimmed.
inline bool WpisIniDaSieZapisac(std::string_view sekcja, std::string_view klucz, std::string_view wartosc)
{
    constexpr std::string_view konceWierszy("\r\n\0", 3);
    for (std::string_view tekst : {sekcja, klucz, wartosc})
        if (tekst.find_first_of(konceWierszy) != std::string_view::npos)
            return false;
    const auto przytnij = [](std::string_view t) {
        const std::size_t poczatek = t.find_first_not_of(" \t");
        if (poczatek == std::string_view::npos)
            return std::string_view();
        return t.substr(poczatek, t.find_last_not_of(" \t") - poczatek + 1);
    };
    const std::string_view nazwaKlucza = przytnij(klucz);
    return !przytnij(sekcja).empty() && !nazwaKlucza.empty() &&
           nazwaKlucza.find('=') == std::string_view::npos && nazwaKlucza.front() != '[' &&
           nazwaKlucza.front() != ';';
}

} // namespace zapasnik::platforma

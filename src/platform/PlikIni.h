// Key-at-a-time access to INI files with the semantics of the Windows private-profile functions:
// section and key names match without regard to letter case; a write replaces a value where it
// stands, appends a new key at the end of its section and a new section at the end of the file;
// erasing a section removes its header and its keys; a read returns at most 2047 characters unless the
// caller allows more. Plain C++ (no Qt). Texts are UTF-8; the file holds the platform's encoding (UTF-8
// on Linux, the ANSI code page through the private-profile functions on Windows). A file this layer
// creates on Linux is readable by its owner only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zapasnik::platforma {

inline constexpr std::size_t NAJDLUZSZA_WARTOSC_INI = 2047;

// The value of `klucz` in `sekcja`, or `domyslna` when the file, the section or the key is absent.
// Blanks at both ends are trimmed, and a value in matching single or double quotes is given without
// them. At most `najwiecej` characters are returned.
std::string CzytajWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                             const std::string& domyslna = {},
                             std::size_t najwiecej = NAJDLUZSZA_WARTOSC_INI);

// The names of the keys of `sekcja` in file order (empty when there is none).
std::vector<std::string> KluczeSekcjiIni(const std::string& plik, const std::string& sekcja);

// One line of a section as the file holds it. A key line gives its key and its value, read as
// CzytajWartoscIni reads a value; any other line that is neither blank nor a comment (a line cut short,
// for instance) gives its trimmed text in `klucz` and no value.
struct WierszSekcjiIni
{
    std::string klucz;
    std::optional<std::string> wartosc;

    bool operator==(const WierszSekcjiIni&) const = default;
};

// Every line of `sekcja` in file order, repeated keys included (empty when there is no such section).
std::vector<WierszSekcjiIni> WierszeSekcjiIni(const std::string& plik, const std::string& sekcja);

// True when `wartosc`, written with ZapiszWartoscIni, reads back unchanged with CzytajWartoscIni (given a
// limit no shorter than the value). False, for instance, for a value with blanks or control characters at
// its ends, one in matching quotes, or, on Windows, one with a character the ANSI code page lacks.
bool WartoscIniPrzetrwa(std::string_view wartosc);

// Writes one value, creating the file, the section or the key as needed. False when the file
// cannot be written.
bool ZapiszWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                      const std::string& wartosc);

// Erases a whole section. True also when there was nothing to erase; false when the file cannot be written.
bool UsunSekcjeIni(const std::string& plik, const std::string& sekcja);

} // namespace zapasnik::platforma

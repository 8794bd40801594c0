// What both INI implementations share about single entries: the names and values they refuse to
// write, and the stored form of a text that must read back exactly whatever it holds. Plain C++ (no Qt).
#pragma once

#include "platform/PlikIni.h"

#include <optional>
#include <string>
#include <string_view>

namespace zapasnik::platforma {

// True when the section, the key and the value can be stored as one "key=value" line of one section:
// no line break or zero character anywhere, a key that neither holds "=" nor looks like a header or a
// comment, and no name that is empty once blanks and tabs are trimmed.
inline bool WpisIniDaSieZapisac(std::string_view sekcja, std::string_view klucz, std::string_view wartosc)
{
    constexpr std::string_view KONCE_WIERSZY("\r\n\0", 3);
    for (std::string_view tekst : {sekcja, klucz, wartosc})
        if (tekst.find_first_of(KONCE_WIERSZY) != std::string_view::npos)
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

namespace ini {

// UTF-16 as UTF-8; none when the text holds a surrogate without its pair.
inline std::optional<std::string> Utf8(std::u16string_view tekst)
{
    std::string wynik;
    wynik.reserve(tekst.size());
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        char32_t c = tekst[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || i + 1 == tekst.size() || tekst[i + 1] < 0xDC00 || tekst[i + 1] > 0xDFFF)
                return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (tekst[++i] - 0xDC00);
        }
        if (c < 0x80) {
            wynik += char(c);
        } else if (c < 0x800) {
            wynik += char(0xC0 | (c >> 6));
            wynik += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            wynik += char(0xE0 | (c >> 12));
            wynik += char(0x80 | ((c >> 6) & 0x3F));
            wynik += char(0x80 | (c & 0x3F));
        } else {
            wynik += char(0xF0 | (c >> 18));
            wynik += char(0x80 | ((c >> 12) & 0x3F));
            wynik += char(0x80 | ((c >> 6) & 0x3F));
            wynik += char(0x80 | (c & 0x3F));
        }
    }
    return wynik;
}

// UTF-8 as UTF-16; a byte that is no part of a valid sequence becomes U+FFFD.
inline std::u16string Utf16(std::string_view tekst)
{
    std::u16string wynik;
    wynik.reserve(tekst.size());
    for (std::size_t i = 0; i < tekst.size();) {
        const auto b = static_cast<unsigned char>(tekst[i]);
        std::size_t dlugosc = 0;
        char32_t c = 0;
        char32_t najmniejszy = 0;
        if (b < 0x80) {
            wynik += char16_t(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            dlugosc = 2, c = b & 0x1F, najmniejszy = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            dlugosc = 3, c = b & 0x0F, najmniejszy = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            dlugosc = 4, c = b & 0x07, najmniejszy = 0x10000;
        }
        bool poprawny = dlugosc > 0 && i + dlugosc <= tekst.size();
        for (std::size_t k = 1; poprawny && k < dlugosc; ++k) {
            const auto n = static_cast<unsigned char>(tekst[i + k]);
            poprawny = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        poprawny = poprawny && c >= najmniejszy && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!poprawny) {
            wynik += char16_t(0xFFFD);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            wynik += char16_t(0xD800 + ((c - 0x10000) >> 10));
            wynik += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wynik += char16_t(c);
        }
        i += dlugosc;
    }
    return wynik;
}

} // namespace ini

// The mark that opens the stored form of a text that would not survive as it is; four hexadecimal
// digits per UTF-16 code unit follow it.
inline constexpr std::string_view ZNACZNIK_JEDNOSTEK_INI = "!!";

// The value under which `tekst` is stored: the text itself (as UTF-8) wherever it reads back unchanged
// (WartoscIniPrzetrwa) and does not begin with the mark; otherwise the mark followed by the text's
// code units in hexadecimal, which reads back exactly on every platform. A value that something else
// wrote plainly is read in the marked form when it is the mark and groups of four hexadecimal digits:
// keep this form to values that are never written so (the scrambled password, for one, would have to
// come from a password beginning with two control characters).
inline std::string ZapisTekstuIni(std::u16string_view tekst)
{
    if (const auto utf8 = ini::Utf8(tekst); utf8 && !utf8->starts_with(ZNACZNIK_JEDNOSTEK_INI) &&
                                                 WpisIniDaSieZapisac("A", "k", *utf8) &&
                                                 WartoscIniPrzetrwa(*utf8))
        return *utf8;
    constexpr char CYFRY[] = "0123456789ABCDEF";
    std::string wynik(ZNACZNIK_JEDNOSTEK_INI);
    wynik.reserve(wynik.size() + 4 * tekst.size());
    for (const char16_t c : tekst)
        for (int przesuniecie = 12; przesuniecie >= 0; przesuniecie -= 4)
            wynik += CYFRY[(c >> przesuniecie) & 0xF];
    return wynik;
}

// The text stored by ZapisTekstuIni (or written plainly by anything else): the value in the marked form
// decoded, any other value taken as UTF-8.
inline std::u16string OdczytTekstuIni(std::string_view wartosc)
{
    if (wartosc.starts_with(ZNACZNIK_JEDNOSTEK_INI)) {
        const std::string_view CYFRY = wartosc.substr(ZNACZNIK_JEDNOSTEK_INI.size());
        std::u16string wynik;
        bool poprawny = !CYFRY.empty() && CYFRY.size() % 4 == 0;
        for (std::size_t i = 0; poprawny && i < CYFRY.size(); i += 4) {
            char16_t c = 0;
            for (std::size_t k = 0; poprawny && k < 4; ++k) {
                const char z = CYFRY[i + k];
                const int cyfra = z >= '0' && z <= '9'   ? z - '0'
                                  : z >= 'A' && z <= 'F' ? z - 'A' + 10
                                  : z >= 'a' && z <= 'f' ? z - 'a' + 10
                                                         : -1;
                poprawny = cyfra >= 0;
                c = char16_t((c << 4) | (cyfra & 0xF));
            }
            wynik += c;
        }
        if (poprawny)
            return wynik;
    }
    return ini::Utf16(wartosc);
}

} // namespace zapasnik::platforma

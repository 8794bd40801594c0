// Key-at-a-time access to INI files with the semantics of the Windows private-profile functions:
// section and key names match without regard to letter case; a write replaces a value where it
// stands, appends a new key at the end of its section and a new section at the end of the file;
// erasing a section removes its header and its keys; a read returns at most 2047 characters.
// Plain C++ (no Qt). Texts are UTF-8; the file holds the platform's encoding (UTF-8 on Linux,
// the ANSI code page through the private-profile functions on Windows).
#pragma once

#include <string>
#include <vector>

namespace zapasnik::platforma {

inline constexpr std::size_t NAJDLUZSZA_WARTOSC_INI = 2047;

// The value of `klucz` in `sekcja`, or `domyslna` when the file, the section or the key is absent.
std::string CzytajWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                             const std::string& domyslna = {});

// The names of the keys of `sekcja` in file order (empty when there is none).
std::vector<std::string> KluczeSekcjiIni(const std::string& plik, const std::string& sekcja);

// Writes one value, creating the file, the section or the key as needed. False when the file
// cannot be written.
bool ZapiszWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                      const std::string& wartosc);

// Erases a whole section. True also when there was nothing to erase; false when the file cannot be written.
bool UsunSekcjeIni(const std::string& plik, const std::string& sekcja);

} // namespace zapasnik::platforma

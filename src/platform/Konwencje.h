// What differs between the systems in names and places: how a path reaches the file functions, whether
// file names compare without letter case, drives, the executable files' names, the default folders and
// the name of the Firebird client library. Plain C++ (no Qt); texts are UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zapasnik::platforma {

// The path `sciezka` (UTF-8) as the std::filesystem functions take it: the system's wide names on
// Windows, the UTF-8 bytes themselves on Linux.
std::filesystem::path SciezkaSystemowa(const std::string& sciezka);

// True when the file system takes two names that differ only in letter case for one file (Windows);
// false on Linux.
bool NazwyPlikowBezWielkosciLiter();

// True when `znak` separates the folders of a path: "\" and "/" on Windows, "/" on Linux.
bool CzySeparatorSciezki(char32_t znak);

// True when the path begins with a drive, one character and a colon ("C:", "c:\BAZA.GDB") on Windows,
// where such a colon is no server's name; never on Linux, which has no drives.
bool ZaczynaSieOdDysku(std::string_view sciezka);

// What the name of an executable file ends with: ".exe" on Windows, nothing on Linux.
std::string PrzyrostekPlikuWykonywalnego();

// The archive folder of fresh settings: "C:\Zapasnik_Archiwum" on Windows, the folder Zapasnik_Archiwum
// in the user's home folder `katalogDomowy` on Linux.
std::string DomyslnyKatalogArchiwum(const std::string& katalogDomowy);

// The database the restore offers when no archive folder is set: "c:\BAZA.GDB" on Windows, "/BAZA.GDB"
// on Linux.
std::string DomyslnaSciezkaBazy();

// A shared library as a loader is asked for it: the name without the system's prefix and suffix, and
// the major version that the file's name carries (none where the name carries no version).
struct NazwaBiblioteki
{
    std::string nazwa;
    int wersja = -1; // -1: none
};

// The Firebird client: "fbclient" (fbclient.dll) on Windows, "fbclient" version 2 (libfbclient.so.2)
// on Linux.
NazwaBiblioteki BibliotekaKlientaFirebird();

} // namespace zapasnik::platforma

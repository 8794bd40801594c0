// Compiled HTML help (.chm) in the system's own viewer: the HTML Help of Windows, loaded on demand as the
// help command of a Windows program loads it. Linux has no such viewer. Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

enum class WynikPomocyChm
{
    Otwarto,
    BrakPrzegladarki, // the system has no viewer of compiled help (always so on Linux)
    Nieotwarto,       // the viewer did not open the file (missing, damaged, no such topic)
};

// Opens the help file `plik` (UTF-8, the system's separators) at the topic of the context id `kontekst`.
WynikPomocyChm OtworzPomocChm(const std::string& plik, int kontekst);

} // namespace zapasnik::platforma

// Reading a whole file and replacing a file so that a failure leaves the old content whole.
// Plain C++ (no Qt).
#pragma once

#include <string>
#include <sys/types.h>

namespace zapasnik::platforma {

enum class StanOdczytu
{
    Przeczytany,
    BrakPliku,
    Blad
};

StanOdczytu CzytajCalyPlik(const std::string& sciezka, std::string& tresc);

// Writes `tresc` into a temporary file in the same folder, flushes it to the disk, renames it over
// `sciezka` and flushes the folder. An existing file keeps its permissions (and its owner where that
// can be kept); a new one gets `trybNowego` less the umask. A link is followed: the file it names is
// replaced. False when anything fails; the old file is then untouched (unless only the folder's flush
// failed) and no temporary file is left behind.
bool ZapiszPlikAtomowo(const std::string& sciezka, const std::string& tresc, mode_t trybNowego = 0666);

} // namespace zapasnik::platforma

// Putting a finished file in place of another in one step, never over a file that another program
// holds in use (a database the Firebird server has attached). Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// True when another program holds the file `sciezka` (UTF-8) in use: on Linux, any lock on it (the
// Firebird server locks an attached database); on Windows, open without delete sharing. A missing file
// is not in use.
bool PlikWUzyciu(const std::string& sciezka);

enum class WynikZastapienia
{
    Zastapiono,
    CelWUzyciu, // nothing changed: the target is held in use
    Blad,       // nothing changed: the system refused (`opis` says why)
};

// Renames `zrodlo` to `cel` (both UTF-8, in the same folder); an existing `cel` is replaced in the same
// step unless it is held in use. A link at `cel` is replaced itself, not the file it names. The new file
// is on the disk before it takes the name, and the name after (see ZamienPlikTrwale): a power cut leaves
// the old file or the whole new one.
WynikZastapienia ZastapPlik(const std::string& zrodlo, const std::string& cel, std::string* opis = nullptr);

} // namespace zapasnik::platforma

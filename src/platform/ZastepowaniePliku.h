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

enum class WynikZachowania
{
    Zachowano,
    NazwaZajeta, // nothing changed: something (a file, a folder, a link) already bears the name
    Blad,        // nothing changed: the system refused (`opis` says why)
};

// Keeps the file `plik` also under the name `kopia` (both UTF-8, in the same folder) and leaves `plik`
// as it is, so that after a ZastapPlik over `plik` its old content is still there under `kopia`. Where
// the file system allows, `kopia` is a second name of the same file (a hard link: the same owner, mode
// and content, nothing copied, so a file the database server owns stays one it can open); elsewhere a
// copy with the same mode. An existing `kopia` is never replaced. The new name is on the disk when the
// call returns.
WynikZachowania ZachowajPlik(const std::string& plik, const std::string& kopia, std::string* opis = nullptr);

} // namespace zapasnik::platforma

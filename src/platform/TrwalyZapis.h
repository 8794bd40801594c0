// Putting what was written on the disk itself before anything counts on it, so that a power cut
// cannot take back a copy that was called done. Plain C++ (no Qt); paths are UTF-8.
#pragma once

#include <string>

namespace zapasnik::platforma {

// Puts the content of the file `plik` (and its size) on the disk: fsync on Linux, FlushFileBuffers on
// Windows. It does not matter which handle wrote the data. False, with the reason in `opis`, when the
// file cannot be opened or the system refuses.
bool ZapiszPlikNaDysk(const std::string& plik, std::string* opis = nullptr);

// Puts the entries of the folder `katalog` (names made, renamed or removed in it) on the disk: fsync of
// the folder on Linux. On Windows FlushFileBuffers of the folder where the file system does that
// (NTFS); where it refuses to flush a folder (FAT, network shares) it is true all the same, since the
// renames of ZamienPlikTrwale are written through and a file's flush records its own entry there.
// False, with the reason in `opis`, when the folder cannot be opened.
bool ZapiszKatalogNaDysk(const std::string& katalog, std::string* opis = nullptr);

// Gives the finished file `zrodlo` the name `cel` (both in one folder) so that it lasts: `zrodlo` is put
// on the disk, renamed to `cel` in one step (an existing `cel` is replaced; a link at `cel` is replaced
// itself, never followed; on Windows MoveFileEx writes the change through) and then the folder is put
// on the disk. After a power cut `cel` holds its old content or the whole new one, never a part.
// False, with the reason in `opis`, when a step failed: before the rename nothing has changed; when
// only the folder could not be flushed, `cel` holds the new file already.
bool ZamienPlikTrwale(const std::string& zrodlo, const std::string& cel, std::string* opis = nullptr);

enum class WynikDopisania
{
    Dopisano,
    NieZwyklyPlik, // nothing written: a link, a folder or a device stands under the name
    Blad,          // the system refused (`opis` says why); at most a part of the line was written
};

// Appends one line to the file `plik` so that writers in several processes at once lose nothing: the
// file is opened for appending only (O_APPEND, FILE_APPEND_DATA) and never through a link, the writers
// take turns by a short lock of their own on it (an advisory lock on Linux, a byte far beyond the end
// on Windows; readers are not held up), the text goes in one write and is on the disk (the file and, for
// a new one, its folder) before the call returns. `wiersz` is the whole line with its line end; a new
// or empty file gets `naglowek` (a line with its line end) first, and a last line without an end
// ("\n") is closed with `koniecLinii` first, so the line always stands on a line of its own. A new file
// is its owner's alone on Linux (0600).
WynikDopisania DopiszWiersz(const std::string& plik, const std::string& wiersz, const std::string& naglowek,
                            const std::string& koniecLinii, std::string* opis = nullptr);

} // namespace zapasnik::platforma

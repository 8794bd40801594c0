// Database files and the local Firebird server's own account. On Linux the server runs as a user of
// its own ("firebird") and opens only the files that this user may read and write, in folders it may
// enter; on Windows it runs as a service with the system's rights. Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// What the local server's account may do in a folder.
enum class DostepSerwera
{
    Systemowy,     // the server has the system's rights (Windows): a file this process makes is open to it
    Tworzy,        // its account may create files there, and this process may move and delete them
    PoPrzekazaniu, // it may enter the folder but not create files there; a file this process makes there
                   // can be handed to it (this process is root or belongs to the server's group)
    BezDostepu,    // a database there could not be opened by it (no way in, no such account, a missing
                   // folder, or a file this process makes could not be handed to it)
};

// The server's access to the folder `katalog` (UTF-8); links are followed.
DostepSerwera DostepSerweraDoKatalogu(const std::string& katalog);

// Makes the database file `sciezka` (UTF-8), which this process created, one the server may read and
// write: on Linux a file of another owner is given to the server's user (root) or to its group
// (a member of it), mode 0660. True when the server may read and write it afterwards; on Windows
// always true.
bool PrzekazPlikSerwerowi(const std::string& sciezka);

// Lets the server's account into the folder `katalog` (UTF-8), one of this process's own, so that the
// server's service can write a backup file there itself. On Linux it adds (or updates) an access
// control list entry for the server's user: read, write and search when `zapis`, search only
// otherwise (for a folder on the way to the one it writes in); the list's mask is recalculated, the
// entries of the owner, the group and others stay as they were. False (`opis` says why) when
// `katalog` is a link, not a folder, not this process's own, when there is no server account or the
// file system has no access control lists. On Windows the service has the system's rights: always
// true, nothing changed.
bool UdostepnijKatalogSerwerowi(const std::string& katalog, bool zapis, std::string* opis = nullptr);

// Takes back what `UdostepnijKatalogSerwerowi` gave: on Linux the server user's entry leaves the
// folder's access control list, and with no other named entry left the mask goes too, so the folder
// is as before (its mode bits, 0700 for a folder of this tool, included). A folder without that
// entry: true, nothing changed. False (`opis` says why) for a link, a missing folder, or one whose
// list could not be changed. On Windows always true.
bool CofnijUdostepnienieKatalogu(const std::string& katalog, std::string* opis = nullptr);

// Makes the regular file `sciezka` (UTF-8), which the server's account wrote, this process's own and
// readable by its owner only, with its content unchanged. On Linux: a file of this process gets mode
// 0600; a file of another owner is given to this process when it is root, and otherwise is replaced
// by a copy of its content made in the same folder (mode 0600, flushed to disk, then renamed over it),
// which needs a folder this process may write in. On any failure (`opis` says why) the file is left
// as it was and no copy stays behind. Links and other than regular files are refused. On Windows the
// file's access comes from its folder: always true, nothing changed.
bool PrzejmijPlik(const std::string& sciezka, std::string* opis = nullptr);

} // namespace zapasnik::platforma

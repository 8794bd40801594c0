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

} // namespace zapasnik::platforma

// Database files and the local Firebird server's own account. On Linux the server runs as a user of
// its own ("firebird") and opens only the files that this user may read and write, in folders it may
// enter; on Windows it runs as a service with the system's rights. Plain C++ (no Qt).
#pragma once

#include <string>
#include <vector>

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
// server's service can write a backup file there itself. On Linux the access control list's entry of
// the server's user allows read, write and search when `zapis`, search only otherwise (for a folder
// on the way to the one it writes in), on top of what it allowed before this process changed it (an
// administrator's own entry keeps its rights); the mask grows by as much, the entries of the owner,
// the group and others stay as they were. A folder whose list lets the server in so already is left
// as it is. Before the list changes, what it held (the server's entry and the mask, or that there were
// none) is written into the record file `rejestr` (UTF-8, this process's own, mode 0600), flushed to
// disk, unless the record names the folder already: whatever ends this process, a later one puts it
// back (PosprzatajUdostepnienia). False (`opis` says why) when `katalog` is a link, not a folder, not
// this process's own, when there is no server account, the file system has no access control lists,
// or the record cannot be read or written. On Windows the service has the system's rights: always
// true, nothing changed.
bool UdostepnijKatalogSerwerowi(const std::string& katalog, bool zapis, const std::string& rejestr,
                                std::string* opis = nullptr);

// Takes back what `UdostepnijKatalogSerwerowi` gave: on Linux the server user's entry and the mask
// become what the record `rejestr` says they were (an entry that was not there goes, and with no other
// named entry left the mask too, so the folder is as before, its mode bits included), flushed to disk,
// and then the folder leaves the record (the record file goes when it names no folder). A folder the
// record does not name: true, nothing changed. False (`opis` says why) for a link, a missing folder,
// a record that cannot be read or written, or a list that could not be changed (the folder then stays
// in the record). On Windows always true.
bool CofnijUdostepnienieKatalogu(const std::string& katalog, const std::string& rejestr,
                                 std::string* opis = nullptr);

// A folder whose access a process left to the server's account, as PosprzatajUdostepnienia found it.
struct PozostaleUdostepnienie
{
    std::string katalog;     // UTF-8
    std::string zastany;     // the server user's entry found, as getfacl writes it ("user:firebird:rwx"),
                             // empty when there was none
    std::string przywrocony; // the entry put back (an administrator's own), empty when the entry went
    bool udane = true;       // false: it could not be put back (`opis` says why; it stays in the record)
    std::string opis;
};

// Puts back every folder the record `rejestr` names, as CofnijUdostepnienieKatalogu does, after a
// process that changed them ended without taking them back (killed, a hang-up, the power gone), and
// removes the record. Returns the folders whose lists it changed and those it could not put back
// (they stay in the record for the next time); a folder that is gone leaves the record silently.
// Also a record that cannot be read is given back, as one failed folder named by the record's path.
// No record: nothing. On Windows: nothing.
std::vector<PozostaleUdostepnienie> PosprzatajUdostepnienia(const std::string& rejestr);

// Makes the regular file `sciezka` (UTF-8), which the server's account wrote, this process's own and
// readable by its owner only, with its content unchanged. On Linux: a file of this process gets mode
// 0600; a file of another owner is given to this process when it is root, and otherwise is replaced
// by a copy of its content made in the same folder (mode 0600, flushed to disk, then renamed over it),
// which needs a folder this process may write in. On any failure (`opis` says why) the file is left
// as it was and no copy stays behind. Links and other than regular files are refused. On Windows the
// file's access comes from its folder: always true, nothing changed.
bool PrzejmijPlik(const std::string& sciezka, std::string* opis = nullptr);

} // namespace zapasnik::platforma

// Where the Firebird engine inside this process, and the programs it starts (gbak), keep their lock
// files. On Linux the local server's shared lock folder (/tmp/firebird) belongs to the server's group:
// an ordinary user's engine cannot work there, so a backup's check by a test restore into a private
// temporary database would fail for every such user. That user gets a lock folder of their own. A user
// who may use the shared folder keeps it, as does Windows, so that the server and the tool never look
// at one database through two lock folders. (A user who cannot use the shared folder is not in the
// server's group and so cannot open the server's database files at all.)
#pragma once

#include <string>

namespace zapasnik::platforma {

// Called once at start-up, before any thread: sets FIREBIRD_LOCK for this process to a folder of the
// user's own (made owner-only) when the shared folder `katalogWspolny` (empty: the system's default)
// exists and this user cannot write it, and FIREBIRD_LOCK is not set already. False, with the reason
// in `opis`, when the own folder cannot be made; the default then stays.
bool PrzygotujBlokadyFirebirda(const std::string& katalogWspolny = {}, std::string* opis = nullptr);

} // namespace zapasnik::platforma

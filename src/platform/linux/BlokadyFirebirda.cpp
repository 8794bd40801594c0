#include "platform/BlokadyFirebirda.h"

#include "platform/JednaInstancja.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

// The Firebird 3 default on Linux.
const char* const KATALOG_WSPOLNY = "/tmp/firebird";

} // namespace

bool PrzygotujBlokadyFirebirda(const std::string& katalogWspolny, std::string* opis)
{
    const char* ustawiony = std::getenv("FIREBIRD_LOCK");
    if (ustawiony && *ustawiony)
        return true;
    const std::string wspolny = katalogWspolny.empty() ? KATALOG_WSPOLNY : katalogWspolny;
    struct stat st
    {
    };
    // No shared folder yet (the engine makes it), or one this user may use: the default stays.
    if (::stat(wspolny.c_str(), &st) != 0 || ::access(wspolny.c_str(), W_OK | X_OK) == 0)
        return true;

    const std::string instancja = KatalogInstancji(true);
    if (instancja.empty()) {
        if (opis)
            *opis = "brak folderu użytkownika na pliki blokad";
        return false;
    }
    const std::string wlasny = instancja + "/firebird";
    if (::mkdir(wlasny.c_str(), 0700) != 0 && errno != EEXIST) {
        if (opis)
            *opis = std::strerror(errno);
        return false;
    }
    // An existing folder of that name must be a folder of this user's, not a link nor someone else's.
    if (::lstat(wlasny.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (opis)
            *opis = "folder " + wlasny + " nie należy do użytkownika";
        return false;
    }
    ::chmod(wlasny.c_str(), 0700);
    if (::setenv("FIREBIRD_LOCK", wlasny.c_str(), 1) != 0) {
        if (opis)
            *opis = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace zapasnik::platforma

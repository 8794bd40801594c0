#include "platform/ZastepowaniePliku.h"

#include "platform/TrwalyZapis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

// Whether the kernel's table of locks (/proc/locks, readable by every user, unlike the database
// files of the server) lists a lock on the file `st`. Empty when the table cannot be read.
std::optional<bool> ZablokowanyWgTablicy(const struct stat& st)
{
    std::ifstream tablica("/proc/locks");
    if (!tablica)
        return std::nullopt;
    char szukany[64];
    std::snprintf(szukany, sizeof szukany, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // A line: "1: FLOCK  ADVISORY  WRITE 5887 fe:00:10953064 0 EOF" (a waiting request has "->" after
    // the number); the device and inode are the one field with two colons.
    std::string linia;
    while (std::getline(tablica, linia)) {
        std::istringstream pola(linia);
        std::string pole;
        pola >> pole; // the number
        while (pola >> pole) {
            if (std::count(pole.begin(), pole.end(), ':') == 2) {
                if (pole == szukany)
                    return true;
                break;
            }
        }
    }
    return false;
}

// The same asked by trying to take an exclusive lock of our own (which needs the right to open it).
bool ZablokowanyProba(const std::string& sciezka)
{
    const int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool zajety = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return zajety;
}

} // namespace

bool PlikWUzyciu(const std::string& sciezka)
{
    struct stat st
    {
    };
    if (::lstat(sciezka.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (const std::optional<bool> wTablicy = ZablokowanyWgTablicy(st))
        return *wTablicy;
    return ZablokowanyProba(sciezka);
}

WynikZastapienia ZastapPlik(const std::string& zrodlo, const std::string& cel, std::string* opis)
{
    // Linux would rename over a file that is in use, and a server holding it would go on writing into
    // a file nobody can reach any more.
    if (PlikWUzyciu(cel))
        return WynikZastapienia::CelWUzyciu;
    // The replacement lasts: a power cut leaves the old file or the whole new one.
    return ZamienPlikTrwale(zrodlo, cel, opis) ? WynikZastapienia::Zastapiono : WynikZastapienia::Blad;
}

} // namespace zapasnik::platforma

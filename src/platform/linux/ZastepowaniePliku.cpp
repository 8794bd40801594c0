#include "platform/ZastepowaniePliku.h"

#include "platform/TrwalyZapis.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// A copy of `plik` made as the new file `kopia` (never over an existing entry), with the same mode,
// on the disk before it counts. On failure nothing is left at `kopia`.
WynikZachowania KopiujPlik(const std::string& plik, const std::string& kopia, std::string* opis)
{
    const auto blad = [opis](int numer) {
        if (opis)
            *opis = std::strerror(numer);
        return WynikZachowania::Blad;
    };
    const int zrodlo = ::open(plik.c_str(), O_RDONLY | O_CLOEXEC);
    if (zrodlo < 0)
        return blad(errno);
    struct stat st
    {
    };
    if (::fstat(zrodlo, &st) != 0) {
        const int numer = errno;
        ::close(zrodlo);
        return blad(numer);
    }
    const int cel = ::open(kopia.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (cel < 0) {
        const int numer = errno;
        ::close(zrodlo);
        return numer == EEXIST ? WynikZachowania::NazwaZajeta : blad(numer);
    }
    int numer = 0;
    char bufor[1 << 16];
    for (;;) {
        const ssize_t przeczytane = ::read(zrodlo, bufor, sizeof bufor);
        if (przeczytane < 0 && errno == EINTR)
            continue;
        if (przeczytane < 0) {
            numer = errno;
            break;
        }
        if (przeczytane == 0)
            break;
        for (ssize_t zapisane = 0; zapisane < przeczytane && numer == 0;) {
            const ssize_t n = ::write(cel, bufor + zapisane, size_t(przeczytane - zapisane));
            if (n < 0 && errno != EINTR)
                numer = errno;
            else if (n > 0)
                zapisane += n;
        }
        if (numer != 0)
            break;
    }
    ::close(zrodlo);
    if (numer == 0 && ::fsync(cel) != 0)
        numer = errno;
    if (::close(cel) != 0 && numer == 0)
        numer = errno;
    if (numer != 0) {
        ::unlink(kopia.c_str());
        return blad(numer);
    }
    return WynikZachowania::Zachowano;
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

WynikZachowania ZachowajPlik(const std::string& plik, const std::string& kopia, std::string* opis)
{
    WynikZachowania wynik = WynikZachowania::Zachowano;
    if (::link(plik.c_str(), kopia.c_str()) != 0) {
        const int numer = errno;
        if (numer == EEXIST)
            return WynikZachowania::NazwaZajeta;
        // File systems without hard links (FAT, some network shares), or a file another user owns
        // (protected hard links): a copy.
        if (numer != EPERM && numer != EXDEV && numer != EMLINK && numer != EOPNOTSUPP && numer != EACCES) {
            if (opis)
                *opis = std::strerror(numer);
            return WynikZachowania::Blad;
        }
        wynik = KopiujPlik(plik, kopia, opis);
        if (wynik != WynikZachowania::Zachowano)
            return wynik;
    }
    const std::string katalog = std::filesystem::path(kopia).parent_path().string();
    if (!ZapiszKatalogNaDysk(katalog.empty() ? std::string(".") : katalog, opis)) {
        ::unlink(kopia.c_str());
        return WynikZachowania::Blad;
    }
    return wynik;
}

} // namespace zapasnik::platforma

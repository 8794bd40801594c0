#include "platform/TrwalyZapis.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

bool Niepowodzenie(int kod, std::string* opis)
{
    if (opis)
        *opis = std::strerror(kod);
    return false;
}

// Closes the descriptor when the scope ends.
struct Deskryptor
{
    int fd;
    ~Deskryptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool ZapiszNaDysk(const std::string& sciezka, int flagi, std::string* opis)
{
    // Read-only is enough for fsync; O_NONBLOCK keeps a FIFO under the name from holding us up.
    const Deskryptor d{::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flagi)};
    if (d.fd < 0)
        return Niepowodzenie(errno, opis);
    if (::fsync(d.fd) != 0)
        return Niepowodzenie(errno, opis);
    return true;
}

std::string KatalogPliku(const std::string& plik)
{
    const std::size_t ukosnik = plik.rfind('/');
    if (ukosnik == std::string::npos)
        return ".";
    return ukosnik == 0 ? "/" : plik.substr(0, ukosnik);
}

bool ZapiszWszystko(int fd, const std::string& tekst, std::string* opis)
{
    std::size_t zapisano = 0;
    while (zapisano < tekst.size()) {
        const ssize_t n = ::write(fd, tekst.data() + zapisano, tekst.size() - zapisano);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Niepowodzenie(errno, opis);
        }
        zapisano += std::size_t(n);
    }
    return true;
}

} // namespace

bool ZapiszPlikNaDysk(const std::string& plik, std::string* opis)
{
    return ZapiszNaDysk(plik, 0, opis);
}

bool ZapiszKatalogNaDysk(const std::string& katalog, std::string* opis)
{
    return ZapiszNaDysk(katalog, O_DIRECTORY, opis);
}

bool ZamienPlikTrwale(const std::string& zrodlo, const std::string& cel, std::string* opis)
{
    if (!ZapiszPlikNaDysk(zrodlo, opis))
        return false;
    if (::rename(zrodlo.c_str(), cel.c_str()) != 0)
        return Niepowodzenie(errno, opis);
    return ZapiszKatalogNaDysk(KatalogPliku(cel), opis);
}

WynikDopisania DopiszWiersz(const std::string& plik, const std::string& wiersz, const std::string& naglowek,
                            const std::string& koniecLinii, std::string* opis)
{
    const auto blad = [opis](int kod) {
        Niepowodzenie(kod, opis);
        return WynikDopisania::Blad;
    };
    const auto nieZwykly = [opis](int kod) {
        Niepowodzenie(kod, opis);
        return WynikDopisania::NieZwyklyPlik;
    };
    // O_NOFOLLOW: a link under the name is refused, never written through.
    const Deskryptor d{::open(
        plik.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600)};
    if (d.fd < 0) {
        const int kod = errno;
        return kod == ELOOP || kod == EISDIR || kod == ENXIO ? nieZwykly(kod) : blad(kod);
    }
    struct stat st
    {
    };
    if (::fstat(d.fd, &st) != 0)
        return blad(errno);
    if (!S_ISREG(st.st_mode))
        return nieZwykly(EINVAL);

    // The lock is released when the descriptor is closed.
    while (::flock(d.fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return blad(errno);
    // The size as it is now that no other writer is at work.
    if (::fstat(d.fd, &st) != 0)
        return blad(errno);
    std::string tekst;
    if (st.st_size == 0) {
        tekst = naglowek;
    } else {
        char ostatni = 0;
        ssize_t n;
        while ((n = ::pread(d.fd, &ostatni, 1, st.st_size - 1)) < 0 && errno == EINTR) {
        }
        if (n != 1)
            return blad(n < 0 ? errno : EIO);
        if (ostatni != '\n')
            tekst = koniecLinii;
    }
    tekst += wiersz;
    if (!ZapiszWszystko(d.fd, tekst, opis))
        return WynikDopisania::Blad;
    if (::fsync(d.fd) != 0)
        return blad(errno);
    // A file that was new needs its entry in the folder on the disk as well.
    if (st.st_size == 0 && !ZapiszKatalogNaDysk(KatalogPliku(plik), opis))
        return WynikDopisania::Blad;
    return WynikDopisania::Dopisano;
}

} // namespace zapasnik::platforma

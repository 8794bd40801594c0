// The folder lock on Linux: flock() on a lock file in the folder. The lock belongs to the open file,
// which is closed on exec, so it goes with this process and never passes to a child.
#include "platform/BlokadaKatalogu.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::platforma {

struct BlokadaKatalogu::Stan
{
    int fd = -1;
};

namespace {

// Attempts when the lock file is replaced between its opening and its locking.
constexpr int PROBY_PODMIANY = 3;

void Opisz(std::string* opis, const std::string& tekst)
{
    if (opis)
        *opis = tekst;
}

void OpiszBlad(std::string* opis, const std::string& sciezka, int blad)
{
    if (blad == ELOOP)
        Opisz(opis, sciezka + ": w miejscu pliku blokady jest dowiązanie symboliczne");
    else
        Opisz(opis, sciezka + ": " + std::strerror(blad));
}

// Opens the lock file, making it when it is missing; never through a link, and without blocking on a
// FIFO planted there. A file this process may only read is locked all the same.
int OtworzPlik(const std::string& plik)
{
    const int flagi = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(plik.c_str(), O_RDWR | O_CREAT | flagi, 0600);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(plik.c_str(), O_RDONLY | flagi);
        if (fd < 0)
            errno = EACCES;
    }
    return fd;
}

} // namespace

BlokadaKatalogu::BlokadaKatalogu(std::string katalog) : m_stan(std::make_unique<Stan>())
{
    if (!katalog.empty() && katalog.back() != '/')
        katalog += '/';
    m_plik = katalog + NAZWA_PLIKU_BLOKADY;
}

BlokadaKatalogu::~BlokadaKatalogu()
{
    zwolnij();
}

bool BlokadaKatalogu::wzieta() const
{
    return m_stan->fd >= 0;
}

void BlokadaKatalogu::zwolnij()
{
    if (m_stan->fd >= 0)
        ::close(m_stan->fd);
    m_stan->fd = -1;
}

WynikBlokady BlokadaKatalogu::sprobuj(std::string* opis)
{
    if (m_stan->fd >= 0)
        return WynikBlokady::Wzieta;
    for (int proba = 0; proba < PROBY_PODMIANY; ++proba) {
        const int fd = OtworzPlik(m_plik);
        if (fd < 0) {
            OpiszBlad(opis, m_plik, errno);
            return WynikBlokady::Blad;
        }
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0) {
            OpiszBlad(opis, m_plik, errno);
            ::close(fd);
            return WynikBlokady::Blad;
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            Opisz(opis, m_plik + ": w miejscu pliku blokady jest coś innego niż zwykły plik");
            return WynikBlokady::Blad;
        }
        // The owner's only, like every file of the tool; another user's file is left as it is.
        if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0600)
            ::fchmod(fd, 0600);
        int wynik;
        do
            wynik = ::flock(fd, LOCK_EX | LOCK_NB);
        while (wynik != 0 && errno == EINTR);
        if (wynik != 0) {
            const int blad = errno;
            ::close(fd);
            if (blad == EWOULDBLOCK)
                return WynikBlokady::Zajeta;
            OpiszBlad(opis, m_plik, blad);
            return WynikBlokady::Blad;
        }
        // The name must still be the file locked: one removed and made anew meanwhile is what another
        // process would lock.
        struct stat podNazwa
        {
        };
        if (::lstat(m_plik.c_str(), &podNazwa) == 0 && podNazwa.st_dev == st.st_dev &&
            podNazwa.st_ino == st.st_ino) {
            m_stan->fd = fd;
            return WynikBlokady::Wzieta;
        }
        ::close(fd);
    }
    Opisz(opis, m_plik + ": plik blokady jest wciąż podmieniany");
    return WynikBlokady::Blad;
}

} // namespace zapasnik::platforma

// The single-instance guard on Linux: a per-user lock file held with flock(). The lock belongs to the
// open file and goes with the process, however it ends, so a file left behind by a crash blocks nothing.
#include "platform/JednaInstancja.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zapasnik::platforma {

struct BlokadaInstancji::Stan
{
    int fd = -1;
};

namespace {

// A folder of the user's own that others may not write: the path, or empty when it is not that.
bool FolderUzytkownika(const std::string& katalog, bool utworz)
{
    if (utworz)
        ::mkdir(katalog.c_str(), 0700);
    struct stat st
    {
    };
    return ::lstat(katalog.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 022) == 0;
}

// A file name from the identifier: its letters and digits, the rest as "_", and a hash of the whole
// identifier so that identifiers differing only in the replaced characters do not meet.
std::string NazwaPliku(const std::string& identyfikator)
{
    std::uint64_t skrot = 14695981039346656037ull; // FNV-1a
    std::string czytelna;
    for (const char c : identyfikator) {
        skrot = (skrot ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        const bool zwykly = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (czytelna.size() < 100)
            czytelna += zwykly ? c : '_';
    }
    char szesnastkowo[17];
    std::snprintf(szesnastkowo, sizeof szesnastkowo, "%016llx", static_cast<unsigned long long>(skrot));
    return "zapasnik-" + czytelna + "-" + szesnastkowo + ".lock";
}

std::string SciezkaBlokady(const std::string& identyfikator, bool utworz)
{
    const std::string katalog = KatalogInstancji(utworz);
    return katalog.empty() ? std::string() : katalog + "/" + NazwaPliku(identyfikator);
}

} // namespace

std::string KatalogInstancji(bool utworz)
{
    // Not $XDG_RUNTIME_DIR nor $TMPDIR: an instance started without them (cron, su, ssh) must find the
    // same folder. /tmp/zapasnik-<uid>, or, when somebody else has taken that name, a folder in the
    // user's home as the password database gives it.
    const std::string wTmp = "/tmp/zapasnik-" + std::to_string(::getuid());
    if (FolderUzytkownika(wTmp, utworz))
        return wTmp;
    if (const passwd* konto = ::getpwuid(::getuid()); konto && konto->pw_dir && konto->pw_dir[0] == '/') {
        const std::string wDomu = std::string(konto->pw_dir) + "/.zapasnik-instancja";
        if (FolderUzytkownika(wDomu, utworz))
            return wDomu;
    }
    return {};
}

BlokadaInstancji::BlokadaInstancji(std::string identyfikator)
    : m_identyfikator(std::move(identyfikator)), m_stan(std::make_unique<Stan>())
{
}

BlokadaInstancji::~BlokadaInstancji()
{
    if (m_stan->fd >= 0)
        ::close(m_stan->fd);
}

bool BlokadaInstancji::czyInnaInstancjaDziala() const
{
    const std::string sciezka = SciezkaBlokady(m_identyfikator, false);
    if (sciezka.empty())
        return false;
    // A separate open file: its lock meets every other one, this process's own lock included (as
    // OpenMutexW finds a mutex this process created).
    const int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int wynik;
    do
        wynik = ::flock(fd, LOCK_SH | LOCK_NB);
    while (wynik != 0 && errno == EINTR);
    const bool zajeta = wynik != 0 && errno == EWOULDBLOCK;
    ::close(fd); // releases the shared lock, if it was taken
    return zajeta;
}

bool BlokadaInstancji::utworz()
{
    if (m_stan->fd >= 0)
        return true;
    const std::string sciezka = SciezkaBlokady(m_identyfikator, true);
    if (sciezka.empty())
        return false;
    // O_CLOEXEC: a child started later must not inherit the lock and hold it after this process ends.
    const int fd = ::open(sciezka.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // Another process's test holds a shared lock for a moment; a few tries get past it.
    for (int proba = 0; proba < 5; ++proba) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const std::string id = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, id.data(), id.size(), 0) < 0) {
                // The process id in the file is for people only.
            }
            m_stan->fd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
    return false;
}

std::string UzytkownikInstancji()
{
    return std::to_string(::getuid());
}

unsigned KomunikatPrzywolania(const std::string&)
{
    return 0; // the channel to the running instance is enough here
}

bool CzyKomunikatPrzywolania(std::string_view, const void*, unsigned)
{
    return false;
}

} // namespace zapasnik::platforma

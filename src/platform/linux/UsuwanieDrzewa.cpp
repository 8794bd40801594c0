#include "platform/UsuwanieDrzewa.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

// File names are UTF-8 text here, as Qt takes them: other bytes cannot be turned into a name and back.
bool CzyUtf8(const char* tekst)
{
    const auto* z = reinterpret_cast<const unsigned char*>(tekst);
    while (*z) {
        const unsigned char c = *z;
        int dalsze = 0;
        unsigned najmniejszy = 0;
        unsigned kod = 0;
        if (c < 0x80) {
            ++z;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            dalsze = 1;
            najmniejszy = 0x80;
            kod = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            dalsze = 2;
            najmniejszy = 0x800;
            kod = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            dalsze = 3;
            najmniejszy = 0x10000;
            kod = c & 0x07;
        } else {
            return false;
        }
        ++z;
        for (int i = 0; i < dalsze; ++i, ++z) {
            if ((*z & 0xC0) != 0x80)
                return false;
            kod = (kod << 6) | (*z & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not text.
        if (kod < najmniejszy || (kod >= 0xD800 && kod <= 0xDFFF) || kod > 0x10FFFF)
            return false;
    }
    return true;
}

RodzajWpisu Rodzaj(mode_t tryb)
{
    if (S_ISREG(tryb))
        return RodzajWpisu::Plik;
    if (S_ISDIR(tryb))
        return RodzajWpisu::Katalog;
    return RodzajWpisu::Inny;
}

// A folder open for listing, closed at the end of the scope.
class Listing
{
public:
    // Takes over `fd`.
    explicit Listing(int fd) : m_katalog(fd >= 0 ? ::fdopendir(fd) : nullptr)
    {
        if (fd >= 0 && !m_katalog)
            ::close(fd);
    }
    ~Listing()
    {
        if (m_katalog)
            ::closedir(m_katalog);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool otwarty() const { return m_katalog != nullptr; }
    int fd() const { return ::dirfd(m_katalog); }

    // The names of the folder's entries without "." and ".."; false when the listing broke off.
    bool nazwy(std::vector<std::string>& wynik)
    {
        for (;;) {
            errno = 0;
            const dirent* wpis = ::readdir(m_katalog);
            if (!wpis)
                return errno == 0;
            if (std::strcmp(wpis->d_name, ".") != 0 && std::strcmp(wpis->d_name, "..") != 0)
                wynik.emplace_back(wpis->d_name);
        }
    }

private:
    DIR* m_katalog;
};

constexpr unsigned STATX_POTRZEBNE = STATX_TYPE | STATX_MODE | STATX_INO | STATX_MNT_ID;

bool CzytajStatx(int katalog, const char* nazwa, struct statx& wynik)
{
    return ::statx(katalog, nazwa, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_POTRZEBNE, &wynik) == 0;
}

// True when the folder `wpis`, found in the folder `rodzic`, is where another file system is mounted
// (a bind mount of a folder of the same file system too).
bool CzyPunktMontowania(const struct statx& rodzic, const struct statx& wpis)
{
    if ((wpis.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (wpis.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return true;
    if ((wpis.stx_mask & STATX_MNT_ID) && (rodzic.stx_mask & STATX_MNT_ID) &&
        wpis.stx_mnt_id != rodzic.stx_mnt_id)
        return true;
    return wpis.stx_dev_major != rodzic.stx_dev_major || wpis.stx_dev_minor != rodzic.stx_dev_minor;
}

bool CzyTenSam(int fd, const struct statx& oczekiwany)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_ino == oczekiwany.stx_ino &&
           major(st.st_dev) == oczekiwany.stx_dev_major && minor(st.st_dev) == oczekiwany.stx_dev_minor;
}

// Opens the folder `nazwa` of `katalog` (or AT_FDCWD) for deleting, never through a link; a folder we own but
// may not read is made readable first.
int OtworzDoUsuniecia(int katalog, const char* nazwa, const struct statx& stan)
{
    constexpr int FLAGI = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(katalog, nazwa, FLAGI);
    if (fd < 0 && errno == EACCES &&
        ::fchmodat(katalog, nazwa, (stan.stx_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
        fd = ::openat(katalog, nazwa, FLAGI);
    if (fd >= 0 && !CzyTenSam(fd, stan)) { // replaced meanwhile
        ::close(fd);
        return -1;
    }
    return fd;
}

// Deletes everything in the open folder `fd`, whose own state is `stan`. True when it is empty.
bool Oproznij(int fd, const struct statx& stan)
{
    // A read-only folder is made writable first, or nothing in it could be deleted.
    if ((stan.stx_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, (stan.stx_mode & 07777) | S_IRWXU);

    std::vector<std::string> nazwy;
    {
        Listing listing(::dup(fd));
        if (!listing.otwarty() || !listing.nazwy(nazwy))
            return false;
    }
    bool wszystko = true;
    for (const std::string& nazwa : nazwy) {
        struct statx wpis;
        if (!CzytajStatx(fd, nazwa.c_str(), wpis)) {
            wszystko = wszystko && errno == ENOENT;
            continue;
        }
        if (!S_ISDIR(wpis.stx_mode)) { // files, links and the rest go as they are
            if (::unlinkat(fd, nazwa.c_str(), 0) != 0 && errno != ENOENT)
                wszystko = false;
            continue;
        }
        if (CzyPunktMontowania(stan, wpis)) {
            wszystko = false;
            continue;
        }
        const int podkatalog = OtworzDoUsuniecia(fd, nazwa.c_str(), wpis);
        if (podkatalog < 0) {
            wszystko = false;
            continue;
        }
        const bool pusty = Oproznij(podkatalog, wpis);
        ::close(podkatalog);
        if (!pusty || ::unlinkat(fd, nazwa.c_str(), AT_REMOVEDIR) != 0)
            wszystko = false;
    }
    return wszystko;
}

std::string Rodzic(const std::string& sciezka)
{
    std::string::size_type koniec = sciezka.find_last_not_of('/');
    if (koniec == std::string::npos)
        return "/";
    const std::string::size_type ukosnik = sciezka.find_last_of('/', koniec);
    if (ukosnik == std::string::npos)
        return ".";
    return ukosnik == 0 ? "/" : sciezka.substr(0, ukosnik);
}

} // namespace

bool CzytajTozsamosc(const std::string& sciezka, Tozsamosc& tozsamosc)
{
    struct stat st;
    if (::stat(sciezka.c_str(), &st) != 0)
        return false;
    tozsamosc = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

bool CzytajKatalog(const std::string& katalog, std::vector<WpisKatalogu>& wpisy, Tozsamosc& tozsamosc)
{
    Listing listing(::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.otwarty())
        return false;
    struct stat st;
    if (::fstat(listing.fd(), &st) != 0)
        return false;
    tozsamosc = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};

    std::vector<std::string> nazwy;
    if (!listing.nazwy(nazwy))
        return false;
    wpisy.clear();
    wpisy.reserve(nazwy.size());
    for (std::string& nazwa : nazwy) {
        struct stat wlasny;
        if (::fstatat(listing.fd(), nazwa.c_str(), &wlasny, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) // deleted meanwhile
                continue;
            return false;
        }
        WpisKatalogu wpis;
        wpis.poprawnaNazwa = CzyUtf8(nazwa.c_str());
        wpis.ukryty = nazwa[0] == '.';
        wpis.rozmiar = std::uint64_t(wlasny.st_size);
        wpis.czasModyfikacji = std::int64_t(wlasny.st_mtim.tv_sec) * 1000 + wlasny.st_mtim.tv_nsec / 1000000;
        if (S_ISLNK(wlasny.st_mode)) {
            wpis.dowiazanie = true;
            struct stat cel;
            wpis.rodzaj = ::fstatat(listing.fd(), nazwa.c_str(), &cel, 0) == 0 ? Rodzaj(cel.st_mode)
                                                                               : RodzajWpisu::Brak;
        } else {
            wpis.rodzaj = Rodzaj(wlasny.st_mode);
        }
        wpis.nazwa = std::move(nazwa);
        wpisy.push_back(std::move(wpis));
    }
    return true;
}

bool CzySciezkaZaDluga(const std::string& sciezka)
{
    return sciezka.size() >= PATH_MAX;
}

bool UsunDrzewo(const std::string& sciezka)
{
    struct statx stan;
    if (!CzytajStatx(AT_FDCWD, sciezka.c_str(), stan))
        return errno == ENOENT;
    if (!S_ISDIR(stan.stx_mode))
        return ::unlink(sciezka.c_str()) == 0 || errno == ENOENT;

    // The folder itself may be where another file system is mounted.
    struct statx rodzic;
    if (::statx(AT_FDCWD, Rodzic(sciezka).c_str(), AT_NO_AUTOMOUNT, STATX_POTRZEBNE, &rodzic) != 0 ||
        CzyPunktMontowania(rodzic, stan))
        return false;

    const int fd = OtworzDoUsuniecia(AT_FDCWD, sciezka.c_str(), stan);
    if (fd < 0)
        return false;
    const bool pusty = Oproznij(fd, stan);
    ::close(fd);
    return pusty && ::rmdir(sciezka.c_str()) == 0;
}

} // namespace zapasnik::platforma

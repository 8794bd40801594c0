#include "platform/WlascicielPliku.h"

#include <acl/libacl.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zapasnik::platforma {

namespace {

// The account the Firebird server runs under, as its packages create it.
constexpr const char* UZYTKOWNIK_SERWERA = "firebird";

struct KontoSerwera
{
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> grupy; // every group of the account, its own one included
};

std::optional<KontoSerwera> Konto()
{
    long rozmiar = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> bufor(rozmiar > 0 ? std::size_t(rozmiar) : 16384);
    passwd wpis{};
    passwd* wynik = nullptr;
    while (::getpwnam_r(UZYTKOWNIK_SERWERA, &wpis, bufor.data(), bufor.size(), &wynik) == ERANGE)
        bufor.resize(bufor.size() * 2);
    if (!wynik)
        return std::nullopt;
    KontoSerwera konto{wpis.pw_uid, wpis.pw_gid, std::vector<gid_t>(32)};
    int ile = int(konto.grupy.size());
    // Too small a list is answered with the number needed.
    while (::getgrouplist(UZYTKOWNIK_SERWERA, wpis.pw_gid, konto.grupy.data(), &ile) < 0)
        konto.grupy.resize(std::size_t(ile));
    konto.grupy.resize(std::size_t(ile));
    return konto;
}

// The rights (bits of 4 read, 2 write, 1 search) that the account has to a file or folder, by its
// mode bits as the kernel checks them: owner, else group, else others.
bool Moze(const KontoSerwera& konto, const struct stat& st, unsigned bity)
{
    if (konto.uid == 0)
        return true;
    unsigned prawa = st.st_mode & 07;
    if (st.st_uid == konto.uid) {
        prawa = (st.st_mode >> 6) & 07;
    } else {
        for (const gid_t g : konto.grupy) {
            if (g == st.st_gid) {
                prawa = (st.st_mode >> 3) & 07;
                break;
            }
        }
    }
    return (prawa & bity) == bity;
}

// True when this process belongs to the group `gid` (its own or a supplementary one).
bool WGrupie(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int ile = ::getgroups(0, nullptr);
    if (ile <= 0)
        return false;
    std::vector<gid_t> grupy(std::size_t(ile), 0);
    const int n = ::getgroups(ile, grupy.data());
    for (int i = 0; i < n; ++i) {
        if (grupy[std::size_t(i)] == gid)
            return true;
    }
    return false;
}

// True when the account may enter every folder on the way to `kanoniczna` and the folder itself.
bool MozeWejsc(const KontoSerwera& konto, const std::string& kanoniczna)
{
    std::string czesc = "/";
    std::size_t dalej = 1;
    for (;;) {
        struct stat st
        {
        };
        if (::stat(czesc.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !Moze(konto, st, 1))
            return false;
        if (dalej >= kanoniczna.size())
            return true;
        const std::size_t ukosnik = kanoniczna.find('/', dalej);
        czesc = kanoniczna.substr(0, ukosnik);
        dalej = ukosnik == std::string::npos ? kanoniczna.size() : ukosnik + 1;
    }
}

void Opisz(std::string* opis, const std::string& tekst)
{
    if (opis)
        *opis = tekst;
}

// The system's description of `errno` after a step on `sciezka`.
void OpiszBlad(std::string* opis, const std::string& sciezka, int blad)
{
    if (blad == ELOOP)
        Opisz(opis, sciezka + ": to dowiązanie symboliczne, nie folder ani plik");
    else
        Opisz(opis, sciezka + ": " + std::strerror(blad));
}

// A descriptor closed at the end of its scope.
class Deskryptor
{
public:
    explicit Deskryptor(int fd) : m_fd(fd) {}
    ~Deskryptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Deskryptor(const Deskryptor&) = delete;
    Deskryptor& operator=(const Deskryptor&) = delete;
    int fd() const { return m_fd; }
    // Closes it now; false (errno set) when the system reports an error of a delayed write.
    bool zamknij()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// An access control list freed at the end of its scope.
class Lista
{
public:
    explicit Lista(acl_t acl) : m_acl(acl) {}
    ~Lista()
    {
        if (m_acl)
            ::acl_free(m_acl);
    }
    Lista(const Lista&) = delete;
    Lista& operator=(const Lista&) = delete;
    acl_t& acl() { return m_acl; }

private:
    acl_t m_acl;
};

// The path without slashes at its end: with one, the system would follow a link named by it.
std::string BezUkosnikaNaKoncu(std::string sciezka)
{
    while (sciezka.size() > 1 && sciezka.back() == '/')
        sciezka.pop_back();
    return sciezka;
}

// Opens the folder `katalog` itself (not what a link points to) for changing its access control
// list; -1 with `opis` filled when it cannot, is not a folder, or is not this process's own.
int OtworzWlasnyKatalog(const std::string& katalog, std::string* opis)
{
    const int fd = ::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        OpiszBlad(opis, katalog, errno);
        return -1;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        OpiszBlad(opis, katalog, errno);
        ::close(fd);
        return -1;
    }
    if (st.st_uid != ::geteuid()) {
        Opisz(opis, katalog + ": folder nie należy do użytkownika tego procesu");
        ::close(fd);
        return -1;
    }
    return fd;
}

// The entry of the user `uid` in `acl`, or nullptr when there is none.
acl_entry_t WpisUzytkownika(acl_t acl, uid_t uid)
{
    acl_entry_t wpis = nullptr;
    for (int jest = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &wpis); jest == 1;
         jest = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &wpis)) {
        acl_tag_t rodzaj = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(wpis, &rodzaj) != 0 || rodzaj != ACL_USER)
            continue;
        void* kwalifikator = ::acl_get_qualifier(wpis);
        const bool ten = kwalifikator && *static_cast<uid_t*>(kwalifikator) == uid;
        ::acl_free(kwalifikator);
        if (ten)
            return wpis;
    }
    return nullptr;
}

// The first entry of the kind `szukany` in `acl`, or nullptr.
acl_entry_t WpisRodzaju(acl_t acl, acl_tag_t szukany)
{
    acl_entry_t wpis = nullptr;
    for (int jest = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &wpis); jest == 1;
         jest = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &wpis)) {
        acl_tag_t rodzaj = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(wpis, &rodzaj) == 0 && rodzaj == szukany)
            return wpis;
    }
    return nullptr;
}

// Writes `acl` to the folder; false with the reason (a file system without lists named as such).
bool ZapiszListe(int fd, acl_t acl, const std::string& katalog, std::string* opis)
{
    if (::acl_valid(acl) != 0) {
        Opisz(opis, katalog + ": nieprawidłowa lista kontroli dostępu");
        return false;
    }
    if (::acl_set_fd(fd, acl) == 0)
        return true;
    if (errno == EOPNOTSUPP)
        Opisz(opis, katalog + ": system plików nie obsługuje list kontroli dostępu (ACL)");
    else
        OpiszBlad(opis, katalog, errno);
    return false;
}

// Copies everything from `zrodlo` to `cel` (both at their start); false with errno set.
bool KopiujZawartosc(int zrodlo, int cel, std::uint64_t& skopiowane)
{
    skopiowane = 0;
    // The kernel copies by itself where it can (no trip through this process's memory).
    for (;;) {
        const ssize_t n = ::copy_file_range(zrodlo, nullptr, cel, nullptr, std::size_t(1) << 30, 0);
        if (n > 0) {
            skopiowane += std::uint64_t(n);
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (skopiowane == 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        return false;
    }
    std::vector<char> bufor(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(zrodlo, bufor.data(), bufor.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t zapisane = 0; zapisane < n;) {
            const ssize_t m = ::write(cel, bufor.data() + zapisane, std::size_t(n - zapisane));
            if (m < 0 && errno == EINTR)
                continue;
            if (m < 0)
                return false;
            zapisane += m;
        }
        skopiowane += std::uint64_t(n);
    }
}

// Replaces the file `sciezka` (open as `zrodlo`, described by `st`) by a copy of this process's own,
// made next to it. On failure the copy is removed and the file stays as it was.
bool ZastapKopia(const std::string& sciezka, int zrodlo, const struct stat& st, std::string* opis)
{
    const std::size_t ukosnik = sciezka.rfind('/');
    const std::string katalog = ukosnik == std::string::npos
                                    ? std::string(".")
                                    : (ukosnik == 0 ? std::string("/") : sciezka.substr(0, ukosnik));
    const std::string nazwa = ukosnik == std::string::npos ? sciezka : sciezka.substr(ukosnik + 1);
    std::string tymczasowy = (ukosnik == std::string::npos ? std::string() : sciezka.substr(0, ukosnik + 1)) +
                             "." + nazwa + ".XXXXXX";
    // mkostemp creates it with O_EXCL and mode 0600.
    Deskryptor cel(::mkostemp(tymczasowy.data(), O_CLOEXEC));
    if (cel.fd() < 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    const auto porzuc = [&](const std::string& gdzie, int blad) {
        OpiszBlad(opis, gdzie, blad);
        ::unlink(tymczasowy.c_str());
        return false;
    };
    std::uint64_t skopiowane = 0;
    if (::fchmod(cel.fd(), 0600) != 0 || !KopiujZawartosc(zrodlo, cel.fd(), skopiowane) ||
        ::fsync(cel.fd()) != 0)
        return porzuc(tymczasowy, errno);
    struct stat poKopii
    {
    };
    if (::fstat(zrodlo, &poKopii) != 0)
        return porzuc(sciezka, errno);
    if (std::uint64_t(poKopii.st_size) != skopiowane || poKopii.st_size != st.st_size) {
        Opisz(opis, sciezka + ": plik zmienił się w czasie kopiowania");
        ::unlink(tymczasowy.c_str());
        return false;
    }
    if (!cel.zamknij())
        return porzuc(tymczasowy, errno);
    // The name must still be the file that was copied, not one put in its place meanwhile.
    struct stat podNazwa
    {
    };
    if (::lstat(sciezka.c_str(), &podNazwa) != 0)
        return porzuc(sciezka, errno);
    if (podNazwa.st_dev != st.st_dev || podNazwa.st_ino != st.st_ino) {
        Opisz(opis, sciezka + ": plik został podmieniony w czasie kopiowania");
        ::unlink(tymczasowy.c_str());
        return false;
    }
    if (::rename(tymczasowy.c_str(), sciezka.c_str()) != 0)
        return porzuc(sciezka, errno);
    // The new name on disk too; the file itself is already in place, whatever this says.
    const int fdKatalogu = ::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdKatalogu >= 0) {
        ::fsync(fdKatalogu);
        ::close(fdKatalogu);
    }
    return true;
}

} // namespace

DostepSerwera DostepSerweraDoKatalogu(const std::string& katalog)
{
    const std::optional<KontoSerwera> konto = Konto();
    if (!konto)
        return DostepSerwera::BezDostepu;
    char bufor[PATH_MAX];
    if (!::realpath(katalog.c_str(), bufor))
        return DostepSerwera::BezDostepu;
    const std::string kanoniczna(bufor);
    struct stat st
    {
    };
    if (::stat(kanoniczna.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !MozeWejsc(*konto, kanoniczna))
        return DostepSerwera::BezDostepu;

    // A file the server creates belongs to it: this process must be able to rename it into place and
    // delete it, which a folder with the sticky bit allows only to root and the folder's owner.
    const uid_t ja = ::geteuid();
    const bool mojeZmiany = ::faccessat(AT_FDCWD, kanoniczna.c_str(), W_OK | X_OK, AT_EACCESS) == 0 &&
                            (!(st.st_mode & S_ISVTX) || ja == 0 || ja == st.st_uid || ja == konto->uid);
    if (Moze(*konto, st, 2 | 1) && mojeZmiany)
        return DostepSerwera::Tworzy;
    if (ja == 0 || ja == konto->uid || WGrupie(konto->gid))
        return DostepSerwera::PoPrzekazaniu;
    return DostepSerwera::BezDostepu;
}

bool PrzekazPlikSerwerowi(const std::string& sciezka)
{
    const std::optional<KontoSerwera> konto = Konto();
    if (!konto)
        return false;
    const int fd = ::open(sciezka.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool gotowe = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (gotowe && !Moze(*konto, st, 4 | 2)) {
        if (::geteuid() == 0)
            gotowe = ::fchown(fd, konto->uid, konto->gid) == 0 && ::fchmod(fd, 0660) == 0;
        else if (WGrupie(konto->gid))
            gotowe = ::fchown(fd, uid_t(-1), konto->gid) == 0 && ::fchmod(fd, 0660) == 0;
        else
            gotowe = false;
    }
    ::close(fd);
    return gotowe;
}

bool UdostepnijKatalogSerwerowi(const std::string& sciezka, bool zapis, std::string* opis)
{
    const std::optional<KontoSerwera> konto = Konto();
    if (!konto) {
        Opisz(opis, std::string("brak konta użytkownika \"") + UZYTKOWNIK_SERWERA + "\" serwera Firebird");
        return false;
    }
    const std::string katalog = BezUkosnikaNaKoncu(sciezka);
    Deskryptor fd(OtworzWlasnyKatalog(katalog, opis));
    if (fd.fd() < 0)
        return false;
    Lista lista(::acl_get_fd(fd.fd()));
    if (!lista.acl()) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    acl_entry_t wpis = WpisUzytkownika(lista.acl(), konto->uid);
    if (!wpis) {
        if (::acl_create_entry(&lista.acl(), &wpis) != 0 || ::acl_set_tag_type(wpis, ACL_USER) != 0 ||
            ::acl_set_qualifier(wpis, &konto->uid) != 0) {
            OpiszBlad(opis, katalog, errno);
            return false;
        }
    }
    acl_permset_t prawa = nullptr;
    if (::acl_get_permset(wpis, &prawa) != 0 || ::acl_clear_perms(prawa) != 0 ||
        (zapis && (::acl_add_perm(prawa, ACL_READ) != 0 || ::acl_add_perm(prawa, ACL_WRITE) != 0)) ||
        ::acl_add_perm(prawa, ACL_EXECUTE) != 0 || ::acl_set_permset(wpis, prawa) != 0 ||
        ::acl_calc_mask(&lista.acl()) != 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    return ZapiszListe(fd.fd(), lista.acl(), katalog, opis);
}

bool CofnijUdostepnienieKatalogu(const std::string& sciezka, std::string* opis)
{
    const std::optional<KontoSerwera> konto = Konto();
    const std::string katalog = BezUkosnikaNaKoncu(sciezka);
    const int otwarty = ::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (otwarty < 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    Deskryptor fd(otwarty);
    Lista lista(::acl_get_fd(fd.fd()));
    if (!lista.acl()) {
        // No lists on this file system: no entry either.
        if (errno == EOPNOTSUPP)
            return true;
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    acl_entry_t wpis = konto ? WpisUzytkownika(lista.acl(), konto->uid) : nullptr;
    if (!wpis)
        return true;
    struct stat st
    {
    };
    if (::fstat(fd.fd(), &st) != 0 || st.st_uid != ::geteuid()) {
        Opisz(opis, katalog + ": folder nie należy do użytkownika tego procesu");
        return false;
    }
    if (::acl_delete_entry(lista.acl(), wpis) != 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    // With no named entry left, the list is the mode bits again: the mask goes, and the group's bits
    // are its own entry's once more.
    if (!WpisRodzaju(lista.acl(), ACL_USER) && !WpisRodzaju(lista.acl(), ACL_GROUP)) {
        if (acl_entry_t maska = WpisRodzaju(lista.acl(), ACL_MASK);
            maska && ::acl_delete_entry(lista.acl(), maska) != 0) {
            OpiszBlad(opis, katalog, errno);
            return false;
        }
    } else if (::acl_calc_mask(&lista.acl()) != 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    return ZapiszListe(fd.fd(), lista.acl(), katalog, opis);
}

bool PrzejmijPlik(const std::string& sciezka, std::string* opis)
{
    const int otwarty = ::open(sciezka.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (otwarty < 0) {
        OpiszBlad(opis, sciezka, errno);
        return false;
    }
    Deskryptor fd(otwarty);
    struct stat st
    {
    };
    if (::fstat(fd.fd(), &st) != 0) {
        OpiszBlad(opis, sciezka, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Opisz(opis, sciezka + ": to nie jest zwykły plik");
        return false;
    }
    const uid_t ja = ::geteuid();
    if (st.st_uid == ja) {
        if (::fchmod(fd.fd(), 0600) != 0) {
            OpiszBlad(opis, sciezka, errno);
            return false;
        }
        return true;
    }
    // Root takes the file as it is; where the file system does not let it (a network share), it copies
    // like any user.
    if (ja == 0) {
        if (::fchown(fd.fd(), ja, ::getegid()) == 0) {
            if (::fchmod(fd.fd(), 0600) != 0) {
                OpiszBlad(opis, sciezka, errno);
                return false;
            }
            return true;
        }
        if (errno != EPERM) {
            OpiszBlad(opis, sciezka, errno);
            return false;
        }
    }
    return ZastapKopia(sciezka, fd.fd(), st, opis);
}

} // namespace zapasnik::platforma

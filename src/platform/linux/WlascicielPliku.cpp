#include "platform/WlascicielPliku.h"

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

// The rights of an entry as bits: 4 read, 2 write, 1 search.
int PrawaWpisu(acl_entry_t wpis)
{
    acl_permset_t prawa = nullptr;
    if (::acl_get_permset(wpis, &prawa) != 0)
        return 0;
    return (::acl_get_perm(prawa, ACL_READ) == 1 ? 4 : 0) | (::acl_get_perm(prawa, ACL_WRITE) == 1 ? 2 : 0) |
           (::acl_get_perm(prawa, ACL_EXECUTE) == 1 ? 1 : 0);
}

bool UstawPrawa(acl_entry_t wpis, int bity)
{
    acl_permset_t prawa = nullptr;
    return ::acl_get_permset(wpis, &prawa) == 0 && ::acl_clear_perms(prawa) == 0 &&
           (!(bity & 4) || ::acl_add_perm(prawa, ACL_READ) == 0) &&
           (!(bity & 2) || ::acl_add_perm(prawa, ACL_WRITE) == 0) &&
           (!(bity & 1) || ::acl_add_perm(prawa, ACL_EXECUTE) == 0) && ::acl_set_permset(wpis, prawa) == 0;
}

// What a folder's list holds for the server: its user's entry and the mask, as bits (-1: none).
struct StanListy
{
    int wpis = -1;
    int maska = -1;
    bool operator==(const StanListy&) const = default;
};

StanListy Odczytaj(acl_t acl, uid_t uid)
{
    StanListy stan;
    if (acl_entry_t wpis = WpisUzytkownika(acl, uid))
        stan.wpis = PrawaWpisu(wpis);
    if (acl_entry_t maska = WpisRodzaju(acl, ACL_MASK))
        stan.maska = PrawaWpisu(maska);
    return stan;
}

// Rights as getfacl writes them ("r-x"), "-" for no entry.
std::string TekstPraw(int bity)
{
    if (bity < 0)
        return "-";
    return std::string(1, bity & 4 ? 'r' : '-') + (bity & 2 ? 'w' : '-') + (bity & 1 ? 'x' : '-');
}

int PrawaZTekstu(const std::string& tekst)
{
    if (tekst == "-")
        return -1;
    if (tekst.size() != 3 || (tekst[0] != 'r' && tekst[0] != '-') || (tekst[1] != 'w' && tekst[1] != '-') ||
        (tekst[2] != 'x' && tekst[2] != '-'))
        return -2;
    return (tekst[0] == 'r' ? 4 : 0) | (tekst[1] == 'w' ? 2 : 0) | (tekst[2] == 'x' ? 1 : 0);
}

// The server user's entry of `uid` as getfacl writes it, empty for none.
std::string TekstWpisuSerwera(uid_t uid, int bity)
{
    if (bity < 0)
        return {};
    const std::optional<KontoSerwera> konto = Konto();
    const std::string kto =
        konto && konto->uid == uid ? std::string(UZYTKOWNIK_SERWERA) : std::to_string(uid);
    return "user:" + kto + ":" + TekstPraw(bity);
}

// Puts the server's entry of `uid` and the mask in the folder's list as `cel` says (an entry or a mask
// of -1 goes; a mask goes only when no named entry needs one). `zastany` is what the list held,
// `zmieniono` whether it was written (and flushed to disk).
bool UstawListe(int fd, const std::string& katalog, uid_t uid, const StanListy& cel, StanListy& zastany,
                bool& zmieniono, std::string* opis)
{
    zmieniono = false;
    Lista lista(::acl_get_fd(fd));
    if (!lista.acl()) {
        if (errno == EOPNOTSUPP)
            Opisz(opis, katalog + ": system plików nie obsługuje list kontroli dostępu (ACL)");
        else
            OpiszBlad(opis, katalog, errno);
        return false;
    }
    zastany = Odczytaj(lista.acl(), uid);
    if (zastany == cel)
        return true;
    const auto blad = [&] {
        OpiszBlad(opis, katalog, errno);
        return false;
    };
    acl_entry_t wpis = WpisUzytkownika(lista.acl(), uid);
    if (cel.wpis < 0) {
        if (wpis && ::acl_delete_entry(lista.acl(), wpis) != 0)
            return blad();
    } else {
        if (!wpis && (::acl_create_entry(&lista.acl(), &wpis) != 0 ||
                      ::acl_set_tag_type(wpis, ACL_USER) != 0 || ::acl_set_qualifier(wpis, &uid) != 0))
            return blad();
        if (!UstawPrawa(wpis, cel.wpis))
            return blad();
    }
    acl_entry_t maska = WpisRodzaju(lista.acl(), ACL_MASK);
    if (cel.maska >= 0) {
        if (!maska &&
            (::acl_create_entry(&lista.acl(), &maska) != 0 || ::acl_set_tag_type(maska, ACL_MASK) != 0))
            return blad();
        if (!UstawPrawa(maska, cel.maska))
            return blad();
    } else if (!WpisRodzaju(lista.acl(), ACL_USER) && !WpisRodzaju(lista.acl(), ACL_GROUP)) {
        // With no named entry left, the list is the mode bits again: the mask goes, and the group's
        // bits are its own entry's once more.
        if (maska && ::acl_delete_entry(lista.acl(), maska) != 0)
            return blad();
    } else if (::acl_calc_mask(&lista.acl()) != 0) {
        return blad();
    }
    if (!ZapiszListe(fd, lista.acl(), katalog, opis))
        return false;
    // The list on disk before the record forgets the folder.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return blad();
    zmieniono = true;
    return true;
}

// The record of lists changed for the server: one line per folder, "<uid> <entry> <mask> <path>", the
// entry and the mask as they were before ("r-x", "-" for none), the path with "\\" and "\n" escaped.
constexpr const char* NAGLOWEK_REJESTRU = "zapasnik: ACL serwera Firebird do przywrócenia";
constexpr std::size_t NAJWIEKSZY_REJESTR = std::size_t(1) << 20;

struct WierszRejestru
{
    std::string katalog;
    uid_t uid = 0;
    StanListy przed;
};

std::string ZakodujSciezke(const std::string& sciezka)
{
    std::string wynik;
    for (const char c : sciezka) {
        if (c == '\\')
            wynik += "\\\\";
        else if (c == '\n')
            wynik += "\\n";
        else
            wynik += c;
    }
    return wynik;
}

std::optional<std::string> OdkodujSciezke(const std::string& tekst)
{
    std::string wynik;
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        if (tekst[i] != '\\') {
            wynik += tekst[i];
            continue;
        }
        if (++i >= tekst.size() || (tekst[i] != '\\' && tekst[i] != 'n'))
            return std::nullopt;
        wynik += tekst[i] == 'n' ? '\n' : '\\';
    }
    if (wynik.empty() || wynik[0] != '/')
        return std::nullopt;
    return wynik;
}

std::optional<WierszRejestru> CzytajWiersz(const std::string& wiersz)
{
    const std::size_t a = wiersz.find(' ');
    const std::size_t b = a == std::string::npos ? a : wiersz.find(' ', a + 1);
    const std::size_t c = b == std::string::npos ? b : wiersz.find(' ', b + 1);
    if (c == std::string::npos || a == 0)
        return std::nullopt;
    const std::string uid = wiersz.substr(0, a);
    if (uid.find_first_not_of("0123456789") != std::string::npos || uid.size() > 10)
        return std::nullopt;
    WierszRejestru w;
    w.uid = uid_t(std::strtoul(uid.c_str(), nullptr, 10));
    w.przed.wpis = PrawaZTekstu(wiersz.substr(a + 1, b - a - 1));
    w.przed.maska = PrawaZTekstu(wiersz.substr(b + 1, c - b - 1));
    const std::optional<std::string> katalog = OdkodujSciezke(wiersz.substr(c + 1));
    if (w.przed.wpis < -1 || w.przed.maska < -1 || !katalog)
        return std::nullopt;
    w.katalog = *katalog;
    return w;
}

// Reads the record: true with its lines (none when there is no record), damaged lines left out;
// false (`opis` says why) when it cannot be read or is not a plain file of this process's own.
bool CzytajRejestr(const std::string& rejestr, std::vector<WierszRejestru>& wiersze, std::string* opis)
{
    wiersze.clear();
    const int otwarty = ::open(rejestr.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (otwarty < 0) {
        if (errno == ENOENT)
            return true;
        OpiszBlad(opis, rejestr, errno);
        return false;
    }
    Deskryptor fd(otwarty);
    struct stat st
    {
    };
    if (::fstat(fd.fd(), &st) != 0) {
        OpiszBlad(opis, rejestr, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) ||
        std::size_t(st.st_size) > NAJWIEKSZY_REJESTR) {
        Opisz(opis, rejestr + ": to nie jest zapis uprawnień tego użytkownika");
        return false;
    }
    std::string tresc;
    char bufor[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.fd(), bufor, sizeof bufor);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            OpiszBlad(opis, rejestr, errno);
            return false;
        }
        if (n == 0 || tresc.size() > NAJWIEKSZY_REJESTR)
            break;
        tresc.append(bufor, std::size_t(n));
    }
    std::size_t poczatek = 0;
    while (poczatek < tresc.size()) {
        std::size_t koniec = tresc.find('\n', poczatek);
        if (koniec == std::string::npos)
            koniec = tresc.size();
        if (const std::optional<WierszRejestru> w = CzytajWiersz(tresc.substr(poczatek, koniec - poczatek)))
            wiersze.push_back(*w);
        poczatek = koniec + 1;
    }
    return true;
}

// The folder that holds `plik`.
std::string KatalogPliku(const std::string& plik)
{
    const std::size_t ukosnik = plik.rfind('/');
    if (ukosnik == std::string::npos)
        return ".";
    return ukosnik == 0 ? std::string("/") : plik.substr(0, ukosnik);
}

// Flushes the folder's names to disk.
bool UtrwalKatalog(const std::string& katalog, std::string* opis)
{
    Deskryptor fd(::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd() < 0 || (::fsync(fd.fd()) != 0 && errno != EINVAL)) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    return true;
}

// Writes the record whole (a temporary file of mode 0600 flushed to disk, renamed over it, the folder
// flushed), or removes it when no line is left.
bool ZapiszRejestr(const std::string& rejestr, const std::vector<WierszRejestru>& wiersze, std::string* opis)
{
    const std::string katalog = KatalogPliku(rejestr);
    if (wiersze.empty()) {
        if (::unlink(rejestr.c_str()) != 0) {
            if (errno == ENOENT)
                return true;
            OpiszBlad(opis, rejestr, errno);
            return false;
        }
        return UtrwalKatalog(katalog, opis);
    }
    std::string tresc = std::string(NAGLOWEK_REJESTRU) + "\n";
    for (const WierszRejestru& w : wiersze)
        tresc += std::to_string(w.uid) + " " + TekstPraw(w.przed.wpis) + " " + TekstPraw(w.przed.maska) +
                 " " + ZakodujSciezke(w.katalog) + "\n";
    std::string tymczasowy = rejestr + ".XXXXXX";
    Deskryptor fd(::mkostemp(tymczasowy.data(), O_CLOEXEC));
    if (fd.fd() < 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    const auto porzuc = [&](int blad) {
        OpiszBlad(opis, rejestr, blad);
        ::unlink(tymczasowy.c_str());
        return false;
    };
    if (::fchmod(fd.fd(), 0600) != 0)
        return porzuc(errno);
    for (std::size_t zapisane = 0; zapisane < tresc.size();) {
        const ssize_t n = ::write(fd.fd(), tresc.data() + zapisane, tresc.size() - zapisane);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return porzuc(errno);
        zapisane += std::size_t(n);
    }
    if (::fsync(fd.fd()) != 0 || !fd.zamknij() || ::rename(tymczasowy.c_str(), rejestr.c_str()) != 0)
        return porzuc(errno);
    return UtrwalKatalog(katalog, opis);
}

// Temporary files of the record that a process killed while writing it left behind.
void UsunTymczasoweRejestru(const std::string& rejestr)
{
    const std::string katalog = KatalogPliku(rejestr);
    const std::string prefiks = rejestr.substr(rejestr.rfind('/') + 1) + ".";
    DIR* folder = ::opendir(katalog.c_str());
    if (!folder)
        return;
    while (const dirent* wpis = ::readdir(folder)) {
        const std::string nazwa = wpis->d_name;
        struct stat st
        {
        };
        if (nazwa.size() == prefiks.size() + 6 && nazwa.compare(0, prefiks.size(), prefiks) == 0 &&
            ::fstatat(::dirfd(folder), nazwa.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(folder), nazwa.c_str(), 0);
    }
    ::closedir(folder);
}

// The path as the record keeps it: absolute, without slashes at its end.
std::string SciezkaWRejestrze(const std::string& sciezka)
{
    std::string wynik = BezUkosnikaNaKoncu(sciezka);
    if (!wynik.empty() && wynik[0] == '/')
        return wynik;
    char biezacy[PATH_MAX];
    if (!::getcwd(biezacy, sizeof biezacy))
        return wynik;
    return std::string(biezacy) + (std::string(biezacy) == "/" ? "" : "/") + wynik;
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

bool UdostepnijKatalogSerwerowi(const std::string& sciezka, bool zapis, const std::string& rejestr,
                                std::string* opis)
{
    const std::optional<KontoSerwera> konto = Konto();
    if (!konto) {
        Opisz(opis, std::string("brak konta użytkownika \"") + UZYTKOWNIK_SERWERA + "\" serwera Firebird");
        return false;
    }
    const std::string katalog = SciezkaWRejestrze(sciezka);
    Deskryptor fd(OtworzWlasnyKatalog(katalog, opis));
    if (fd.fd() < 0)
        return false;
    StanListy przed;
    int prawaGrupy = 0; // the group's own entry: without a mask, the group class's rights
    {
        Lista lista(::acl_get_fd(fd.fd()));
        if (!lista.acl()) {
            if (errno == EOPNOTSUPP)
                Opisz(opis, katalog + ": system plików nie obsługuje list kontroli dostępu (ACL)");
            else
                OpiszBlad(opis, katalog, errno);
            return false;
        }
        przed = Odczytaj(lista.acl(), konto->uid);
        if (acl_entry_t grupa = WpisRodzaju(lista.acl(), ACL_GROUP_OBJ))
            prawaGrupy = PrawaWpisu(grupa);
    }
    std::vector<WierszRejestru> wiersze;
    if (!CzytajRejestr(rejestr, wiersze, opis))
        return false;
    const auto zapisany = std::find_if(wiersze.begin(), wiersze.end(), [&](const WierszRejestru& w) {
        return w.katalog == katalog && w.uid == konto->uid;
    });
    // The rights asked for come on top of what the list held before this process changed it.
    if (zapisany != wiersze.end())
        przed = zapisany->przed;
    const int potrzebne = zapis ? 4 | 2 | 1 : 1;
    const StanListy cel{(przed.wpis < 0 ? 0 : przed.wpis) | potrzebne,
                        (przed.maska < 0 ? prawaGrupy : przed.maska) | potrzebne};
    if (zapisany == wiersze.end()) {
        if (przed.wpis >= 0 && (przed.wpis & potrzebne) == potrzebne && przed.maska >= 0 &&
            (przed.maska & potrzebne) == potrzebne)
            return true; // the server may do so already
        // What the list held goes on disk before the list changes.
        wiersze.push_back({katalog, konto->uid, przed});
        if (!ZapiszRejestr(rejestr, wiersze, opis))
            return false;
    }
    StanListy zastany;
    bool zmieniono = false;
    if (UstawListe(fd.fd(), katalog, konto->uid, cel, zastany, zmieniono, opis))
        return true;
    if (zapisany == wiersze.end()) {
        wiersze.pop_back();
        ZapiszRejestr(rejestr, wiersze, nullptr);
    }
    return false;
}

bool CofnijUdostepnienieKatalogu(const std::string& sciezka, const std::string& rejestr, std::string* opis)
{
    const std::string katalog = SciezkaWRejestrze(sciezka);
    const int otwarty = ::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (otwarty < 0) {
        OpiszBlad(opis, katalog, errno);
        return false;
    }
    Deskryptor fd(otwarty);
    std::vector<WierszRejestru> wiersze;
    if (!CzytajRejestr(rejestr, wiersze, opis))
        return false;
    const auto zapisany = std::find_if(wiersze.begin(), wiersze.end(),
                                       [&](const WierszRejestru& w) { return w.katalog == katalog; });
    if (zapisany == wiersze.end())
        return true;
    struct stat st
    {
    };
    if (::fstat(fd.fd(), &st) != 0 || st.st_uid != ::geteuid()) {
        Opisz(opis, katalog + ": folder nie należy do użytkownika tego procesu");
        return false;
    }
    StanListy zastany;
    bool zmieniono = false;
    if (!UstawListe(fd.fd(), katalog, zapisany->uid, zapisany->przed, zastany, zmieniono, opis))
        return false;
    wiersze.erase(zapisany);
    return ZapiszRejestr(rejestr, wiersze, opis);
}

std::vector<PozostaleUdostepnienie> PosprzatajUdostepnienia(const std::string& rejestr)
{
    std::vector<PozostaleUdostepnienie> wynik;
    UsunTymczasoweRejestru(rejestr);
    std::vector<WierszRejestru> wiersze;
    std::string opis;
    if (!CzytajRejestr(rejestr, wiersze, &opis)) {
        wynik.push_back({rejestr, {}, {}, false, opis});
        return wynik;
    }
    std::vector<WierszRejestru> zostaja;
    for (const WierszRejestru& w : wiersze) {
        PozostaleUdostepnienie p{w.katalog, {}, TekstWpisuSerwera(w.uid, w.przed.wpis), false, {}};
        const int otwarty = ::open(w.katalog.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (otwarty < 0) {
            // A folder that is gone (retention deleted it, a link stands in its place) holds no entry.
            if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
                continue;
            OpiszBlad(&p.opis, w.katalog, errno);
            wynik.push_back(p);
            zostaja.push_back(w);
            continue;
        }
        Deskryptor fd(otwarty);
        struct stat st
        {
        };
        if (::fstat(fd.fd(), &st) != 0 || st.st_uid != ::geteuid()) {
            Opisz(&p.opis, w.katalog + ": folder nie należy do użytkownika tego procesu");
            wynik.push_back(p);
            zostaja.push_back(w);
            continue;
        }
        StanListy zastany;
        bool zmieniono = false;
        p.udane = UstawListe(fd.fd(), w.katalog, w.uid, w.przed, zastany, zmieniono, &p.opis);
        p.zastany = TekstWpisuSerwera(w.uid, zastany.wpis);
        if (!p.udane)
            zostaja.push_back(w);
        if (!p.udane || zmieniono)
            wynik.push_back(p);
    }
    if (!ZapiszRejestr(rejestr, zostaja, &opis))
        wynik.push_back({rejestr, {}, {}, false, opis});
    return wynik;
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

#include "platform/WlascicielPliku.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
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

} // namespace zapasnik::platforma

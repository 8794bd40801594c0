#include "platform/KatalogUstawien.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

void Opisz(std::string* opis, const std::string& tekst)
{
    if (opis)
        *opis = tekst;
}

std::string BezUkosnikaNaKoncu(std::string sciezka)
{
    while (sciezka.size() > 1 && sciezka.back() == '/')
        sciezka.pop_back();
    return sciezka;
}

bool MozeZapisac(const std::string& katalog)
{
    return ::faccessat(AT_FDCWD, katalog.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The user's home folder: $HOME when it is an absolute path, else the user database's entry.
std::string KatalogDomowy()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* wpis = ::getpwuid(::geteuid()); wpis && wpis->pw_dir && wpis->pw_dir[0] == '/')
        return wpis->pw_dir;
    return {};
}

// Makes `katalog` and every missing folder above it, each owner-only; existing folders stay as they
// are.
bool UtworzKatalogi(const std::string& katalog, std::string* opis)
{
    for (std::size_t koniec = 1; koniec != std::string::npos;) {
        koniec = katalog.find('/', koniec + 1);
        const std::string czesc = katalog.substr(0, koniec);
        struct stat st
        {
        };
        if (::stat(czesc.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                Opisz(opis, czesc + ": " + std::strerror(ENOTDIR));
                return false;
            }
            continue;
        }
        if (::mkdir(czesc.c_str(), 0700) != 0 && errno != EEXIST) {
            Opisz(opis, czesc + ": " + std::strerror(errno));
            return false;
        }
        // Whatever the umask, the new folder is the owner's alone.
        ::chmod(czesc.c_str(), 0700);
    }
    return true;
}

} // namespace

bool KatalogUstawien(const std::string& katalogNarzedzia, std::string& katalog, std::string* opis)
{
    const std::string narzedzie = BezUkosnikaNaKoncu(katalogNarzedzia);
    if (MozeZapisac(narzedzie)) {
        katalog = narzedzie;
        return true;
    }

    // An installed tool: the settings are the user's own, in the user's configuration folder.
    std::string konfiguracja;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        konfiguracja = BezUkosnikaNaKoncu(xdg);
    } else {
        const std::string dom = KatalogDomowy();
        if (dom.empty()) {
            katalog = "~/.config/zapasnik";
            Opisz(opis, "no home folder ($HOME is not set and the user has no home folder)");
            return false;
        }
        konfiguracja = BezUkosnikaNaKoncu(dom) + "/.config";
    }
    katalog = (konfiguracja == "/" ? std::string() : konfiguracja) + "/zapasnik";

    if (!UtworzKatalogi(katalog, opis))
        return false;
    if (!MozeZapisac(katalog)) {
        Opisz(opis, katalog + ": " + std::strerror(EACCES));
        return false;
    }
    return true;
}

} // namespace zapasnik::platforma

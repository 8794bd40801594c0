// The start-at-log-on entry on Linux: an XDG autostart desktop entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config/autostart/ by default).
#include "platform/Autostart.h"

#include "platform/linux/ZapisAtomowy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zapasnik::platforma {

namespace {

// Uses HOME when it is set and not empty; otherwise the password database's entry for the real
// user id, and empty when neither gives a folder.
std::string KatalogDomowy()
{
    if (const char* dom = std::getenv("HOME"); dom && *dom)
        return dom;
    // A password entry larger than this buffer makes getpwuid_r fail, and the home folder then
    // comes back empty.
    std::vector<char> bufor(16384);
    passwd wpis{};
    passwd* wynik = nullptr;
    if (::getpwuid_r(::getuid(), &wpis, bufor.data(), bufor.size(), &wynik) == 0 && wynik && wynik->pw_dir)
        return wynik->pw_dir;
    return {};
}

// The user's configuration folder; a relative XDG_CONFIG_HOME counts as not set.
std::string KatalogKonfiguracji()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const std::string dom = KatalogDomowy();
    return dom.empty() ? std::string() : dom + "/.config";
}

// Refuses names that would leave the autostart folder ("/", "." or "..") or cut the C string short
// (a zero character), since the name becomes a path component.
bool CzyPoprawnaNazwa(const std::string& nazwa)
{
    return !nazwa.empty() && nazwa != "." && nazwa != ".." && nazwa.find('/') == std::string::npos &&
           nazwa.find('\0') == std::string::npos;
}

std::string SciezkaWpisu(const std::string& nazwa)
{
    return KatalogKonfiguracji() + "/autostart/" + nazwa + ".desktop";
}

// A new folder gets mode 0700; an existing one counts only when stat, following links, shows a
// folder. On failure errno is left set, ENOTDIR for a non-folder, for the caller's message.
bool UtworzKatalog(const std::string& katalog)
{
    if (::mkdir(katalog.c_str(), 0700) == 0)
        return true;
    struct stat st
    {
    };
    if (errno != EEXIST || ::stat(katalog.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// The escapes of a desktop entry's string values.
std::string JakoWartosc(std::string_view tekst)
{
    std::string wynik;
    for (const char c : tekst) {
        switch (c) {
        case '\\':
            wynik += "\\\\";
            break;
        case '\n':
            wynik += "\\n";
            break;
        case '\t':
            wynik += "\\t";
            break;
        case '\r':
            wynik += "\\r";
            break;
        default:
            wynik += c;
        }
    }
    return wynik;
}

// The program's path as the one argument of an Exec key: quoted when it holds a reserved character,
// with " ` $ and \ escaped inside the quotes, then the escapes of a string value, and % doubled.
std::string ArgumentExec(const std::string& sciezka)
{
    constexpr std::string_view ZASTRZEZONE = " \t\n\"'\\><~|&;$*?#()`";
    std::string argument;
    if (sciezka.find_first_of(ZASTRZEZONE) == std::string::npos) {
        argument = sciezka;
    } else {
        argument = "\"";
        for (const char c : sciezka) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    std::string wynik;
    // Example: the path a\b holds a reserved character, so it is quoted as "a\\b", and the string
    // escapes then double each backslash again, giving four; a path /x/50% without reserved
    // characters becomes /x/50%%.
    for (const char c : JakoWartosc(argument)) {
        wynik += c;
        if (c == '%')
            wynik += '%';
    }
    return wynik;
}

} // namespace

bool DodajWpisAutostartu(const std::string& nazwa, const std::string& sciezkaProgramu, std::string* opis)
{
    const auto blad = [opis](std::string tekst) {
        if (opis)
            *opis = std::move(tekst);
        return false;
    };
    if (!CzyPoprawnaNazwa(nazwa))
        return blad("niepoprawna nazwa wpisu");
    const std::string konfiguracja = KatalogKonfiguracji();
    if (konfiguracja.empty())
        return blad("nie wiadomo, gdzie jest katalog domowy (brak HOME)");
    const std::string tresc = "[Desktop Entry]\nType=Application\nName=" + JakoWartosc(nazwa) +
                              "\nExec=" + ArgumentExec(sciezkaProgramu) + "\nTerminal=false\n";
    // Cleared so that a failure which sets no errno gets the file-path message rather than a stale
    // strerror text.
    errno = 0;
    // Both folders must exist before the entry file is written, in this order; the entry gets mode
    // 0644.
    if (!UtworzKatalog(konfiguracja) || !UtworzKatalog(konfiguracja + "/autostart") ||
        !ZapiszPlikAtomowo(SciezkaWpisu(nazwa), tresc, 0644))
        return blad(errno ? std::strerror(errno) : "nie można zapisać pliku " + SciezkaWpisu(nazwa));
    return true;
}

void UsunWpisAutostartu(const std::string& nazwa)
{
    // Runs the same checks as adding, so no path outside the autostart folder is unlinked; a
    // missing entry or a failed unlink is ignored.
    if (CzyPoprawnaNazwa(nazwa) && !KatalogKonfiguracji().empty())
        ::unlink(SciezkaWpisu(nazwa).c_str());
}

std::string NazwaSystemuAutostartu()
{
    return {};
}

} // namespace zapasnik::platforma

// Helpers of the platform tests: plain C++, the same on Linux and Windows.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "ProcesyTestow.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zapasnik::testy {

namespace fs = std::filesystem;

#ifdef _WIN32
inline constexpr const char* ROZSZERZENIE_PROGRAMU = ".exe";
#else
inline constexpr const char* ROZSZERZENIE_PROGRAMU = "";
#endif

// A path as UTF-8 text, as the platform layer takes it.
inline std::string Utf8(const fs::path& sciezka)
{
    const std::u8string tekst = sciezka.u8string();
    return std::string(tekst.begin(), tekst.end());
}

inline fs::path Sciezka(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The full path of a child program built next to the tests.
inline fs::path SciezkaDziecka(const std::string& nazwa)
{
    return Sciezka(ZAPASNIK_KATALOG_DZIECI) / (nazwa + ROZSZERZENIE_PROGRAMU);
}

// The start of a command line running a child program, its path quoted.
inline std::string Dziecko(const std::string& nazwa)
{
    return "\"" + Utf8(SciezkaDziecka(nazwa)) + "\"";
}

// A fresh folder in the system's temporary folder, removed with everything in it at the end.
class KatalogTymczasowy
{
public:
    KatalogTymczasowy()
    {
        std::random_device los;
        for (;;) {
            m_sciezka = fs::temp_directory_path() / ("zapasnik-test-" + std::to_string(los()));
            if (fs::create_directory(m_sciezka))
                break;
        }
    }
    ~KatalogTymczasowy()
    {
        std::error_code blad;
        fs::permissions(m_sciezka, fs::perms::owner_all, fs::perm_options::add, blad);
        fs::remove_all(m_sciezka, blad);
    }
    KatalogTymczasowy(const KatalogTymczasowy&) = delete;
    KatalogTymczasowy& operator=(const KatalogTymczasowy&) = delete;

    const fs::path& sciezka() const { return m_sciezka; }
    fs::path operator/(const std::string& utf8) const { return m_sciezka / Sciezka(utf8); }

private:
    fs::path m_sciezka;
};

inline std::string CzytajBajty(const fs::path& plik)
{
    std::ifstream we(plik, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(we), std::istreambuf_iterator<char>());
}

inline void ZapiszBajty(const fs::path& plik, const std::string& bajty)
{
    std::ofstream wy(plik, std::ios::binary | std::ios::trunc);
    wy << bajty;
}

// Waits (up to `najdluzej`) until `warunek` holds; true when it did.
template <typename Warunek>
bool CzekajNa(Warunek warunek, std::chrono::milliseconds najdluzej = std::chrono::seconds(20))
{
    const auto koniec = std::chrono::steady_clock::now() + najdluzej;
    while (!warunek()) {
        if (std::chrono::steady_clock::now() >= koniec)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Sets an environment variable of this process (and so of the children it starts); an empty value
// removes it.
inline void UstawZmienna(const std::string& nazwa, const std::string& wartosc)
{
#ifdef _WIN32
    // The wide call: the narrow one would take the UTF-8 bytes in the system's code page.
    const auto szeroki = [](const std::string& tekst) {
        return std::filesystem::path(std::u8string(tekst.begin(), tekst.end())).wstring();
    };
    _wputenv_s(szeroki(nazwa).c_str(), szeroki(wartosc).c_str());
#else
    if (wartosc.empty())
        ::unsetenv(nazwa.c_str());
    else
        ::setenv(nazwa.c_str(), wartosc.c_str(), 1);
#endif
}

inline std::string Zmienna(const std::string& nazwa)
{
#ifdef _WIN32
    const wchar_t* wartosc =
        _wgetenv(std::filesystem::path(std::u8string(nazwa.begin(), nazwa.end())).wstring().c_str());
    if (!wartosc)
        return "";
    const std::u8string utf8 = std::filesystem::path(wartosc).u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    const char* wartosc = std::getenv(nazwa.c_str());
    return wartosc ? wartosc : "";
#endif
}

#ifndef _WIN32
// The user id of "nobody", as whom a test run by root tries what an ordinary user may do.
inline constexpr uid_t NIKT = 65534;

// Runs `krok` in a child process after `przejscie` (which changes the child's user; false: it could
// not), and gives back the text `krok` returned. A child that could not change its user or did not end
// well is a test failure, with an empty text.
inline std::string WProcesieDzieckaPo(const std::function<bool()>& przejscie,
                                      const std::function<std::string()>& krok)
{
    int rura[2];
    if (::pipe(rura) != 0)
        return {};
    const pid_t dziecko = ::fork();
    if (dziecko == 0) {
        ::close(rura[0]);
        if (!przejscie())
            ::_exit(3);
        const std::string tekst = krok();
        const bool zapisane = ::write(rura[1], tekst.data(), tekst.size()) == ssize_t(tekst.size());
        ::_exit(zapisane ? 0 : 4);
    }
    ::close(rura[1]);
    std::string tekst;
    char bufor[512];
    for (ssize_t n; (n = ::read(rura[0], bufor, sizeof bufor)) > 0;)
        tekst.append(bufor, std::size_t(n));
    ::close(rura[0]);
    int stan = 0;
    ::waitpid(dziecko, &stan, 0);
    if (!WIFEXITED(stan) || WEXITSTATUS(stan) != 0) {
        ADD_FAILURE() << "the child process ended with " << stan;
        return {};
    }
    return tekst;
}

// Runs `krok` in a child process, as "nobody" when `jakoNikt`, and gives back the text it returned.
inline std::string WProcesieDziecka(bool jakoNikt, const std::function<std::string()>& krok)
{
    return WProcesieDzieckaPo(
        [jakoNikt] { return !jakoNikt || (::setgid(NIKT) == 0 && ::setuid(NIKT) == 0); }, krok);
}

// Runs `krok` in a child process as the user named `uzytkownik`, with that user's groups only (this
// process must be root), and gives back the text it returned.
inline std::string WProcesieDzieckaJako(const std::string& uzytkownik,
                                        const std::function<std::string()>& krok)
{
    return WProcesieDzieckaPo(
        [&uzytkownik] {
            const passwd* konto = ::getpwnam(uzytkownik.c_str());
            return konto && ::initgroups(uzytkownik.c_str(), konto->pw_gid) == 0 &&
                   ::setgid(konto->pw_gid) == 0 && ::setuid(konto->pw_uid) == 0;
        },
        krok);
}
#endif

} // namespace zapasnik::testy

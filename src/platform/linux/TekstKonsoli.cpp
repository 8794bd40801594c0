#include "platform/TekstKonsoli.h"

#include "platform/linux/KodowanieKonsoli.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace zapasnik::platforma {

namespace {

// The locale's character set, or UTF-8 where the locale names none that can hold Polish letters.
std::string KodowanieLokalne()
{
    const char* lokalne = std::setlocale(LC_CTYPE, nullptr);
    static bool ustawiono = false;
    if (!ustawiono && (lokalne == nullptr || std::strcmp(lokalne, "C") == 0)) {
        // A program that never called setlocale still has the environment's locale to go by.
        ustawiono = true;
        std::setlocale(LC_CTYPE, "");
    }
    const char* kodowanie = nl_langinfo(CODESET);
    if (kodowanie == nullptr || *kodowanie == '\0' || std::strcmp(kodowanie, "ANSI_X3.4-1968") == 0 ||
        std::strcmp(kodowanie, "UTF-8") == 0)
        return "UTF-8";
    return kodowanie;
}

std::string Przekoduj(const std::string& tekst, const std::string& z, const std::string& na)
{
    if (z == na || tekst.empty())
        return tekst;
    iconv_t cd = iconv_open((na + "//TRANSLIT").c_str(), z.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return tekst;
    std::string wynik;
    std::string wejscie = tekst;
    char* we = wejscie.data();
    size_t zostalo = wejscie.size();
    char bufor[4096];
    while (zostalo > 0) {
        char* wy = bufor;
        size_t miejsce = sizeof bufor;
        const size_t r = iconv(cd, &we, &zostalo, &wy, &miejsce);
        wynik.append(bufor, size_t(wy - bufor));
        if (r == size_t(-1) && errno != E2BIG) {
            // A byte that does not belong to the source encoding: keep a question mark, go on.
            wynik.push_back('?');
            ++we;
            --zostalo;
        }
    }
    iconv_close(cd);
    return wynik;
}

} // namespace

void UstawKodowanieUtf8()
{
    std::setlocale(LC_CTYPE, "");
    const char* kodowanie = nl_langinfo(CODESET);
    if (kodowanie && std::strcmp(kodowanie, "UTF-8") == 0)
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        return;
    // LC_ALL would override the character type of the children: its value moves to LANG, which then
    // gives them every other category as before.
    const char* wszystkie = std::getenv("LC_ALL");
    if (wszystkie && *wszystkie) {
        const std::string wartosc = wszystkie;
        for (const char* kategoria :
             {"LC_ALL", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_ADDRESS",
              "LC_IDENTIFICATION", "LC_MEASUREMENT", "LC_NAME", "LC_PAPER", "LC_TELEPHONE"})
            ::unsetenv(kategoria);
        ::setenv("LANG", wartosc.c_str(), 1);
    }
    ::setenv("LC_CTYPE", "C.UTF-8", 1);
}

bool KonsolaPiszeUtf8()
{
    return KodowanieLokalne() == "UTF-8";
}

std::string ZKonsoliNaUtf8(const std::string& bajty)
{
    return Przekoduj(bajty, KodowanieLokalne(), "UTF-8");
}

std::string ZUtf8NaAnsi(const std::string& tekst)
{
    return Przekoduj(tekst, "UTF-8", KodowanieLokalne());
}

} // namespace zapasnik::platforma

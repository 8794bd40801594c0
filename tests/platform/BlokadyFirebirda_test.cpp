// The Firebird engine's lock folder: a user who cannot use the server's shared folder gets one of their
// own, owner-only; a user who can, and an explicit FIREBIRD_LOCK, keep theirs.
#include "platform/BlokadyFirebirda.h"

#include "WsparcieTestow.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zapasnik::platforma;

namespace {

#ifdef _WIN32

TEST(BlokadyFirebirdaTest, NaWindowsZostajeDomyslny)
{
    std::string opis;
    EXPECT_TRUE(PrzygotujBlokadyFirebirda({}, &opis)) << opis;
    const char* ustawiony = std::getenv("FIREBIRD_LOCK");
    EXPECT_TRUE(!ustawiony || !*ustawiony);
}

#else

struct PrzypadekBlokad
{
    const char* nazwa;
    bool wspolnyDoZapisu;  // the shared folder is open to the user
    const char* ustawiony; // FIREBIRD_LOCK before the call, or nullptr
    bool wlasnyFolder;     // the user's own lock folder is expected
};

class BlokadyFirebirdaTest : public ::testing::TestWithParam<PrzypadekBlokad>
{
protected:
    // The call runs in a child process as an ordinary user ("nobody" when the test runs as root, who
    // may write anywhere); it reports FIREBIRD_LOCK afterwards and that folder's owner and mode.
    std::string wywolaj(unsigned& prawa, bool& wlasciciel)
    {
        const PrzypadekBlokad& p = GetParam();
        const std::string wspolny = zapasnik::testy::Utf8(katalog.sciezka()) + "/firebird";
        ::mkdir(wspolny.c_str(), p.wspolnyDoZapisu ? 0777 : 0770);
        ::chmod(wspolny.c_str(), p.wspolnyDoZapisu ? 0777 : 0770);
        const bool jakoNikt = ::geteuid() == 0;
        const std::string tekst = zapasnik::testy::WProcesieDziecka(jakoNikt, [&] {
            if (p.ustawiony)
                ::setenv("FIREBIRD_LOCK", p.ustawiony, 1);
            else
                ::unsetenv("FIREBIRD_LOCK");
            ::setenv("HOME", "/nonexistent", 1);
            std::string opis;
            const bool udane = PrzygotujBlokadyFirebirda(wspolny, &opis);
            const char* wynik = std::getenv("FIREBIRD_LOCK");
            std::string t = udane ? "1" : "0";
            t += wynik ? wynik : "";
            struct stat st
            {
            };
            if (wynik && ::stat(wynik, &st) == 0)
                t += "\n" + std::to_string(st.st_mode & 07777) + " " +
                     std::to_string(st.st_uid == ::geteuid() ? 1 : 0);
            return t;
        });
        EXPECT_EQ(tekst.substr(0, 1), "1") << tekst;
        const std::size_t nowaLinia = tekst.find('\n');
        prawa = 0;
        wlasciciel = false;
        if (nowaLinia != std::string::npos) {
            const std::string reszta = tekst.substr(nowaLinia + 1);
            prawa = unsigned(std::stoul(reszta.substr(0, reszta.find(' '))));
            wlasciciel = reszta.back() == '1';
        }
        return tekst.substr(1, nowaLinia == std::string::npos ? std::string::npos : nowaLinia - 1);
    }

    zapasnik::testy::KatalogTymczasowy katalog;
};

TEST_P(BlokadyFirebirdaTest, WybieraFolderBlokad)
{
    const PrzypadekBlokad& p = GetParam();
    unsigned prawa = 0;
    bool wlasciciel = false;
    const std::string folder = wywolaj(prawa, wlasciciel);
    if (p.wlasnyFolder) {
        EXPECT_FALSE(folder.empty());
        EXPECT_NE(folder.find("/firebird"), std::string::npos) << folder;
        EXPECT_EQ(prawa, 0700u);
        EXPECT_TRUE(wlasciciel);
    } else {
        EXPECT_EQ(folder, p.ustawiony ? p.ustawiony : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Przypadki, BlokadyFirebirdaTest,
                         ::testing::Values(PrzypadekBlokad{"WspolnyZamkniety", false, nullptr, true},
                                           PrzypadekBlokad{"WspolnyOtwarty", true, nullptr, false},
                                           PrzypadekBlokad{"UstawionyZostaje", false, "/var/tmp/wlasne",
                                                           false}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

#endif

} // namespace

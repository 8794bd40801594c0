// Where konfig.ini lives: beside the executable of a tool the user may write into (and always on
// Windows), in the user's own configuration folder for a tool installed for every user on Linux.
#include "platform/KatalogUstawien.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zapasnik::platforma {
namespace {

enum class Oczekiwany
{
    FolderNarzedzia,
    FolderXdg,    // <temp>/xdg/zapasnik
    FolderDomowy, // <temp>/dom/.config/zapasnik
};

struct PrzypadekUstawien
{
    const char* nazwa;
    bool narzedzieDoZapisu;  // the user may write into the tool's folder
    const char* xdg;         // $XDG_CONFIG_HOME: "" not set, "@" <temp>/xdg, else as given
    bool nazwaZajetaPlikiem; // a file stands where the settings folder should be
    bool folderIstnieje;     // the settings folder is there from before, with a konfig.ini
    Oczekiwany naLinuksie;
    bool udaneNaLinuksie;
};

struct Wynik
{
    bool udane = false;
    std::string katalog;
    std::string opis;
};

class KatalogUstawienTest : public ::testing::TestWithParam<PrzypadekUstawien>
{
protected:
    void SetUp() override
    {
        testy::fs::create_directory(katalog / "Zapasnik narzędzie");
        testy::fs::create_directory(katalog / "dom");
        const PrzypadekUstawien& p = GetParam();
        if (p.nazwaZajetaPlikiem || p.folderIstnieje)
            testy::fs::create_directories(katalog / "xdg");
        if (p.nazwaZajetaPlikiem)
            testy::ZapiszBajty(katalog / "xdg/zapasnik", "plik");
        if (p.folderIstnieje) {
            testy::fs::create_directory(katalog / "xdg/zapasnik");
            testy::ZapiszBajty(katalog / "xdg/zapasnik/konfig.ini", "[LISTA]\r\n");
        }
    }

    std::string narzedzie() const { return testy::Utf8(katalog / "Zapasnik narzędzie"); }

    std::string xdg() const
    {
        const std::string x = GetParam().xdg;
        return x == "@" ? testy::Utf8(katalog / "xdg") : x;
    }

    std::string oczekiwany() const
    {
#ifdef _WIN32
        return narzedzie();
#else
        switch (GetParam().naLinuksie) {
        case Oczekiwany::FolderXdg:
            return testy::Utf8(katalog / "xdg/zapasnik");
        case Oczekiwany::FolderDomowy:
            return testy::Utf8(katalog / "dom/.config/zapasnik");
        case Oczekiwany::FolderNarzedzia:
            break;
        }
        return narzedzie();
#endif
    }

#ifdef _WIN32
    Wynik wywolaj()
    {
        testy::UstawZmienna("XDG_CONFIG_HOME", xdg());
        Wynik w;
        w.udane = KatalogUstawien(narzedzie() + "\\", w.katalog, &w.opis);
        testy::UstawZmienna("XDG_CONFIG_HOME", "");
        return w;
    }
#else
    // The call runs in a child process with the case's environment. A tool folder the user may not
    // write is one of root's with no write permission, seen by an ordinary user: a test run as root
    // drops to "nobody" in the child (root itself may write anywhere).
    Wynik wywolaj()
    {
        const PrzypadekUstawien& p = GetParam();
        const bool jakoNikt = !p.narzedzieDoZapisu && ::geteuid() == 0;
        if (!p.narzedzieDoZapisu)
            ::chmod(narzedzie().c_str(), 0555);
        if (jakoNikt) {
            // Everything but the tool's folder belongs to the ordinary user.
            EXPECT_EQ(::chown(testy::Utf8(katalog.sciezka()).c_str(), testy::NIKT, testy::NIKT), 0);
            for (const auto& wpis : testy::fs::recursive_directory_iterator(katalog.sciezka())) {
                if (wpis.path() != katalog / "Zapasnik narzędzie") {
                    EXPECT_EQ(::lchown(wpis.path().c_str(), testy::NIKT, testy::NIKT), 0);
                }
            }
        }
        const std::string dom = testy::Utf8(katalog / "dom");
        const std::string zmiennaXdg = xdg();
        const std::string folder = narzedzie() + "/";
        const std::string tekst = testy::WProcesieDziecka(jakoNikt, [&] {
            ::setenv("HOME", dom.c_str(), 1);
            if (zmiennaXdg.empty())
                ::unsetenv("XDG_CONFIG_HOME");
            else
                ::setenv("XDG_CONFIG_HOME", zmiennaXdg.c_str(), 1);
            std::string katalogUstawien, opis;
            const bool udane = KatalogUstawien(folder, katalogUstawien, &opis);
            return std::string(udane ? "1" : "0") + katalogUstawien + '\n' + opis;
        });
        Wynik w;
        const std::size_t nowaLinia = tekst.find('\n');
        if (tekst.empty() || nowaLinia == std::string::npos)
            return w;
        w.udane = tekst[0] == '1';
        w.katalog = tekst.substr(1, nowaLinia - 1);
        w.opis = tekst.substr(nowaLinia + 1);
        return w;
    }

    static unsigned Prawa(const testy::fs::path& sciezka)
    {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(sciezka.c_str(), &st), 0) << sciezka;
        return st.st_mode & 07777;
    }

#endif

    testy::KatalogTymczasowy katalog;
};

TEST_P(KatalogUstawienTest, WybieraFolderUstawien)
{
    const PrzypadekUstawien& p = GetParam();
    const Wynik w = wywolaj();
#ifdef _WIN32
    const bool udane = true;
#else
    const bool udane = p.udaneNaLinuksie;
#endif
    EXPECT_EQ(w.udane, udane) << w.opis;
    EXPECT_EQ(w.katalog, oczekiwany());
    EXPECT_EQ(w.opis.empty(), udane) << w.opis;

    // Nothing is made where the settings do not go, and what was there stays.
    if (oczekiwany() == narzedzie() && !p.nazwaZajetaPlikiem && !p.folderIstnieje) {
        EXPECT_FALSE(testy::fs::exists(katalog / "xdg")) << "a folder made for nothing";
    }
    if (p.nazwaZajetaPlikiem) {
        EXPECT_EQ(testy::CzytajBajty(katalog / "xdg/zapasnik"), "plik");
    }
    if (p.folderIstnieje) {
        EXPECT_EQ(testy::CzytajBajty(katalog / "xdg/zapasnik/konfig.ini"), "[LISTA]\r\n");
    }

#ifndef _WIN32
    // A settings folder made here, and the configuration folder made above it, are the user's alone;
    // the home folder that was there keeps its permissions.
    if (udane && oczekiwany() != narzedzie() && !p.folderIstnieje) {
        EXPECT_EQ(Prawa(testy::Sciezka(w.katalog)), 0700u);
        EXPECT_EQ(Prawa(testy::Sciezka(w.katalog).parent_path()), 0700u);
        EXPECT_NE(Prawa(katalog / "dom"), 0700u);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, KatalogUstawienTest,
    ::testing::Values(
        PrzypadekUstawien{"NarzedzieDoZapisuTrzymaUstawieniaObokProgramu", true, "@", false, false,
                          Oczekiwany::FolderNarzedzia, true},
        PrzypadekUstawien{"ZainstalowaneWFolderzeXdg", false, "@", false, false, Oczekiwany::FolderXdg, true},
        PrzypadekUstawien{"ZainstalowaneBezXdgWKatalogDomowym", false, "", false, false,
                          Oczekiwany::FolderDomowy, true},
        PrzypadekUstawien{"WzglednyXdgPominiety", false, "wzgledny/konfiguracja", false, false,
                          Oczekiwany::FolderDomowy, true},
        PrzypadekUstawien{"IstniejacyFolderUstawienZostaje", false, "@", false, true, Oczekiwany::FolderXdg,
                          true},
        PrzypadekUstawien{"PlikZamiastFolderuToBlad", false, "@", true, false, Oczekiwany::FolderXdg, false}),
    [](const ::testing::TestParamInfo<PrzypadekUstawien>& info) { return std::string(info.param.nazwa); });

} // namespace
} // namespace zapasnik::platforma

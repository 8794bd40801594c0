// Where konfig.ini lives: beside the executable of a tool the user may write into, in the user's own
// folder for a tool installed for every user (~/.config on Linux, %APPDATA% on Windows).
#include "platform/KatalogUstawien.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>
#include <memory>

#ifdef _WIN32
#include <sddl.h>
#include <shlobj.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zapasnik::platforma {
namespace {

enum class Oczekiwany
{
    FolderNarzedzia,
    FolderXdg,    // Linux: <temp>/xdg/zapasnik; Windows: <temp>\xdg\Zapasnik
    FolderDomowy, // Linux: <temp>/dom/.config/zapasnik; Windows: the shell's application-data folder
                  // \Zapasnik
};

struct PrzypadekUstawien
{
    const char* nazwa;
    bool narzedzieDoZapisu;  // the user may write into the tool's folder
    const char* xdg;         // $XDG_CONFIG_HOME (Linux), %APPDATA% (Windows): "" not set, "@" <temp>/xdg,
                             // else as given
    bool nazwaZajetaPlikiem; // a file stands where the settings folder should be
    bool folderIstnieje;     // the settings folder is there from before, with a konfig.ini
    Oczekiwany oczekiwany;
    bool udane;
};

#ifdef _WIN32
// A folder this process may not make files in. Under Wine, which keeps no Windows access lists and
// runs the tests as root here, the host's /sys (sysfs refuses new files even to root); on Windows, a
// fresh folder whose access list lets everyone read it only.
class FolderBezZapisu
{
public:
    explicit FolderBezZapisu(const testy::fs::path& wolnyFolder)
    {
        using WersjaWine = const char*(__cdecl*)();
        if (reinterpret_cast<WersjaWine>(
                reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")))) {
            m_sciezka = "Z:\\sys";
            return;
        }
        testy::fs::create_directory(wolnyFolder);
        m_sciezka = testy::Utf8(wolnyFolder);
        ustawDostep(L"D:P(A;OICI;GRGX;;;WD)");
        m_zmienione = true;
    }
    ~FolderBezZapisu()
    {
        // The owner may always give the access back, so that the temporary folder can go.
        if (m_zmienione)
            ustawDostep(L"D:P(A;OICI;FA;;;WD)");
    }
    FolderBezZapisu(const FolderBezZapisu&) = delete;
    FolderBezZapisu& operator=(const FolderBezZapisu&) = delete;

    const std::string& sciezka() const { return m_sciezka; }

private:
    void ustawDostep(const wchar_t* sddl)
    {
        PSECURITY_DESCRIPTOR deskryptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &deskryptor,
                                                                         nullptr));
        EXPECT_TRUE(SetFileSecurityW(testy::Sciezka(m_sciezka).c_str(), DACL_SECURITY_INFORMATION, deskryptor));
        LocalFree(deskryptor);
    }

    std::string m_sciezka;
    bool m_zmienione = false;
};

// The roaming application-data folder the shell names for this user, whatever %APPDATA% says.
std::string FolderDanychPowloki()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return testy::Utf8(testy::fs::path(folder));
}
#endif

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
#ifdef _WIN32
        if (!GetParam().narzedzieDoZapisu)
            bezZapisu = std::make_unique<FolderBezZapisu>(katalog / "Zapasnik tylko do odczytu");
        // Where the settings go when %APPDATA% says nothing, and whether the test made it.
        danePowloki = FolderDanychPowloki();
        ASSERT_FALSE(danePowloki.empty());
        ustawieniaPowloki = testy::Sciezka(danePowloki) / "Zapasnik";
        ustawieniaPowlokiByly = testy::fs::exists(ustawieniaPowloki);
#endif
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

#ifdef _WIN32
    void TearDown() override
    {
        std::error_code blad;
        if (!ustawieniaPowlokiByly)
            testy::fs::remove(ustawieniaPowloki, blad);
    }

    std::string narzedzie() const
    {
        return bezZapisu ? bezZapisu->sciezka() : testy::Utf8(katalog / "Zapasnik narzędzie");
    }
#else
    std::string narzedzie() const { return testy::Utf8(katalog / "Zapasnik narzędzie"); }
#endif

    std::string xdg() const
    {
        const std::string x = GetParam().xdg;
        return x == "@" ? testy::Utf8(katalog / "xdg") : x;
    }

    std::string oczekiwany() const
    {
        switch (GetParam().oczekiwany) {
        case Oczekiwany::FolderXdg:
#ifdef _WIN32
            return testy::Utf8(katalog / "xdg" / "Zapasnik");
#else
            return testy::Utf8(katalog / "xdg/zapasnik");
#endif
        case Oczekiwany::FolderDomowy:
#ifdef _WIN32
            return testy::Utf8(ustawieniaPowloki);
#else
            return testy::Utf8(katalog / "dom/.config/zapasnik");
#endif
        case Oczekiwany::FolderNarzedzia:
            break;
        }
        return narzedzie();
    }

#ifdef _WIN32
    // %APPDATA% as the case gives it, for the call only.
    Wynik wywolaj()
    {
        const std::string appdata = testy::Zmienna("APPDATA");
        testy::UstawZmienna("APPDATA", xdg());
        Wynik w;
        w.udane = KatalogUstawien(narzedzie() + "\\", w.katalog, &w.opis);
        testy::UstawZmienna("APPDATA", appdata);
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
#ifdef _WIN32
    std::unique_ptr<FolderBezZapisu> bezZapisu;
    std::string danePowloki;
    testy::fs::path ustawieniaPowloki;
    bool ustawieniaPowlokiByly = false;
#endif
};

TEST_P(KatalogUstawienTest, WybieraFolderUstawien)
{
    const PrzypadekUstawien& p = GetParam();
    const Wynik w = wywolaj();
    const bool udane = p.udane;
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

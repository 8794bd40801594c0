// The local Firebird server writing a backup into a copy folder of this process: letting its account
// into the folder and out again, and taking over the file it wrote. On Linux the server runs as the
// "firebird" user (installed on the test machine); switching to it and to "nobody" needs root. On
// Windows the service has the system's rights and nothing is changed.
#include "platform/WlascicielPliku.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <acl/libacl.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace zapasnik;
namespace fs = testy::fs;

namespace {

#ifndef _WIN32

constexpr const char* SERWER = "firebird";

struct stat Stan(const fs::path& sciezka)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(sciezka.c_str(), &st), 0) << sciezka;
    return st;
}

// The folder's access control list as text (entries by number, one a line).
std::string Lista(const fs::path& katalog)
{
    acl_t acl = ::acl_get_file(katalog.c_str(), ACL_TYPE_ACCESS);
    if (!acl)
        return "no list: " + std::string(std::strerror(errno));
    char* tekst = ::acl_to_any_text(acl, nullptr, '\n', TEXT_NUMERIC_IDS);
    std::string wynik = tekst ? tekst : "";
    ::acl_free(tekst);
    ::acl_free(acl);
    return wynik;
}

// True when the folder's list says no more than its mode bits.
bool ListaMinimalna(const fs::path& katalog)
{
    acl_t acl = ::acl_get_file(katalog.c_str(), ACL_TYPE_ACCESS);
    const bool minimalna = acl && ::acl_equiv_mode(acl, nullptr) == 0;
    ::acl_free(acl);
    return minimalna;
}

// What `uzytkownik` may do in `katalog`: reach a file of it by name, and create one there.
struct Proba
{
    bool wchodzi;
    bool tworzy;
};

Proba SprobujJako(const std::string& uzytkownik, const fs::path& katalog)
{
    const std::string wynik = testy::WProcesieDzieckaJako(uzytkownik, [&katalog] {
        struct stat st
        {
        };
        std::string tekst = ::stat((katalog / "znany").c_str(), &st) == 0 ? "1" : "0";
        const int fd = ::open((katalog / "nowy").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        tekst += fd >= 0 ? "1" : "0";
        if (fd >= 0) {
            ::close(fd);
            ::unlink((katalog / "nowy").c_str());
        }
        return tekst;
    });
    EXPECT_EQ(wynik.size(), 2u);
    return {wynik.size() == 2 && wynik[0] == '1', wynik.size() == 2 && wynik[1] == '1'};
}

// The account checks switch users: they need root and the server's account.
bool MoznaSprawdzacKonta(std::string& powod)
{
    if (!::getpwnam(SERWER))
        powod = "no firebird user: the Firebird server is not installed";
    else if (::geteuid() != 0)
        powod = "switching to the firebird and nobody users needs root";
    return powod.empty();
}

// A folder of this process (mode 0700, holding a file "znany") in a temporary folder others may pass.
class FolderKopii : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chmod(m_tymczasowy.sciezka().c_str(), 0755), 0);
        fs::create_directory(m_katalog);
        testy::ZapiszBajty(m_katalog / "znany", "z");
        ASSERT_EQ(::chmod((m_katalog / "znany").c_str(), 0644), 0);
        ASSERT_EQ(::chmod(m_katalog.c_str(), 0700), 0);
    }

    testy::KatalogTymczasowy m_tymczasowy;
    const fs::path m_katalog = m_tymczasowy / "kopia żółta";
    // The record of what the lists held before.
    const std::string m_rejestr = testy::Utf8(m_tymczasowy / ".udostępnienia");
};

struct PrzypadekUdostepnienia
{
    const char* nazwa;
    std::vector<bool> wywolania; // `zapis` of each call, in turn
    bool tworzy;                 // the server's account may create files afterwards
};

void PrintTo(const PrzypadekUdostepnienia& p, std::ostream* os)
{
    *os << p.nazwa;
}

class UdostepnienieKatalogu : public FolderKopii, public ::testing::WithParamInterface<PrzypadekUdostepnienia>
{
};

TEST_P(UdostepnienieKatalogu, SerwerWchodziTylkoNaCzasKopii)
{
    const PrzypadekUdostepnienia& p = GetParam();
    std::string powod;
    if (!MoznaSprawdzacKonta(powod))
        GTEST_SKIP() << powod;
    const std::string przed = Lista(m_katalog);
    const Proba bezDostepu = SprobujJako(SERWER, m_katalog);
    EXPECT_FALSE(bezDostepu.wchodzi);
    EXPECT_FALSE(bezDostepu.tworzy);

    for (const bool zapis : p.wywolania) {
        std::string opis;
        EXPECT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(m_katalog), zapis, m_rejestr, &opis))
            << opis;
    }
    const Proba serwer = SprobujJako(SERWER, m_katalog);
    EXPECT_TRUE(serwer.wchodzi);
    EXPECT_EQ(serwer.tworzy, p.tworzy);
    const Proba nikt = SprobujJako("nobody", m_katalog);
    EXPECT_FALSE(nikt.wchodzi);
    EXPECT_FALSE(nikt.tworzy);
    // The group and others keep their own (empty) entries; only the mask shows in the mode's group bits.
    const std::string lista = Lista(m_katalog);
    EXPECT_NE(lista.find("group::---"), std::string::npos) << lista;
    EXPECT_NE(lista.find("other::---"), std::string::npos) << lista;

    std::string opis;
    EXPECT_TRUE(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(m_katalog), m_rejestr, &opis)) << opis;
    const Proba poCofnieciu = SprobujJako(SERWER, m_katalog);
    EXPECT_FALSE(poCofnieciu.wchodzi);
    EXPECT_FALSE(poCofnieciu.tworzy);
    EXPECT_EQ(Stan(m_katalog).st_mode & 07777, 0700u);
    EXPECT_TRUE(ListaMinimalna(m_katalog)) << Lista(m_katalog);
    EXPECT_EQ(Lista(m_katalog), przed);
    // Nothing left to take back.
    EXPECT_TRUE(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(m_katalog), m_rejestr, &opis)) << opis;
    EXPECT_EQ(Lista(m_katalog), przed);
}

INSTANTIATE_TEST_SUITE_P(
    Wywolania, UdostepnienieKatalogu,
    ::testing::Values(PrzypadekUdostepnienia{"zapis", {true}, true},
                      PrzypadekUdostepnienia{"tylko_wejscie", {false}, false},
                      PrzypadekUdostepnienia{"zapis_dwa_razy", {true, true}, true},
                      PrzypadekUdostepnienia{"zapis_zmieniony_na_wejscie", {true, false}, false},
                      PrzypadekUdostepnienia{"wejscie_zmienione_na_zapis", {false, true}, true}));

// Entries someone else gave stay, and so does the mask they need.
TEST_F(FolderKopii, InneWpisyListyZostaja)
{
    if (!::getpwnam(SERWER))
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    acl_t wlasna = ::acl_from_text("u::rwx,g::---,o::---,u:65534:r-x,m::r-x");
    ASSERT_NE(wlasna, nullptr);
    ASSERT_EQ(::acl_set_file(m_katalog.c_str(), ACL_TYPE_ACCESS, wlasna), 0) << std::strerror(errno);
    ::acl_free(wlasna);
    const std::string przed = Lista(m_katalog);

    std::string opis;
    ASSERT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(m_katalog), true, m_rejestr, &opis))
        << opis;
    const std::string udostepniona = Lista(m_katalog);
    EXPECT_NE(udostepniona.find("user:65534:r-x"), std::string::npos) << udostepniona;
    EXPECT_NE(udostepniona.find("mask::rwx"), std::string::npos) << udostepniona;

    ASSERT_TRUE(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(m_katalog), m_rejestr, &opis)) << opis;
    EXPECT_EQ(Lista(m_katalog), przed);
}

// The rights of the server user's entry in the folder's list ("r-x"), "-" when it has none; and
// those of the mask.
std::string PrawaWpisu(const fs::path& katalog, acl_tag_t rodzaj)
{
    const passwd* serwer = ::getpwnam(SERWER);
    acl_t acl = ::acl_get_file(katalog.c_str(), ACL_TYPE_ACCESS);
    std::string wynik = "-";
    acl_entry_t wpis = nullptr;
    for (int jest = acl ? ::acl_get_entry(acl, ACL_FIRST_ENTRY, &wpis) : 0; jest == 1;
         jest = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &wpis)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        ::acl_get_tag_type(wpis, &tag);
        if (tag != rodzaj)
            continue;
        if (rodzaj == ACL_USER) {
            void* kto = ::acl_get_qualifier(wpis);
            const bool serwera = kto && serwer && *static_cast<uid_t*>(kto) == serwer->pw_uid;
            ::acl_free(kto);
            if (!serwera)
                continue;
        }
        acl_permset_t prawa = nullptr;
        ::acl_get_permset(wpis, &prawa);
        wynik = std::string(::acl_get_perm(prawa, ACL_READ) == 1 ? "r" : "-") +
                (::acl_get_perm(prawa, ACL_WRITE) == 1 ? "w" : "-") +
                (::acl_get_perm(prawa, ACL_EXECUTE) == 1 ? "x" : "-");
    }
    ::acl_free(acl);
    return wynik;
}

// Runs `krok` in a child process that is then killed (SIGKILL), as a job is killed during a backup.
void WProcesieZabitym(const std::function<void()>& krok)
{
    const pid_t dziecko = ::fork();
    if (dziecko == 0) {
        krok();
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int stan = 0;
    ASSERT_EQ(::waitpid(dziecko, &stan, 0), dziecko);
    ASSERT_TRUE(WIFSIGNALED(stan) && WTERMSIG(stan) == SIGKILL) << stan;
}

// An administrator's own list for the server's account, and whether the folder is to be written in.
struct PrzypadekWpisuAdministratora
{
    const char* nazwa;
    const char* lista; // set before the job ("firebird" stands for the server's user)
    bool zapis;
    const char* wTrakcie; // the server's entry while it has access
    const char* maskaWTrakcie;
};

void PrintTo(const PrzypadekWpisuAdministratora& p, std::ostream* os)
{
    *os << p.nazwa;
}

class WpisAdministratora
    : public FolderKopii,
      public ::testing::WithParamInterface<std::tuple<PrzypadekWpisuAdministratora, bool>>
{
};

// The list as the administrator left it comes back exactly: after the job takes its access back, and
// after a job killed before it could, when the next one cleans up.
TEST_P(WpisAdministratora, ZostajeJakBylPoZadaniuIPoZabitymZadaniu)
{
    const auto& [p, zabity] = GetParam();
    if (!::getpwnam(SERWER))
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    acl_t wlasna = ::acl_from_text(p.lista);
    ASSERT_NE(wlasna, nullptr) << p.lista;
    ASSERT_EQ(::acl_set_file(m_katalog.c_str(), ACL_TYPE_ACCESS, wlasna), 0) << std::strerror(errno);
    ::acl_free(wlasna);
    const std::string przed = Lista(m_katalog);
    const mode_t trybPrzed = Stan(m_katalog).st_mode;
    const std::string wpisPrzed = PrawaWpisu(m_katalog, ACL_USER);
    const bool zmiana = wpisPrzed != p.wTrakcie || PrawaWpisu(m_katalog, ACL_MASK) != p.maskaWTrakcie;

    const auto udostepnij = [&] {
        std::string opis;
        EXPECT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(m_katalog), p.zapis, m_rejestr, &opis))
            << opis;
        EXPECT_EQ(PrawaWpisu(m_katalog, ACL_USER), p.wTrakcie) << Lista(m_katalog);
        EXPECT_EQ(PrawaWpisu(m_katalog, ACL_MASK), p.maskaWTrakcie) << Lista(m_katalog);
    };
    if (!zabity) {
        udostepnij();
        std::string opis;
        EXPECT_TRUE(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(m_katalog), m_rejestr, &opis)) << opis;
    } else {
        WProcesieZabitym(udostepnij);
        EXPECT_EQ(PrawaWpisu(m_katalog, ACL_USER), p.wTrakcie) << Lista(m_katalog);
        const std::vector<platforma::PozostaleUdostepnienie> posprzatane =
            platforma::PosprzatajUdostepnienia(m_rejestr);
        if (zmiana) {
            ASSERT_EQ(posprzatane.size(), 1u);
            EXPECT_TRUE(posprzatane[0].udane) << posprzatane[0].opis;
            EXPECT_EQ(posprzatane[0].katalog, testy::Utf8(m_katalog));
            EXPECT_EQ(posprzatane[0].zastany, std::string("user:firebird:") + p.wTrakcie);
            EXPECT_EQ(posprzatane[0].przywrocony, wpisPrzed == "-" ? "" : "user:firebird:" + wpisPrzed);
        } else {
            EXPECT_TRUE(posprzatane.empty());
        }
        // Nothing is left to put back.
        EXPECT_TRUE(platforma::PosprzatajUdostepnienia(m_rejestr).empty());
    }
    EXPECT_EQ(Lista(m_katalog), przed);
    EXPECT_EQ(Stan(m_katalog).st_mode, trybPrzed);
    EXPECT_FALSE(fs::exists(fs::symlink_status(testy::Sciezka(m_rejestr))));
}

INSTANTIATE_TEST_SUITE_P(
    Listy, WpisAdministratora,
    ::testing::Combine(
        ::testing::Values(
            PrzypadekWpisuAdministratora{"bez_wpisu_wejscie", "u::rwx,g::---,o::---", false, "--x", "--x"},
            PrzypadekWpisuAdministratora{"bez_wpisu_zapis", "u::rwx,g::r-x,o::---", true, "rwx", "rwx"},
            PrzypadekWpisuAdministratora{"wpis_rx_wejscie", "u::rwx,g::---,o::---,u:firebird:r-x,m::r-x",
                                         false, "r-x", "r-x"},
            PrzypadekWpisuAdministratora{"wpis_rx_zapis", "u::rwx,g::---,o::---,u:firebird:r-x,m::r-x", true,
                                         "rwx", "rwx"},
            PrzypadekWpisuAdministratora{"wpis_r_wejscie", "u::rwx,g::---,o::---,u:firebird:r--,m::r--",
                                         false, "r-x", "r-x"},
            PrzypadekWpisuAdministratora{"maska_wezsza_niz_wpis",
                                         "u::rwx,g::r--,o::---,u:firebird:rw-,m::r--", false, "rwx", "r-x"},
            PrzypadekWpisuAdministratora{"inna_grupa_nazwana", "u::rwx,g::---,o::---,g:nogroup:r--,m::r--",
                                         true, "rwx", "rwx"}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).nazwa) +
               (std::get<1>(info.param) ? "_zabity" : "_zadanie");
    });

// A job killed while the server has access to its copy, stamp and archive folders: the next one, run
// by the same user (an ordinary one when the tests run as root), takes every entry back and names it.
TEST(PosprzatanieUdostepnien, PoZabitymZadaniuWszystkieFolderyJakPrzed)
{
    if (!::getpwnam(SERWER))
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    const bool jakoNikt = ::geteuid() == 0;
    testy::KatalogTymczasowy tymczasowy;
    ASSERT_EQ(::chmod(tymczasowy.sciezka().c_str(), 0755), 0);
    const fs::path archiwum = tymczasowy / "archiwum łąk";
    const fs::path stempel = archiwum / "2024.05.06_07.08.09";
    const fs::path kopia = stempel / "LI";
    for (const fs::path& katalog : {archiwum, stempel, kopia}) {
        fs::create_directory(katalog);
        ASSERT_EQ(::chmod(katalog.c_str(), 0700), 0);
        if (jakoNikt) {
            ASSERT_EQ(::chown(katalog.c_str(), testy::NIKT, testy::NIKT), 0);
        }
    }
    const std::string rejestr = testy::Utf8(archiwum / ".udostępnienia");

    const std::string zadanie = testy::WProcesieDziecka(jakoNikt, [&] {
        WProcesieZabitym([&] {
            for (const auto& [katalog, zapis] : {std::pair{archiwum, false}, {stempel, false}, {kopia, true}})
                if (!platforma::UdostepnijKatalogSerwerowi(testy::Utf8(katalog), zapis, rejestr))
                    ::_exit(1);
        });
        return std::string("zabite");
    });
    ASSERT_EQ(zadanie, "zabite");
    EXPECT_EQ(PrawaWpisu(kopia, ACL_USER), "rwx");
    EXPECT_EQ(PrawaWpisu(archiwum, ACL_USER), "--x");
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(rejestr.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::string posprzatane = testy::WProcesieDziecka(jakoNikt, [&] {
        std::string tekst;
        for (const platforma::PozostaleUdostepnienie& p : platforma::PosprzatajUdostepnienia(rejestr))
            tekst +=
                p.katalog + " " + p.zastany + " [" + p.przywrocony + "] " + (p.udane ? "" : p.opis) + "\n";
        return tekst;
    });
    EXPECT_EQ(posprzatane, testy::Utf8(archiwum) + " user:firebird:--x [] \n" + testy::Utf8(stempel) +
                               " user:firebird:--x [] \n" + testy::Utf8(kopia) + " user:firebird:rwx [] \n");
    for (const fs::path& katalog : {archiwum, stempel, kopia}) {
        EXPECT_TRUE(ListaMinimalna(katalog)) << Lista(katalog);
        EXPECT_EQ(Stan(katalog).st_mode & 07777, 0700u);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(testy::Sciezka(rejestr))));
}

// A record that is damaged or not a plain file of this user's own does not make the cleanup change
// anything it does not name; folders that are gone leave the record silently.
struct PrzypadekRejestru
{
    const char* nazwa;
    const char* tresc; // the record ("@" stands for the folder's path, "U" for the server's user id);
                       // nullptr: a link to a file that names the folder
    bool udane;        // the cleanup reports no failure
    bool zmiana;       // the folder's entry is taken back
};

void PrintTo(const PrzypadekRejestru& p, std::ostream* os)
{
    *os << p.nazwa;
}

class RejestrUdostepnien : public FolderKopii, public ::testing::WithParamInterface<PrzypadekRejestru>
{
};

TEST_P(RejestrUdostepnien, PosprzatanieNieWychodziPozaZapis)
{
    const PrzypadekRejestru& p = GetParam();
    const passwd* serwer = ::getpwnam(SERWER);
    if (!serwer)
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    const std::string przed = Lista(m_katalog);
    std::string opis;
    ASSERT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(m_katalog), true, m_rejestr, &opis))
        << opis;
    const std::string udostepniona = Lista(m_katalog);
    const fs::path rejestr = testy::Sciezka(m_rejestr);
    fs::remove(rejestr);
    if (p.tresc) {
        std::string tresc = p.tresc;
        for (std::size_t i; (i = tresc.find('U')) != std::string::npos;)
            tresc.replace(i, 1, std::to_string(serwer->pw_uid));
        for (std::size_t i; (i = tresc.find('@')) != std::string::npos;)
            tresc.replace(i, 1, testy::Utf8(m_katalog));
        testy::ZapiszBajty(rejestr, tresc);
        ASSERT_EQ(::chmod(rejestr.c_str(), 0600), 0);
    } else {
        testy::ZapiszBajty(m_tymczasowy / "cel",
                           std::to_string(serwer->pw_uid) + " - - " + testy::Utf8(m_katalog) + "\n");
        fs::create_symlink(m_tymczasowy / "cel", rejestr);
    }

    const std::vector<platforma::PozostaleUdostepnienie> wynik =
        platforma::PosprzatajUdostepnienia(m_rejestr);
    bool udane = true;
    for (const auto& w : wynik)
        udane = udane && w.udane;
    EXPECT_EQ(udane, p.udane);
    EXPECT_EQ(Lista(m_katalog), p.zmiana ? przed : udostepniona);
    EXPECT_EQ(fs::is_symlink(rejestr), !p.tresc);
}

INSTANTIATE_TEST_SUITE_P(
    Zapisy, RejestrUdostepnien,
    ::testing::Values(
        PrzypadekRejestru{"smieci", "x\n\n\\\nU rwx\nU - - wzgledna\nU abc - @\nU - - @\\q\n", true, false},
        PrzypadekRejestru{"dobry_wiersz_wsrod_zlych", "naglowek\nU -\nU - - @\n\xff\xfe\n", true, true},
        PrzypadekRejestru{"folderu_nie_ma", "U - - /nie ma takiego folderu\nU - - @\n", true, true},
        PrzypadekRejestru{"dowiazanie", nullptr, false, false}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// What is not a folder of this process is refused, and left as it was.
struct PrzypadekOdmowy
{
    const char* nazwa;
    const char* sciezka; // under the temporary folder
    bool cofniecieUdane; // taking back from it is true (nothing to take back)
};

void PrintTo(const PrzypadekOdmowy& p, std::ostream* os)
{
    *os << p.nazwa;
}

class OdmowaUdostepnienia : public FolderKopii, public ::testing::WithParamInterface<PrzypadekOdmowy>
{
protected:
    void SetUp() override
    {
        FolderKopii::SetUp();
        fs::create_directory_symlink(m_katalog, m_tymczasowy / "dowiązanie");
        testy::ZapiszBajty(m_tymczasowy / "plik", "p");
        fs::create_directory(m_tymczasowy / "cudzy");
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown((m_tymczasowy / "cudzy").c_str(), testy::NIKT, testy::NIKT), 0);
        }
    }
};

TEST_P(OdmowaUdostepnienia, BezZmian)
{
    const PrzypadekOdmowy& p = GetParam();
    if (!::getpwnam(SERWER))
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    if (std::string(p.nazwa) == "cudzy_folder" && ::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    const fs::path sciezka = m_tymczasowy / p.sciezka;
    const std::string przed = Lista(m_katalog);

    for (const bool zapis : {true, false}) {
        std::string opis;
        EXPECT_FALSE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(sciezka), zapis, m_rejestr, &opis));
        EXPECT_FALSE(opis.empty());
    }
    std::string opis;
    EXPECT_EQ(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(sciezka), m_rejestr, &opis),
              p.cofniecieUdane)
        << opis;
    EXPECT_EQ(opis.empty(), p.cofniecieUdane) << opis;
    EXPECT_EQ(Lista(m_katalog), przed);
    if (fs::is_directory(fs::symlink_status(sciezka))) {
        EXPECT_TRUE(ListaMinimalna(sciezka)) << Lista(sciezka);
    }
}

INSTANTIATE_TEST_SUITE_P(Sciezki, OdmowaUdostepnienia,
                         ::testing::Values(PrzypadekOdmowy{"dowiazanie", "dowiązanie", false},
                                           PrzypadekOdmowy{"dowiazanie_z_ukosnikiem", "dowiązanie/", false},
                                           PrzypadekOdmowy{"plik", "plik", false},
                                           PrzypadekOdmowy{"brak", "nie ma", false},
                                           PrzypadekOdmowy{"cudzy_folder", "cudzy", true}));

// A file written by the server's account (or anyone else) becomes this process's own, 0600, with the
// same content.
class PrzejecieKopii : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chmod(m_tymczasowy.sciezka().c_str(), 0755), 0);
        fs::create_directory(m_katalog);
        std::string bajty;
        // More than the copy's buffer, with every byte value.
        for (std::size_t i = 0; i < (std::size_t(3) << 20) + 17; ++i)
            bajty.push_back(char((i * 7919u) >> 3));
        m_zawartosc = bajty;
        testy::ZapiszBajty(m_plik, m_zawartosc);
        ASSERT_EQ(::chmod(m_plik.c_str(), 0644), 0);
    }

    // The folder holds the file only (no copy left behind).
    std::vector<std::string> zawartosc() const
    {
        std::vector<std::string> nazwy;
        for (const auto& wpis : fs::directory_iterator(m_katalog))
            nazwy.push_back(testy::Utf8(wpis.path().filename()));
        return nazwy;
    }

    testy::KatalogTymczasowy m_tymczasowy;
    const fs::path m_katalog = m_tymczasowy / "kopia";
    const fs::path m_plik = m_katalog / "Baza łąk.GDK.tmp";
    std::string m_zawartosc;
};

TEST_F(PrzejecieKopii, WlasnyPlikTylkoDlaWlasciciela)
{
    const ino_t przed = Stan(m_plik).st_ino;
    std::string opis;
    EXPECT_TRUE(platforma::PrzejmijPlik(testy::Utf8(m_plik), &opis)) << opis;
    const struct stat st = Stan(m_plik);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_ino, przed);
    EXPECT_EQ(testy::CzytajBajty(m_plik), m_zawartosc);
}

TEST_F(PrzejecieKopii, RootPrzejmujePlikSerwera)
{
    const passwd* serwer = ::getpwnam(SERWER);
    if (!serwer)
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to the firebird user needs root";
    ASSERT_EQ(::chown(m_plik.c_str(), serwer->pw_uid, serwer->pw_gid), 0);
    const ino_t przed = Stan(m_plik).st_ino;

    std::string opis;
    EXPECT_TRUE(platforma::PrzejmijPlik(testy::Utf8(m_plik), &opis)) << opis;
    const struct stat st = Stan(m_plik);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, ::getegid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_ino, przed);
    EXPECT_EQ(testy::CzytajBajty(m_plik), m_zawartosc);
}

// Run by an ordinary user ("nobody", who owns the folder) on a file of the server's account: the
// content is copied into a file of its own. A copy that cannot be made leaves the file as it was.
struct PrzypadekKopii
{
    const char* nazwa;
    unsigned prawaPliku;
    rlim_t limitRozmiaru; // the largest file the user may write (RLIM_INFINITY: no limit)
    bool udane;
};

void PrintTo(const PrzypadekKopii& p, std::ostream* os)
{
    *os << p.nazwa;
}

class PrzejecieKopiaZwyklegoUzytkownika : public PrzejecieKopii,
                                          public ::testing::WithParamInterface<PrzypadekKopii>
{
};

TEST_P(PrzejecieKopiaZwyklegoUzytkownika, KopiaAlboNicSieNieZmienia)
{
    const PrzypadekKopii& p = GetParam();
    std::string powod;
    if (!MoznaSprawdzacKonta(powod))
        GTEST_SKIP() << powod;
    const passwd* serwer = ::getpwnam(SERWER);
    ASSERT_EQ(::chown(m_plik.c_str(), serwer->pw_uid, serwer->pw_gid), 0);
    ASSERT_EQ(::chmod(m_plik.c_str(), p.prawaPliku), 0);
    ASSERT_EQ(::chown(m_katalog.c_str(), testy::NIKT, testy::NIKT), 0);
    ASSERT_EQ(::chmod(m_katalog.c_str(), 0700), 0);
    const struct stat przed = Stan(m_plik);

    const std::string wynik = testy::WProcesieDzieckaJako("nobody", [&] {
        // A full disk: writing past the limit fails (instead of ending the process).
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{p.limitRozmiaru, p.limitRozmiaru};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("setrlimit");
        std::string opis;
        return platforma::PrzejmijPlik(testy::Utf8(m_plik), &opis) ? std::string("tak") : "nie: " + opis;
    });

    const struct stat st = Stan(m_plik);
    if (p.udane) {
        EXPECT_EQ(wynik, "tak");
        EXPECT_EQ(st.st_uid, testy::NIKT);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    } else {
        EXPECT_EQ(wynik.rfind("nie: ", 0), 0u) << wynik;
        EXPECT_GT(wynik.size(), 5u);
        EXPECT_EQ(st.st_uid, przed.st_uid);
        EXPECT_EQ(st.st_ino, przed.st_ino);
        EXPECT_EQ(st.st_mode, przed.st_mode);
    }
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(testy::CzytajBajty(m_plik), m_zawartosc);
    EXPECT_EQ(zawartosc(), std::vector<std::string>{"Baza łąk.GDK.tmp"});
}

INSTANTIATE_TEST_SUITE_P(Pliki, PrzejecieKopiaZwyklegoUzytkownika,
                         ::testing::Values(PrzypadekKopii{"kopia", 0644, RLIM_INFINITY, true},
                                           PrzypadekKopii{"pelny_dysk", 0644, rlim_t(1) << 20, false},
                                           PrzypadekKopii{"nieczytelny", 0600, RLIM_INFINITY, false}));

TEST_F(PrzejecieKopii, DowiazanieIFolderOdrzucone)
{
    const fs::path dowiazanie = m_katalog / "dowiązanie.GDK.tmp";
    fs::create_symlink(m_plik, dowiazanie);
    const fs::path folder = m_katalog / "folder.GDK.tmp";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path kolejka = m_katalog / "kolejka.GDK.tmp";
    ASSERT_EQ(::mkfifo(kolejka.c_str(), 0644), 0);

    for (const fs::path& sciezka : {dowiazanie, folder, kolejka, m_katalog / "nie ma.GDK.tmp"}) {
        std::string opis;
        EXPECT_FALSE(platforma::PrzejmijPlik(testy::Utf8(sciezka), &opis)) << sciezka;
        EXPECT_FALSE(opis.empty()) << sciezka;
    }
    EXPECT_EQ(Stan(m_plik).st_mode & 07777, 0644u);
    EXPECT_EQ(Stan(folder).st_mode & 07777, 0755u);
    EXPECT_EQ(Stan(kolejka).st_mode & 07777, 0644u);
    EXPECT_TRUE(fs::is_symlink(dowiazanie));
}

// Runs a program by its path with the arguments, with `srodowisko` ("NAZWA=wartosc") added to this
// process's environment; its exit code, or -1.
int Uruchom(const std::vector<std::string>& argumenty, const std::vector<std::string>& srodowisko)
{
    const pid_t dziecko = ::fork();
    if (dziecko == 0) {
        for (const std::string& zmienna : srodowisko)
            ::putenv(const_cast<char*>(zmienna.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : argumenty)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int stan = 0;
    if (dziecko < 0 || ::waitpid(dziecko, &stan, 0) != dziecko || !WIFEXITED(stan))
        return -1;
    return WEXITSTATUS(stan);
}

// The server's own backup service writes into a copy folder of this process once it is let in, and
// the file then becomes this process's own.
TEST(KopiaPrzezSerwer, GbakSerweraPiszeDoUdostepnionegoFolderu)
{
    if (!::getpwnam(SERWER))
        GTEST_SKIP() << "no firebird user: the Firebird server is not installed";
    const std::vector<std::string> dane{"ISC_USER=SYSDBA", "ISC_PASSWORD=budzikowy"};
    testy::KatalogTymczasowy tymczasowy;
    ASSERT_EQ(::chmod(tymczasowy.sciezka().c_str(), 0755), 0);
    const fs::path bazy = tymczasowy / "bazy";
    const std::string rejestr = testy::Utf8(tymczasowy / ".udostępnienia");
    const fs::path stempel = tymczasowy / "2024-05-06 07-08";
    const fs::path kopia = stempel / "Program";
    for (const fs::path& katalog : {bazy, stempel, kopia}) {
        fs::create_directory(katalog);
        ASSERT_EQ(::chmod(katalog.c_str(), 0700), 0);
    }
    std::string opis;
    ASSERT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(bazy), true, rejestr, &opis)) << opis;
    const fs::path baza = bazy / "baza.fdb";
    const fs::path skrypt = tymczasowy / "baza.sql";
    testy::ZapiszBajty(skrypt, "CREATE DATABASE 'localhost:" + baza.string() +
                                   "';\nCREATE TABLE T (A INTEGER);\nINSERT INTO T VALUES (7);\nCOMMIT;\n");
    ASSERT_EQ(Uruchom({"/usr/bin/isql-fb", "-q", "-i", skrypt.string()}, dane), 0)
        << "the database could not be created on the server (is it running? scripts/firebird-server.sh "
           "start)";

    const fs::path plik = kopia / "x.GDK.tmp";
    const std::vector<std::string> gbak{"/usr/bin/gbak",         "-b",          "-se",
                                        "localhost:service_mgr", baza.string(), plik.string()};
    // Without the entries the server cannot open the backup file.
    EXPECT_NE(Uruchom(gbak, dane), 0);
    EXPECT_FALSE(fs::exists(plik));

    ASSERT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(stempel), false, rejestr, &opis)) << opis;
    ASSERT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(kopia), true, rejestr, &opis)) << opis;
    ASSERT_EQ(Uruchom(gbak, dane), 0);
    const struct stat serwera = Stan(plik);
    EXPECT_EQ(serwera.st_uid, ::getpwnam(SERWER)->pw_uid);
    const std::string bajty = testy::CzytajBajty(plik);
    EXPECT_GT(bajty.size(), 1000u);

    EXPECT_TRUE(platforma::PrzejmijPlik(testy::Utf8(plik), &opis)) << opis;
    const struct stat nasz = Stan(plik);
    EXPECT_EQ(nasz.st_uid, ::geteuid());
    EXPECT_EQ(nasz.st_mode & 07777, 0600u);
    EXPECT_EQ(testy::CzytajBajty(plik), bajty);

    for (const fs::path& katalog : {kopia, stempel}) {
        EXPECT_TRUE(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(katalog), rejestr, &opis)) << opis;
        EXPECT_EQ(Stan(katalog).st_mode & 07777, 0700u);
        EXPECT_TRUE(ListaMinimalna(katalog)) << Lista(katalog);
    }
}

#else

// The service has the system's rights: nothing to give and nothing to take over.
TEST(DostepSerweraDoKopii, NicSieNieZmienia)
{
    testy::KatalogTymczasowy katalog;
    const fs::path kopia = katalog / "kopia żółta";
    fs::create_directory(kopia);
    const std::string rejestr = testy::Utf8(katalog / ".udostępnienia");
    const fs::path plik = kopia / "x.GDK.tmp";
    testy::ZapiszBajty(plik, "kopia");

    std::string opis;
    EXPECT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(kopia), true, rejestr, &opis));
    EXPECT_TRUE(platforma::UdostepnijKatalogSerwerowi(testy::Utf8(katalog.sciezka()), false, rejestr, &opis));
    EXPECT_TRUE(platforma::PrzejmijPlik(testy::Utf8(plik), &opis));
    EXPECT_TRUE(platforma::CofnijUdostepnienieKatalogu(testy::Utf8(kopia), rejestr, &opis));
    EXPECT_TRUE(platforma::PosprzatajUdostepnienia(rejestr).empty());
    EXPECT_FALSE(fs::exists(testy::Sciezka(rejestr)));
    EXPECT_TRUE(opis.empty());
    EXPECT_TRUE(fs::is_directory(kopia));
    EXPECT_EQ(testy::CzytajBajty(plik), "kopia");
}

#endif

} // namespace

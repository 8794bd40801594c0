// The folder lock between processes: the test program starts itself as the second process (the disabled
// test below), which holds the lock until told to stop, is killed while it holds it, leaves a child of
// its own running, or finds the lock of this process taken.
#include "platform/BlokadaKatalogu.h"

#include "platform/Polecenie.h"

#include "DrugiProces.h"
#include "WsparcieTestow.h"

#include <cstdlib>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zapasnik::platforma {
namespace {

using namespace std::chrono_literals;

const char* const ZMIENNA_KATALOGU = "ZAPASNIK_TEST_BLOKADY_KATALOGU";
const char* const ZMIENNA_TRYBU = "ZAPASNIK_TEST_BLOKADY_KATALOGU_TRYB";

long IdTegoProcesu()
{
#ifdef _WIN32
    return long(GetCurrentProcessId());
#else
    return long(::getpid());
#endif
}

// Starts `program argument` as a child that inherits everything this process lets a child inherit (the
// way a careless runner would start it), and leaves it running.
bool UruchomDziedziczacy(const testy::fs::path& program, const testy::fs::path& argument)
{
#ifdef _WIN32
    std::wstring linia = L"\"" + program.wstring() + L"\" \"" + argument.wstring() + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION proces{};
    if (!CreateProcessW(nullptr, linia.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &proces))
        return false;
    CloseHandle(proces.hThread);
    CloseHandle(proces.hProcess);
    return true;
#else
    std::string p = program.string();
    std::string a = argument.string();
    char* argumenty[] = {p.data(), a.data(), nullptr};
    // Its output goes nowhere: a closed pipe would end it at its first write.
    posix_spawn_file_actions_t akcje;
    ::posix_spawn_file_actions_init(&akcje);
    ::posix_spawn_file_actions_addopen(&akcje, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&akcje, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const bool uruchomiony = ::posix_spawn(&pid, p.c_str(), &akcje, nullptr, argumenty, environ) == 0;
    ::posix_spawn_file_actions_destroy(&akcje);
    return uruchomiony;
#endif
}

// Run only in the second process, started by the tests below.
TEST(BlokadaKataloguDrugiProces, DISABLED_Trzyma)
{
    const std::string katalog = testy::Zmienna(ZMIENNA_KATALOGU);
    if (katalog.empty())
        GTEST_SKIP();
    const testy::fs::path folder = testy::Sciezka(katalog);
    const std::string tryb = testy::Zmienna(ZMIENNA_TRYBU);
    // Never destroyed: the lock goes with the process.
    auto* blokada = new BlokadaKatalogu(testy::Utf8(folder / "archiwum"));
    if (tryb == "sprawdz") {
        // The first process holds it: neither an attempt nor a wait gets it, and a stop request ends
        // a wait with no limit.
        EXPECT_EQ(blokada->sprobuj(), WynikBlokady::Zajeta);
        EXPECT_EQ(blokada->czekaj(300ms, {}), WynikBlokady::Zajeta);
        EXPECT_EQ(blokada->czekaj(0ms, {}), WynikBlokady::Zajeta);
        int pytania = 0;
        EXPECT_EQ(blokada->czekaj(std::nullopt, [&] { return ++pytania > 3; }), WynikBlokady::Przerwana);
        EXPECT_FALSE(blokada->wzieta());
        return;
    }
    ASSERT_EQ(blokada->sprobuj(), WynikBlokady::Wzieta);
    if (tryb == "dziecko") {
        ASSERT_TRUE(UruchomDziedziczacy(testy::SciezkaDziecka("dziecko_bez_konca"), folder / "pid_dziecka"));
        ASSERT_TRUE(testy::CzekajNa([&] { return testy::fs::exists(folder / "pid_dziecka"); }));
        std::_Exit(0); // as a crash ends it: nothing is released by this process itself
    }
    testy::ZapiszBajty(folder / "pid", std::to_string(IdTegoProcesu()));
    testy::ZapiszBajty(folder / "gotowe", "");
    EXPECT_TRUE(testy::CzekajNa([&] { return testy::fs::exists(folder / "stop"); }, 60s));
}

class BlokadaKataloguTest : public ::testing::Test
{
protected:
    BlokadaKataloguTest()
    {
        testy::fs::create_directory(katalog / "archiwum");
        testy::UstawZmienna(ZMIENNA_KATALOGU, testy::Utf8(katalog.sciezka()));
    }
    ~BlokadaKataloguTest() override
    {
        testy::UstawZmienna(ZMIENNA_KATALOGU, "");
        testy::UstawZmienna(ZMIENNA_TRYBU, "");
    }

    std::string archiwum() const { return testy::Utf8(katalog / "archiwum"); }

    // Starts this test program as the second process; `wTrakcie` runs while it holds the lock.
    int uruchomDrugiProces(const std::string& tryb, std::function<void()> wTrakcie = {})
    {
        testy::UstawZmienna(ZMIENNA_TRYBU, tryb);
        return testy::UruchomDrugiProces(katalog.sciezka(), "BlokadaKataloguDrugiProces.DISABLED_Trzyma",
                                         std::move(wTrakcie), wyjscie);
    }

    testy::KatalogTymczasowy katalog;
    std::string wyjscie;
};

TEST_F(BlokadaKataloguTest, DrugiProcesNieBierzeBlokadyTegoProcesuICzekaDoLimituLubPrzerwania)
{
    BlokadaKatalogu blokada(archiwum());
    ASSERT_EQ(blokada.sprobuj(), WynikBlokady::Wzieta);
    EXPECT_EQ(uruchomDrugiProces("sprawdz"), 0) << wyjscie;
    EXPECT_TRUE(blokada.wzieta());
}

TEST_F(BlokadaKataloguTest, BlokadaDrugiegoProcesuJestWylacznaDoJegoKonca)
{
    BlokadaKatalogu blokada(archiwum());
    EXPECT_EQ(uruchomDrugiProces("trzymaj",
                                 [&] {
                                     EXPECT_EQ(blokada.sprobuj(), WynikBlokady::Zajeta);
                                     EXPECT_EQ(blokada.czekaj(200ms, {}), WynikBlokady::Zajeta);
                                 }),
              0)
        << wyjscie;
    EXPECT_EQ(blokada.sprobuj(), WynikBlokady::Wzieta);
}

TEST_F(BlokadaKataloguTest, ZabityProcesNieTrzymaBlokady)
{
    BlokadaKatalogu blokada(archiwum());
    uruchomDrugiProces("porzuc", [&] {
        EXPECT_EQ(blokada.sprobuj(), WynikBlokady::Zajeta);
        // Killed outright (SIGKILL, TerminateProcess): it releases nothing itself.
        testy::ZakonczProces(std::stol(testy::CzytajBajty(katalog / "pid")));
    });
    // The one waiting gets it once the system has cleaned up after the dead holder.
    EXPECT_EQ(blokada.czekaj(20s, {}), WynikBlokady::Wzieta);
}

TEST_F(BlokadaKataloguTest, DzieckoTrzymajacegoNieTrzymaBlokadyPoJegoKoncu)
{
    EXPECT_EQ(uruchomDrugiProces("dziecko"), 0) << wyjscie;
    ASSERT_TRUE(testy::fs::exists(katalog / "pid_dziecka"));
    const long dziecko = std::stol(testy::CzytajBajty(katalog / "pid_dziecka"));
    EXPECT_TRUE(testy::CzyProcesDziala(dziecko));
    BlokadaKatalogu blokada(archiwum());
    // Free at once, while the child still runs.
    EXPECT_EQ(blokada.sprobuj(), WynikBlokady::Wzieta);
    EXPECT_TRUE(testy::CzyProcesDziala(dziecko));
    testy::ZakonczProces(dziecko);
}

TEST_F(BlokadaKataloguTest, DwaObiektyJednegoProcesuWykluczajaSie)
{
    BlokadaKatalogu pierwsza(archiwum());
    BlokadaKatalogu druga(archiwum() + "/");
    ASSERT_EQ(pierwsza.sprobuj(), WynikBlokady::Wzieta);
    EXPECT_EQ(pierwsza.sprobuj(), WynikBlokady::Wzieta); // held already
    EXPECT_EQ(druga.sprobuj(), WynikBlokady::Zajeta);
    EXPECT_FALSE(druga.wzieta());
    pierwsza.zwolnij();
    EXPECT_FALSE(pierwsza.wzieta());
    EXPECT_EQ(druga.sprobuj(), WynikBlokady::Wzieta);
    EXPECT_EQ(pierwsza.czekaj(0ms, {}), WynikBlokady::Zajeta);
}

TEST_F(BlokadaKataloguTest, InnyFolderToInnaBlokada)
{
    testy::fs::create_directory(katalog / "drugie");
    BlokadaKatalogu pierwsza(archiwum());
    BlokadaKatalogu druga(testy::Utf8(katalog / "drugie"));
    ASSERT_EQ(pierwsza.sprobuj(), WynikBlokady::Wzieta);
    EXPECT_EQ(druga.sprobuj(), WynikBlokady::Wzieta);
}

// The lock file stays in the folder after the release (a file left behind blocks nothing) and holds
// nothing; on Linux it is its owner's only.
TEST_F(BlokadaKataloguTest, PlikBlokadyZostajeWFolderze)
{
    {
        BlokadaKatalogu blokada(archiwum());
        ASSERT_EQ(blokada.sprobuj(), WynikBlokady::Wzieta);
        EXPECT_EQ(testy::Sciezka(blokada.plik()), katalog / "archiwum" / NAZWA_PLIKU_BLOKADY);
    }
    const auto plik = katalog / "archiwum" / NAZWA_PLIKU_BLOKADY;
    ASSERT_TRUE(testy::fs::is_regular_file(plik));
    EXPECT_EQ(testy::fs::file_size(plik), 0u);
#ifndef _WIN32
    struct stat st
    {
    };
    ASSERT_EQ(::stat(plik.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // One made open to others by someone else's hand becomes the owner's only again.
    ASSERT_EQ(::chmod(plik.c_str(), 0666), 0);
    BlokadaKatalogu blokada(archiwum());
    ASSERT_EQ(blokada.sprobuj(), WynikBlokady::Wzieta);
    ASSERT_EQ(::stat(plik.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
#endif
}

// Anything but a regular file in the lock file's place is refused, with the reason, and left as it is.
TEST_F(BlokadaKataloguTest, FolderWMiejscuPlikuAlboBrakFolderuToBlad)
{
    testy::fs::create_directory(katalog / "archiwum" / NAZWA_PLIKU_BLOKADY);
    std::string opis;
    BlokadaKatalogu blokada(archiwum());
    EXPECT_EQ(blokada.sprobuj(&opis), WynikBlokady::Blad);
    EXPECT_NE(opis.find(NAZWA_PLIKU_BLOKADY), std::string::npos) << opis;
    EXPECT_TRUE(testy::fs::is_directory(katalog / "archiwum" / NAZWA_PLIKU_BLOKADY));
    // A failure is said at once, not waited on.
    opis.clear();
    EXPECT_EQ(blokada.czekaj(std::nullopt, {}, &opis), WynikBlokady::Blad);
    EXPECT_FALSE(opis.empty());

    opis.clear();
    BlokadaKatalogu bezFolderu(testy::Utf8(katalog / "nie-ma"));
    EXPECT_EQ(bezFolderu.sprobuj(&opis), WynikBlokady::Blad);
    EXPECT_FALSE(opis.empty());
    EXPECT_FALSE(testy::fs::exists(katalog / "nie-ma"));
}

#ifndef _WIN32
TEST_F(BlokadaKataloguTest, LaczeWMiejscuPlikuNieJestSledzone)
{
    const auto cel = katalog / "cudzy";
    testy::ZapiszBajty(cel, "cudze");
    ASSERT_EQ(::chmod(cel.c_str(), 0644), 0);
    testy::fs::create_symlink(cel, katalog / "archiwum" / NAZWA_PLIKU_BLOKADY);
    // A dangling link is not followed to make a file either.
    testy::fs::create_directory(katalog / "drugie");
    testy::fs::create_symlink(katalog / "nowy", katalog / "drugie" / NAZWA_PLIKU_BLOKADY);

    for (const auto& folder : {katalog / "archiwum", katalog / "drugie"}) {
        std::string opis;
        BlokadaKatalogu blokada(testy::Utf8(folder));
        EXPECT_EQ(blokada.sprobuj(&opis), WynikBlokady::Blad);
        EXPECT_NE(opis.find("dowiązanie"), std::string::npos) << opis;
    }
    EXPECT_EQ(testy::CzytajBajty(cel), "cudze");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(cel.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_FALSE(testy::fs::exists(katalog / "nowy"));
}
#endif

} // namespace
} // namespace zapasnik::platforma

// The console command runner: exit codes, the program found in the command line, arguments split as on
// Windows, the joined output taken whole, the time limit that leaves the child running.
#include "platform/Polecenie.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>
#endif

namespace zapasnik::platforma {
namespace {

using namespace std::chrono_literals;
using testy::Dziecko;

class WykonywaniePolecenia : public ::testing::Test
{
protected:
    WykonywaniePolecenia()
    {
        opcje.pompujKomunikaty = [this] { ++pompowania; };
    }

    // A shortened second keeps the limits the tests set short. Without one, a child gets a minute: on
    // a busy machine (under Wine above all) starting it alone may take seconds.
    int Wykonaj(const std::string& linia, std::string* wyjscie, std::uint16_t limit = 1200)
    {
        return WykonajPolecenie(linia, 0, limit, wyjscie, opcje);
    }

    OpcjePolecenia opcje{{}, 50ms};
    int pompowania = 0;
};

// The pattern dziecko_bajty writes.
std::string WzorBajtow(std::size_t ile)
{
    std::string wzor;
    char rekord[16];
    for (unsigned long long numer = 0; wzor.size() < ile; ++numer) {
        std::snprintf(rekord, sizeof rekord, "%010llu;", numer);
        wzor += rekord;
    }
    wzor.resize(ile);
    return wzor;
}

class KodWyjscia : public WykonywaniePolecenia, public ::testing::WithParamInterface<int>
{
};

TEST_P(KodWyjscia, JestWynikiemZWyjsciemAlboBezNiego)
{
    std::string wyjscie = "stare";
    const std::string linia = Dziecko("dziecko_spij") + " 0 " + std::to_string(GetParam());
    EXPECT_EQ(Wykonaj(linia, &wyjscie), GetParam());
    EXPECT_EQ(wyjscie, "");
    EXPECT_EQ(Wykonaj(linia, nullptr), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kody, KodWyjscia, ::testing::Values(0, 1, 42, 255));

TEST_F(WykonywaniePolecenia, BrakujacyProgramDajeMinusJedenBezCzekania)
{
    testy::KatalogTymczasowy katalog;
    std::string wyjscie = "stare";
    EXPECT_EQ(
        Wykonaj("\"" + testy::Utf8(katalog / "brak") + testy::ROZSZERZENIE_PROGRAMU + "\" -b", &wyjscie), -1);
    EXPECT_EQ(
        Wykonaj(testy::Utf8(katalog / "brak z odstepem") + testy::ROZSZERZENIE_PROGRAMU + " -b", &wyjscie),
        -1);
    EXPECT_EQ(wyjscie, "");
    EXPECT_EQ(Wykonaj("", &wyjscie), -1);
    EXPECT_EQ(pompowania, 0);
}

struct PrzypadekArgumentow
{
    const char* argumenty; // what follows the program on the command line
    const char* wynik;     // what the child got, as "[argument]" each
};

class ArgumentyPolecenia : public WykonywaniePolecenia,
                           public ::testing::WithParamInterface<PrzypadekArgumentow>
{
};

TEST_P(ArgumentyPolecenia, DocierajaPodzieloneJakWWindows)
{
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_argumenty") + " " + GetParam().argumenty, &wyjscie), 0);
    EXPECT_EQ(wyjscie, GetParam().wynik);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ArgumentyPolecenia,
    ::testing::Values(PrzypadekArgumentow{"-b -V -user SYSDBA", "[-b][-V][-user][SYSDBA]"},
                      // An unquoted password with a blank is two arguments.
                      PrzypadekArgumentow{"-password tajne haslo x.fdb", "[-password][tajne][haslo][x.fdb]"},
                      PrzypadekArgumentow{"-password \"tajne haslo\" x.fdb",
                                          "[-password][tajne haslo][x.fdb]"},
                      PrzypadekArgumentow{"  a \t b  ", "[a][b]"},
                      PrzypadekArgumentow{"a\"b c\"d", "[ab cd]"}, PrzypadekArgumentow{"\"\" x", "[][x]"},
                      PrzypadekArgumentow{"\"a b", "[a b]"},
                      PrzypadekArgumentow{"C:\\Kopie\\BAZA.GDK", "[C:\\Kopie\\BAZA.GDK]"},
                      PrzypadekArgumentow{"\"C:\\Moje kopie\\\\\" x", "[C:\\Moje kopie\\][x]"},
                      PrzypadekArgumentow{"a\\\"b", "[a\"b]"}, PrzypadekArgumentow{"a\\\\\\\"b", "[a\\\"b]"},
                      PrzypadekArgumentow{"a\\\\\"b c\"", "[a\\b c]"}));

TEST_F(WykonywaniePolecenia, ProgramWKataloguZOdstepamiZnajdujeSieBezCudzyslowu)
{
    testy::KatalogTymczasowy katalog;
    const auto folder = katalog / "moje narzędzia/gbak";
    testy::fs::create_directories(folder);
    const auto program = folder / (std::string("dziecko argumenty") + testy::ROZSZERZENIE_PROGRAMU);
    testy::fs::copy_file(testy::SciezkaDziecka("dziecko_argumenty"), program);

    std::string wyjscie;
    // On Windows the command line reaches the child as it stands, and the child's C runtime takes an
    // unquoted path apart too (Wine quotes it first): the arguments are what follows the path.
    const auto argumenty = [&] {
#ifdef _WIN32
        const std::string koniecSciezki = "argumenty.exe]";
        if (const std::size_t i = wyjscie.find(koniecSciezki); i != std::string::npos)
            return wyjscie.substr(i + koniecSciezki.size());
#endif
        return wyjscie;
    };
    EXPECT_EQ(Wykonaj(testy::Utf8(program) + " -b \"x y\"", &wyjscie), 0);
    EXPECT_EQ(argumenty(), "[-b][x y]");
    EXPECT_EQ(Wykonaj("\"" + testy::Utf8(program) + "\" -c", &wyjscie), 0);
    EXPECT_EQ(wyjscie, "[-c]");
    EXPECT_EQ(Wykonaj(testy::Utf8(program), &wyjscie), 0);
    EXPECT_EQ(argumenty(), "");
}

TEST_F(WykonywaniePolecenia, WyjscieIBledyTrafiajaDoJednegoTekstuWKolejnosci)
{
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_przeplot") + " 40", &wyjscie), 0);
    std::string oczekiwane;
    for (int i = 1; i <= 40; ++i)
        oczekiwane += "o" + std::to_string(i) + ";e" + std::to_string(i) + ";";
    EXPECT_EQ(wyjscie, oczekiwane);
}

TEST_F(WykonywaniePolecenia, PolskieLiteryDocierajaCale)
{
#ifdef _WIN32
    if (GetOEMCP() != 852)
        GTEST_SKIP() << "the console code page is not 852";
#else
    std::setlocale(LC_CTYPE, "");
    const char* kodowanie = nl_langinfo(CODESET);
    if (std::strcmp(kodowanie, "UTF-8") != 0 && std::strcmp(kodowanie, "ANSI_X3.4-1968") != 0)
        GTEST_SKIP() << "the locale's encoding is " << kodowanie;
#endif
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_polskie"), &wyjscie), 0);
    EXPECT_EQ(wyjscie, "Zażółć gęślą jaźń");
}

TEST_F(WykonywaniePolecenia, BajtZerowyNieUcinaWyjscia)
{
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_zero"), &wyjscie), 0);
    EXPECT_EQ(wyjscie, std::string("przed\0po", 8));
}

TEST_F(WykonywaniePolecenia, MegabajtWyjsciaDocieraCaly)
{
    constexpr std::size_t ILE = 1024 * 1024 + 7;
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_bajty") + " " + std::to_string(ILE), &wyjscie), 0);
    ASSERT_EQ(wyjscie.size(), ILE);
    EXPECT_TRUE(wyjscie == WzorBajtow(ILE)) << "the output differs from the pattern";
}

TEST_F(WykonywaniePolecenia, PompujeKomunikatyPodczasCzekania)
{
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_spij") + " 300 0", nullptr), 0);
    EXPECT_GE(pompowania, 1);
}

TEST_F(WykonywaniePolecenia, LimitZeroNieKonczySieOdRazu)
{
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_spij") + " 100 5 gotowe", &wyjscie, 0), 5);
    EXPECT_EQ(wyjscie, "gotowe");
}

TEST_F(WykonywaniePolecenia, PoLimicieDzieckoDzialaDalej)
{
    testy::KatalogTymczasowy katalog;
    const auto plikId = katalog / "pid";
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_bez_konca") + " \"" + testy::Utf8(plikId) + "\"", &wyjscie, 2),
              KOD_NADAL_DZIALA);
    // The child writes "pozniej;" only a second after it starts: long after the limit.
    EXPECT_EQ(wyjscie.find("pozniej"), std::string::npos);
    EXPECT_TRUE(wyjscie.empty() || wyjscie == "start;") << wyjscie;

    ASSERT_TRUE(testy::CzekajNa([&] { return testy::fs::exists(plikId); }));
    const long id = std::stol(testy::CzytajBajty(plikId));
    EXPECT_TRUE(testy::CzyProcesDziala(id));
    testy::ZakonczProces(id);
}

TEST_F(WykonywaniePolecenia, WynikNieCzekaNaWnukaTrzymajacegoWyjscie)
{
    // The child ends at once and leaves behind a grandchild that holds the output open for a minute.
    testy::KatalogTymczasowy katalog;
    const auto plikId = katalog / "pid";
    std::string wyjscie;
    EXPECT_EQ(Wykonaj(Dziecko("dziecko_wnuk") + " " + Dziecko("dziecko_bez_konca") + " \"" +
                          testy::Utf8(plikId) + "\"",
                      &wyjscie),
              0);
    EXPECT_NE(wyjscie.find("koniec"), std::string::npos) << wyjscie;
    // The result came while the grandchild still ran.
    ASSERT_TRUE(testy::fs::exists(plikId));
    const long id = std::stol(testy::CzytajBajty(plikId));
    EXPECT_TRUE(testy::CzyProcesDziala(id));
    testy::ZakonczProces(id);
}

#ifndef _WIN32

TEST_F(WykonywaniePolecenia, NazweBezSciezkiSzukaWPath)
{
    std::string wyjscie;
    EXPECT_EQ(Wykonaj("sh -c \"printf '%s' \\\"$0\\\"; exit 4\"", &wyjscie), 4);
    EXPECT_EQ(wyjscie, "sh");
}

TEST_F(WykonywaniePolecenia, ProgramBezPrawaWykonaniaNieStartuje)
{
    testy::KatalogTymczasowy katalog;
    const auto plik = katalog / "program";
    testy::ZapiszBajty(plik, "#!/bin/sh\nexit 0\n");
    testy::fs::permissions(plik, testy::fs::perms::owner_read | testy::fs::perms::owner_write);
    std::string wyjscie = "stare";
    EXPECT_EQ(Wykonaj(testy::Utf8(plik), &wyjscie), -1);
    EXPECT_EQ(wyjscie, "");
}

TEST_F(WykonywaniePolecenia, DzieckoZabiteSygnalemDaje128PlusNumer)
{
    EXPECT_EQ(Wykonaj("sh -c \"kill -9 $$\"", nullptr), 128 + 9);
}

TEST_F(WykonywaniePolecenia, DzieckoDostajeTylkoStandardoweStrumienie)
{
    const int obcy = ::open("/dev/null", O_RDONLY); // opened without O_CLOEXEC on purpose
    ASSERT_GE(obcy, 0);
    std::string wyjscie;
    const std::string linia = "sh -c \"readlink /proc/self/fd/0; test -e /proc/self/fd/" +
                              std::to_string(obcy) + " && echo jest || echo brak\"";
    EXPECT_EQ(Wykonaj(linia, &wyjscie), 0);
    ::close(obcy);
    EXPECT_EQ(wyjscie, "/dev/null\nbrak\n");
}

TEST_F(WykonywaniePolecenia, WnukTrzymajacyRureNieWstrzymujeWyniku)
{
    // The grandchild keeps the pipe open for three seconds after the child has ended; waiting for it
    // would run past the one-second limit.
    opcje.sekunda = 1000ms;
    std::string wyjscie;
    EXPECT_EQ(Wykonaj("sh -c \"sleep 3 & printf koniec\"", &wyjscie, 1), 0);
    EXPECT_EQ(wyjscie, "koniec");
}

#endif

} // namespace
} // namespace zapasnik::platforma

// Running one program by its exact path: each argument arrives whole, the variables reach it and the
// password stays off its command line, a path with a blank runs that very file, exit codes pass
// through, a working child runs as long as it shows signs of life, and a stalled or interrupted child
// is ended with what it started.
#include "platform/Polecenie.h"

#include "ProcesyTestow.h"
#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#endif

namespace zapasnik::platforma {
namespace {

using namespace std::chrono_literals;
namespace fs = testy::fs;

Program Dziecko(const std::string& nazwa, std::vector<std::string> argumenty = {})
{
    return {testy::Utf8(testy::SciezkaDziecka(nazwa)), std::move(argumenty), {}};
}

// Whether the console's encoding holds Polish letters (code page 852 on Windows, UTF-8 here).
bool PolskieLiteryWKonsoli()
{
#ifdef _WIN32
    return GetOEMCP() == 852;
#else
    std::setlocale(LC_CTYPE, "");
    const char* kodowanie = nl_langinfo(CODESET);
    return std::strcmp(kodowanie, "UTF-8") == 0 || std::strcmp(kodowanie, "ANSI_X3.4-1968") == 0;
#endif
}

bool CzyAscii(const std::string& tekst)
{
    for (const unsigned char c : tekst)
        if (c >= 0x80)
            return false;
    return true;
}

class UruchamianieProgramu : public ::testing::Test
{
protected:
    UruchamianieProgramu()
    {
        // Asked in every wait cycle: a test acts from there while the child runs; the wait goes on.
        opcje.przerwano = [this] {
            if (wCyklu)
                wCyklu();
            return false;
        };
    }

    OpcjeUruchomienia opcje;
    std::function<void()> wCyklu;
};

struct PrzypadekArgumentow
{
    const char* opis;
    std::vector<std::string> argumenty;
    const char* wynik; // what the child got, as "[argument]" each
};

void PrintTo(const PrzypadekArgumentow& p, std::ostream* os)
{
    *os << p.opis;
}

class ArgumentyProgramu : public UruchamianieProgramu,
                          public ::testing::WithParamInterface<PrzypadekArgumentow>
{
};

TEST_P(ArgumentyProgramu, DocierajaCale)
{
    const PrzypadekArgumentow& p = GetParam();
    if (!CzyAscii(p.wynik) && !PolskieLiteryWKonsoli())
        GTEST_SKIP() << "the console's encoding has no Polish letters";
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(Dziecko("dziecko_argumenty", p.argumenty), &wyjscie, opcje), 0);
    EXPECT_EQ(wyjscie, p.wynik);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ArgumentyProgramu,
    ::testing::Values(
        PrzypadekArgumentow{
            "Zwykle", {"-b", "-V", "localhost:/bazy/a.fdb"}, "[-b][-V][localhost:/bazy/a.fdb]"},
        PrzypadekArgumentow{"Odstepy", {"moje kopie", " a ", "\t"}, "[moje kopie][ a ][\t]"},
        PrzypadekArgumentow{"Cudzyslowy", {"a\"b", "\"", "\"x y\""}, "[a\"b][\"][\"x y\"]"},
        PrzypadekArgumentow{"UkosnikNaKoncu",
                            {"C:\\Moje kopie\\", "C:\\Kopie\\", "\\\\"},
                            "[C:\\Moje kopie\\][C:\\Kopie\\][\\\\]"},
        PrzypadekArgumentow{"UkosnikiPrzedCudzyslowem",
                            {"a\\\"b", "a\\\\\"b c", "\\\"\\\\"},
                            "[a\\\"b][a\\\\\"b c][\\\"\\\\]"},
        PrzypadekArgumentow{"Pusty", {"", "x", ""}, "[][x][]"},
        PrzypadekArgumentow{
            "PolskieLitery", {"Zażółć gęślą jaźń", "ĄĆĘŁŃÓŚŹŻ"}, "[Zażółć gęślą jaźń][ĄĆĘŁŃÓŚŹŻ]"},
        PrzypadekArgumentow{
            "ZnakiPowloki", {"%PATH%", "$HOME", "a&b|c", "^;*?"}, "[%PATH%][$HOME][a&b|c][^;*?]"}),
    [](const auto& info) { return std::string(info.param.opis); });

TEST_F(UruchamianieProgramu, ZmienneDocierajaAHaslaNieMaWLiniiPolecenia)
{
    testy::UstawZmienna("ZAPASNIK_TEST_ZASTAPIONA", "stara");
    testy::UstawZmienna("ZAPASNIK_TEST_ZOSTAJE", "zostaje");
    Program program = Dziecko("dziecko_srodowisko", {"ISC_USER", "ISC_PASSWORD", "ZAPASNIK_TEST_ZASTAPIONA",
                                                     "ZAPASNIK_TEST_ZOSTAJE"});
    program.srodowisko = {
        {"ISC_USER", "SYSDBA"}, {"ISC_PASSWORD", "tajne=haslo 123"}, {"ZAPASNIK_TEST_ZASTAPIONA", "nowa"}};
    std::string wyjscie;
    const int kod = UruchomProgram(program, &wyjscie, opcje);
    testy::UstawZmienna("ZAPASNIK_TEST_ZASTAPIONA", "");
    testy::UstawZmienna("ZAPASNIK_TEST_ZOSTAJE", "");

    EXPECT_EQ(kod, 0);
    const std::size_t linia = wyjscie.find('{');
    ASSERT_NE(linia, std::string::npos) << wyjscie;
    EXPECT_EQ(wyjscie.substr(0, linia), "[ISC_USER=SYSDBA][ISC_PASSWORD=tajne=haslo 123]"
                                        "[ZAPASNIK_TEST_ZASTAPIONA=nowa][ZAPASNIK_TEST_ZOSTAJE=zostaje]");
    // The child's command line, as every user of the machine can read it, holds the program and its
    // arguments only.
    const std::string liniaPolecenia = wyjscie.substr(linia);
    EXPECT_NE(liniaPolecenia.find("dziecko_srodowisko"), std::string::npos) << liniaPolecenia;
    EXPECT_NE(liniaPolecenia.find("ISC_PASSWORD"), std::string::npos) << liniaPolecenia;
    EXPECT_EQ(liniaPolecenia.find("tajne"), std::string::npos) << liniaPolecenia;
    EXPECT_EQ(liniaPolecenia.find("SYSDBA"), std::string::npos) << liniaPolecenia;
}

TEST_F(UruchamianieProgramu, SciezkaZOdstepemUruchamiaDokladnieTenPlik)
{
    // The tool installed under a folder with blanks; programs planted where an unquoted command line
    // would be cut at a blank.
    testy::KatalogTymczasowy katalog;
    const fs::path folder = katalog / "Program Files/Zapasnik narzędzia/gbak";
    fs::create_directories(folder);
    const fs::path gbak = folder / (std::string("gbak") + testy::ROZSZERZENIE_PROGRAMU);
    fs::copy_file(testy::SciezkaDziecka("dziecko_argumenty"), gbak);
    for (const char* podstawiony :
         {"Program", "Program.exe", "Program Files/Zapasnik", "Program Files/Zapasnik.exe"})
        fs::copy_file(testy::SciezkaDziecka("dziecko_zero"), katalog / podstawiony);

    std::string wyjscie;
    EXPECT_EQ(UruchomProgram({testy::Utf8(gbak), {"-b", "x y"}, {}}, &wyjscie, opcje), 0);
    EXPECT_EQ(wyjscie, "[-b][x y]");
}

TEST_F(UruchamianieProgramu, ProgramKtoregoNieMaDajeMinusJedenBezCzekania)
{
    testy::KatalogTymczasowy katalog;
    std::vector<std::string> sciezki = {"", testy::Utf8(katalog / "brak"),
                                        testy::Utf8(katalog / "brak z odstepem.exe"),
                                        testy::Utf8(katalog.sciezka())};
#ifndef _WIN32
    const fs::path bezPrawa = katalog / "bez prawa";
    testy::ZapiszBajty(bezPrawa, "#!/bin/sh\nexit 0\n");
    fs::permissions(bezPrawa, fs::perms::owner_read | fs::perms::owner_write);
    sciezki.push_back(testy::Utf8(bezPrawa));
    // A bare name is not looked for anywhere.
    sciezki.push_back("sh");
#endif
    for (const std::string& sciezka : sciezki) {
        std::string wyjscie = "stare";
        EXPECT_EQ(UruchomProgram({sciezka, {"-b"}, {}}, &wyjscie, opcje), KOD_NIE_URUCHOMIONO) << sciezka;
        EXPECT_EQ(wyjscie, "") << sciezka;
    }
}

TEST_F(UruchamianieProgramu, CoDzieckoZostawiloKonczySieZNim)
{
    // The child ends at once and leaves behind a grandchild that holds the output open for a minute.
    testy::KatalogTymczasowy katalog;
    const fs::path plikId = katalog / "pid";
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(Dziecko("dziecko_wnuk", {testy::Utf8(testy::SciezkaDziecka("dziecko_bez_konca")),
                                                      testy::Utf8(plikId)}),
                             &wyjscie, opcje),
              0);
    EXPECT_NE(wyjscie.find("koniec"), std::string::npos) << wyjscie;
    ASSERT_TRUE(fs::exists(plikId));
    const long id = std::stol(testy::CzytajBajty(plikId));
    EXPECT_TRUE(testy::CzekajNa([&] { return !testy::CzyProcesDziala(id); }));
    if (testy::CzyProcesDziala(id))
        testy::ZakonczProces(id);
}

class KodWyjsciaProgramu : public UruchamianieProgramu, public ::testing::WithParamInterface<int>
{
};

TEST_P(KodWyjsciaProgramu, PrzechodziZWyjsciemAlboBezNiego)
{
    std::string wyjscie;
    const Program program = Dziecko("dziecko_spij", {"0", std::to_string(GetParam()), "tekst"});
    EXPECT_EQ(UruchomProgram(program, &wyjscie, opcje), GetParam());
    EXPECT_EQ(wyjscie, "tekst");
    EXPECT_EQ(UruchomProgram(program, nullptr, opcje), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kody, KodWyjsciaProgramu, ::testing::Values(0, 1, 42, 255));

struct PrzypadekWyjscia
{
    const char* opis;
    const char* program;
    std::vector<std::string> argumenty;
    std::string wynik;
};

void PrintTo(const PrzypadekWyjscia& p, std::ostream* os)
{
    *os << p.opis;
}

class WyjscieProgramu : public UruchamianieProgramu, public ::testing::WithParamInterface<PrzypadekWyjscia>
{
};

TEST_P(WyjscieProgramu, DocieraCaleWKolejnosci)
{
    const PrzypadekWyjscia& p = GetParam();
    if (!CzyAscii(p.wynik) && !PolskieLiteryWKonsoli())
        GTEST_SKIP() << "the console's encoding has no Polish letters";
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(Dziecko(p.program, p.argumenty), &wyjscie, opcje), 0);
    EXPECT_EQ(wyjscie, p.wynik);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, WyjscieProgramu,
    ::testing::Values(PrzypadekWyjscia{"PolskieLiteryZKonsoli", "dziecko_polskie", {}, "Zażółć gęślą jaźń"},
                      PrzypadekWyjscia{"WyjscieIBledyRazem", "dziecko_przeplot", {"3"}, "o1;e1;o2;e2;o3;e3;"},
                      PrzypadekWyjscia{"BajtZerowy", "dziecko_zero", {}, std::string("przed\0po", 8)}),
    [](const auto& info) { return std::string(info.param.opis); });

// A child that shows signs of life (output, or a file that grows) is waited for past the idle limit,
// also when its output is not kept.
struct PrzypadekPracy
{
    const char* opis;
    const char* jak; // how dziecko_pracuj shows it is alive
    bool zachowajWyjscie;
};

void PrintTo(const PrzypadekPracy& p, std::ostream* os)
{
    *os << p.opis;
}

class PracujacyProgram : public UruchamianieProgramu, public ::testing::WithParamInterface<PrzypadekPracy>
{
};

TEST_P(PracujacyProgram, DzialaDluzejNizLimitBezczynnosci)
{
    testy::KatalogTymczasowy katalog;
    const fs::path plik = katalog / "kopia.GDK";
    opcje.limitBezczynnosci = 2500ms;
    opcje.postep = [&] {
        std::error_code blad;
        const auto rozmiar = fs::file_size(plik, blad);
        return blad ? std::uint64_t(0) : std::uint64_t(rozmiar);
    };
    // It works twice as long as the limit.
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(Dziecko("dziecko_pracuj", {GetParam().jak, "5000", testy::Utf8(plik)}),
                             GetParam().zachowajWyjscie ? &wyjscie : nullptr, opcje),
              0);
}

INSTANTIATE_TEST_SUITE_P(Tabela, PracujacyProgram,
                         ::testing::Values(PrzypadekPracy{"PiszeWyjscie", "wyjscie", true},
                                           PrzypadekPracy{"PiszeWyjscieNiezachowywane", "wyjscie", false},
                                           PrzypadekPracy{"RosniePlik", "plik", false}),
                         [](const auto& info) { return std::string(info.param.opis); });

// dziecko_milczy and its grandchild: their process ids once both run.
class MilczacyProgram : public UruchamianieProgramu
{
protected:
    Program program() const { return Dziecko("dziecko_milczy", {testy::Utf8(plikId)}); }
    bool dziala() const { return fs::exists(plikId); }

    // Both are gone (and not left for later).
    void sprawdzZeNicNieZostalo()
    {
        ASSERT_TRUE(fs::exists(plikId));
        ASSERT_TRUE(fs::exists(plikWnuka));
        for (const fs::path& plik : {plikId, plikWnuka}) {
            const long id = std::stol(testy::CzytajBajty(plik));
            EXPECT_TRUE(testy::CzekajNa([&] { return !testy::CzyProcesDziala(id); })) << plik;
            if (testy::CzyProcesDziala(id))
                testy::ZakonczProces(id);
        }
    }

    testy::KatalogTymczasowy katalog;
    const fs::path plikId = katalog / "pid";
    const fs::path plikWnuka = katalog / "pid.wnuk";
};

TEST_F(MilczacyProgram, PoLimicieBezczynnosciKonczySieZWnukiem)
{
    opcje.limitBezczynnosci = 4000ms;
    // Starting both may take longer than the limit on a busy machine: until both run, the child
    // counts as making progress; from then on it is silent.
    opcje.postep = [this, cykle = std::uint64_t(0)]() mutable { return dziala() ? 0 : ++cykle; };
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(program(), &wyjscie, opcje), KOD_ZATRZYMANY);
    sprawdzZeNicNieZostalo();
}

TEST_F(MilczacyProgram, PrzerwanieKonczyGoOdRazuZWnukiem)
{
    opcje.przerwano = [this] { return dziala(); };
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(program(), &wyjscie, opcje), KOD_PRZERWANY);
    sprawdzZeNicNieZostalo();
}

TEST_F(MilczacyProgram, BladWCykluCzekaniaKonczyGoZWnukiem)
{
    wCyklu = [this] {
        if (dziala())
            throw std::runtime_error("w cyklu");
    };
    EXPECT_THROW(UruchomProgram(program(), nullptr, opcje), std::runtime_error);
    sprawdzZeNicNieZostalo();
}

#ifndef _WIN32
// The process that runs the program is killed (SIGKILL, nothing of it runs any more): the program and
// what it started end too, whichever thread of that process started it.
class ZabityUruchamiajacy : public MilczacyProgram, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ZabityUruchamiajacy, ProgramIWnukKonczaSieZNim)
{
    const fs::path plikUruchamiajacego = katalog / "pid.uruchamiajacy";
    const Program uruchamiajacy = Dziecko(
        "dziecko_uruchamia", {testy::Utf8(plikUruchamiajacego), GetParam(),
                              testy::Utf8(testy::SciezkaDziecka("dziecko_milczy")), testy::Utf8(plikId)});
    wCyklu = [&] {
        if (dziala() && fs::exists(plikUruchamiajacego))
            ::kill(pid_t(std::stol(testy::CzytajBajty(plikUruchamiajacego))), SIGKILL);
    };
    EXPECT_EQ(UruchomProgram(uruchamiajacy, nullptr, opcje), 128 + SIGKILL);
    sprawdzZeNicNieZostalo();
}

INSTANTIATE_TEST_SUITE_P(Watki, ZabityUruchamiajacy, ::testing::Values("glowny", "watek"),
                         [](const auto& info) { return std::string(info.param); });
#endif

// The tool killed while it waits for the program (by the Task Manager, by SIGKILL): neither the program
// nor what it started outlives it. Meant to hold on both systems.
TEST_F(MilczacyProgram, ZabicieNarzedziaKonczyGoZWnukiem)
{
    // The tool is started by a runner that leaves what its child starts alone, and killed from another
    // thread once the program runs.
    const fs::path plikNarzedzia = katalog / "narzedzie";
    bool zabite = false;
    std::thread zabojca([&] {
        if (!testy::CzekajNa([&] { return dziala() && fs::exists(plikNarzedzia); }, 60s))
            return;
        testy::ZakonczProces(std::stol(testy::CzytajBajty(plikNarzedzia)));
        zabite = true;
    });
    testy::UruchomBezNadzoru(testy::Utf8(testy::SciezkaDziecka("dziecko_narzedzie")),
                             {testy::Utf8(plikNarzedzia),
                              testy::Utf8(testy::SciezkaDziecka("dziecko_milczy")), testy::Utf8(plikId)});
    zabojca.join();
    ASSERT_TRUE(zabite);
    sprawdzZeNicNieZostalo();
}

TEST_F(MilczacyProgram, PrzerwanieSprzedStartuNicNieUruchamia)
{
    opcje.przerwano = [] { return true; };
    EXPECT_EQ(UruchomProgram(program(), nullptr, opcje), KOD_PRZERWANY);
    EXPECT_FALSE(fs::exists(plikWnuka));
}

} // namespace
} // namespace zapasnik::platforma

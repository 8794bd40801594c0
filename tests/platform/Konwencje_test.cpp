// The system's conventions for names and places, checked against the file system and the built files
// where they can be: the same tests on Linux and, built with mingw-w64, on Windows (Wine).
#include "platform/Konwencje.h"

#include "platform/Przerwanie.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace zapasnik::platforma {
namespace {

#ifdef _WIN32
constexpr bool NA_WINDOWS = true;
#else
constexpr bool NA_WINDOWS = false;
#endif

// The names reach the file system as given: also letters that the ANSI code page of Windows lacks.
class NazwaWSystemiePlikow : public ::testing::TestWithParam<const char*>
{
};

TEST_P(NazwaWSystemiePlikow, PlikPowstajePodTaNazwaIJestPodNiaZnajdowany)
{
    testy::KatalogTymczasowy katalog;
    const std::string nazwa = GetParam();
    const std::string sciezka = testy::Utf8(katalog.sciezka()) + "/" + nazwa;
    testy::ZapiszBajty(SciezkaSystemowa(sciezka), "dane");

    std::vector<std::string> nazwy;
    for (const auto& wpis : testy::fs::directory_iterator(katalog.sciezka()))
        nazwy.push_back(testy::Utf8(wpis.path().filename()));
    EXPECT_EQ(nazwy, std::vector<std::string>{nazwa});
    EXPECT_TRUE(testy::fs::is_regular_file(SciezkaSystemowa(sciezka)));
    EXPECT_EQ(testy::CzytajBajty(testy::Sciezka(sciezka)), "dane");
}

INSTANTIATE_TEST_SUITE_P(Tabela, NazwaWSystemiePlikow,
                         ::testing::Values("zwykla.txt", "Zapaśnik żółć ĄĘŁŃÓŚŹŻ.GDB", "Ωмега 日本 €.txt",
                                           "emoji 😀.zip"));

TEST(Konwencje, WielkoscLiterWNazwachJakWSystemiePlikow)
{
    testy::KatalogTymczasowy katalog;
    testy::ZapiszBajty(katalog / "Baza Zażółć.GDB", "dane");
    const std::string inaczej = testy::Utf8(katalog.sciezka()) + "/bAZA zAŻÓŁĆ.gdb";
    EXPECT_EQ(testy::fs::exists(SciezkaSystemowa(inaczej)), NazwyPlikowBezWielkosciLiter());
    EXPECT_EQ(NazwyPlikowBezWielkosciLiter(), NA_WINDOWS);
}

TEST(Konwencje, ProgramyZbudowaneObokTestowMajaPrzyrostekSystemu)
{
    const testy::fs::path dziecko =
        testy::Sciezka(ZAPASNIK_KATALOG_DZIECI) / testy::Sciezka("dziecko_zero" + PrzyrostekPlikuWykonywalnego());
    EXPECT_TRUE(testy::fs::is_regular_file(dziecko)) << testy::Utf8(dziecko);
}

struct PrzypadekZnaku
{
    char32_t znak;
    bool naWindows;
    bool naLinuksie;
};

class SeparatorSciezki : public ::testing::TestWithParam<PrzypadekZnaku>
{
};

TEST_P(SeparatorSciezki, JakWSystemie)
{
    EXPECT_EQ(CzySeparatorSciezki(GetParam().znak),
              NA_WINDOWS ? GetParam().naWindows : GetParam().naLinuksie);
}

INSTANTIATE_TEST_SUITE_P(Tabela, SeparatorSciezki,
                         ::testing::Values(PrzypadekZnaku{U'/', true, true},
                                           PrzypadekZnaku{U'\\', true, false},
                                           PrzypadekZnaku{U':', false, false},
                                           PrzypadekZnaku{U'a', false, false},
                                           PrzypadekZnaku{U'\u2215', false, false}, // division slash
                                           PrzypadekZnaku{U'\0', false, false}));

struct PrzypadekDysku
{
    const char* sciezka;
    bool naWindows; // on Linux never
};

class PoczatekOdDysku : public ::testing::TestWithParam<PrzypadekDysku>
{
};

TEST_P(PoczatekOdDysku, TylkoJedenZnakIDwukropekNaWindows)
{
    EXPECT_EQ(ZaczynaSieOdDysku(GetParam().sciezka), NA_WINDOWS && GetParam().naWindows);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PoczatekOdDysku,
    ::testing::Values(PrzypadekDysku{"C:\\BAZA.GDB", true}, PrzypadekDysku{"c:/baza.gdb", true},
                      PrzypadekDysku{"D:", true}, PrzypadekDysku{"ż:\\baza.gdb", true},
                      PrzypadekDysku{"localhost:C:\\BAZA.GDB", false},
                      PrzypadekDysku{"serwer:/baza.gdb", false}, PrzypadekDysku{"/C:/baza.gdb", false},
                      PrzypadekDysku{":baza.gdb", false}, PrzypadekDysku{"C", false},
                      PrzypadekDysku{"", false},
                      PrzypadekDysku{"😀:baza.gdb", false})); // two UTF-16 units: no drive's name

struct PrzypadekArchiwum
{
    const char* katalogDomowy;
    const char* naLinuksie; // on Windows always "C:\Zapasnik_Archiwum"
};

class DomyslneArchiwum : public ::testing::TestWithParam<PrzypadekArchiwum>
{
};

TEST_P(DomyslneArchiwum, NaDyskuCNaWindowsWKataloguDomowymNaLinuksie)
{
    EXPECT_EQ(DomyslnyKatalogArchiwum(GetParam().katalogDomowy),
              NA_WINDOWS ? std::string("C:\\Zapasnik_Archiwum") : std::string(GetParam().naLinuksie));
}

INSTANTIATE_TEST_SUITE_P(Tabela, DomyslneArchiwum,
                         ::testing::Values(PrzypadekArchiwum{"/home/jozef", "/home/jozef/Zapasnik_Archiwum"},
                                           PrzypadekArchiwum{"/home/Józef Żak",
                                                             "/home/Józef Żak/Zapasnik_Archiwum"}));

TEST(Konwencje, DomyslnaBazaWKorzeniu)
{
    EXPECT_EQ(DomyslnaSciezkaBazy(), NA_WINDOWS ? "c:\\BAZA.GDB" : "/BAZA.GDB");
    EXPECT_EQ(ZaczynaSieOdDysku(DomyslnaSciezkaBazy()), NA_WINDOWS);
}

TEST(Konwencje, BibliotekaKlientaFirebird)
{
    const NazwaBiblioteki klient = BibliotekaKlientaFirebird();
#ifdef _WIN32
    // fbclient.dll, found by the system's search for libraries (no Firebird under Wine here).
    EXPECT_EQ(klient.nazwa, "fbclient");
    EXPECT_EQ(klient.wersja, -1);
#else
    // The name a loader builds from it is the installed client's. The client stays loaded (it does
    // not like being unloaded) and keeps its hands off this process's stop requests.
    ASSERT_GE(klient.wersja, 0);
    const std::string plik = "lib" + klient.nazwa + ".so." + std::to_string(klient.wersja);
    const StrazPrzerwania straz;
    EXPECT_NE(::dlopen(plik.c_str(), RTLD_LAZY | RTLD_LOCAL), nullptr) << plik;
#endif
}

} // namespace
} // namespace zapasnik::platforma

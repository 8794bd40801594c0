// The texts of the "Historia kopii" window: dates, sizes, durations, the result with what failed, the
// colour of each row and the order of the rows.
#include "programs/TekstyHistorii.h"

#include <gtest/gtest.h>

using namespace zapasnik;

namespace {

// A stamp in the folder form of date and time, and the date the window shows for it.
struct PrzypadekDaty
{
    const char* stempel;
    const char* tekst;
};

class TekstDatyTest : public ::testing::TestWithParam<PrzypadekDaty>
{
};

// The seconds are dropped and day and month keep their leading zeros; a string not in stamp form
// comes back unchanged.
TEST_P(TekstDatyTest, JakPiszaLudzie)
{
    EXPECT_EQ(TekstDatyZadania(QString::fromLatin1(GetParam().stempel)),
              QString::fromLatin1(GetParam().tekst));
}

INSTANTIATE_TEST_SUITE_P(Stemple, TekstDatyTest,
                         ::testing::Values(PrzypadekDaty{"2026.12.13_17.30.05", "13.12.2026 17:30"},
                                           PrzypadekDaty{"2024.03.05_07.04.00", "05.03.2024 07:04"},
                                           PrzypadekDaty{"nie stempel", "nie stempel"}));

// A size in bytes and its text in the size column.
struct PrzypadekRozmiaru
{
    qint64 bajty;
    const char* tekst;
};

class TekstRozmiaruTest : public ::testing::TestWithParam<PrzypadekRozmiaru>
{
};

// Sizes are shown in MiB with one decimal and a comma: 12897485 / 1048576 ≈ 12.3 gives "12,3 MB".
// A single byte shows as "0,1 MB", not "0,0", and zero or a negative size gives "-".
TEST_P(TekstRozmiaruTest, MegabajtyZJednymMiejscem)
{
    EXPECT_EQ(TekstRozmiaruKopii(GetParam().bajty), QString::fromUtf8(GetParam().tekst));
}

INSTANTIATE_TEST_SUITE_P(Rozmiary, TekstRozmiaruTest,
                         ::testing::Values(PrzypadekRozmiaru{0, "-"}, PrzypadekRozmiaru{-1, "-"},
                                           PrzypadekRozmiaru{1, "0,1 MB"},
                                           PrzypadekRozmiaru{1048576, "1,0 MB"},
                                           PrzypadekRozmiaru{12897485, "12,3 MB"},
                                           PrzypadekRozmiaru{1048576LL * 2048, "2048,0 MB"}));

// A duration in seconds and its text.
struct PrzypadekCzasu
{
    qint64 sekundy;
    const char* tekst;
};

class TekstCzasuTest : public ::testing::TestWithParam<PrzypadekCzasu>
{
};

// Once a larger unit appears, the smaller ones are shown even at zero: 120 gives "2 min 0 s", 134
// = 2·60+14 gives "2 min 14 s", 3605 gives "1 godz. 0 min 5 s". A negative value gives "0 s".
TEST_P(TekstCzasuTest, GodzinyMinutySekundy)
{
    EXPECT_EQ(TekstCzasuTrwania(GetParam().sekundy), QString::fromUtf8(GetParam().tekst));
}

INSTANTIATE_TEST_SUITE_P(Czasy, TekstCzasuTest,
                         ::testing::Values(PrzypadekCzasu{0, "0 s"}, PrzypadekCzasu{14, "14 s"},
                                           PrzypadekCzasu{134, "2 min 14 s"},
                                           PrzypadekCzasu{120, "2 min 0 s"},
                                           PrzypadekCzasu{3605, "1 godz. 0 min 5 s"},
                                           PrzypadekCzasu{-3, "0 s"}));

// One entry's step results and the expected result text, colour and second-place text; the sending
// fields have defaults, so rows that do not send can leave them out.
struct PrzypadekWyniku
{
    const char* nazwa;
    WynikKroku baza, raporty, pliki, weryfikacja;
    // An error outside the four steps; with verification not done, it is worded as "weryfikacji
    // nie dokończono".
    bool bladPozaKrokami;
    const char* tekst;
    KolorWpisu kolor;
    WynikKroku wyslanie = WynikKroku::NieWykonano;
    const char* powodWyslania = "";
    const char* tekstWyslania = ""; // the "Drugie miejsce" column
};

class TekstWynikuTest : public ::testing::TestWithParam<PrzypadekWyniku>
{
};

// Fills only the fields the three functions read, so one row checks the result text, the colour
// and the "Drugie miejsce" column together.
TEST_P(TekstWynikuTest, WynikZPowodemIKolor)
{
    const PrzypadekWyniku& p = GetParam();
    WpisHistorii w;
    w.baza = p.baza;
    w.raporty = p.raporty;
    w.pliki = p.pliki;
    w.weryfikacja = p.weryfikacja;
    w.bladPozaKrokami = p.bladPozaKrokami;
    w.wyslanie = p.wyslanie;
    w.powodWyslania = QString::fromUtf8(p.powodWyslania);
    EXPECT_EQ(TekstWynikuWpisu(w), QString::fromUtf8(p.tekst));
    EXPECT_EQ(KolorWpisuHistorii(w), p.kolor);
    EXPECT_EQ(TekstWyslania(w), QString::fromUtf8(p.tekstWyslania));
}

// Short aliases keep each table row on a few lines.
constexpr WynikKroku OK = WynikKroku::Wykonano;
constexpr WynikKroku NIE = WynikKroku::NieWykonano;
constexpr WynikKroku BLAD = WynikKroku::Blad;

// Steps not done are no error (TylkoBaza reads "udane"). A verified copy adds "kopia
// zweryfikowana" and its own colour. Failed steps are listed in step order, joined by ", ", with a
// failed sending last. The sending column adds the reason after "nie wysłano: ", shows a bare "nie
// wysłano" for an empty reason, and stays empty when nothing was sent.
INSTANTIATE_TEST_SUITE_P(
    Wyniki, TekstWynikuTest,
    ::testing::Values(PrzypadekWyniku{"Udane", OK, OK, OK, NIE, false, "udane", KolorWpisu::Zwykly},
                      PrzypadekWyniku{"TylkoBaza", OK, NIE, NIE, NIE, false, "udane", KolorWpisu::Zwykly},
                      PrzypadekWyniku{"Zweryfikowane", OK, OK, OK, OK, false, "udane, kopia zweryfikowana",
                                      KolorWpisu::Zweryfikowany},
                      PrzypadekWyniku{"BladBazy", BLAD, OK, OK, NIE, false, "błąd: kopia bazy",
                                      KolorWpisu::Blad},
                      PrzypadekWyniku{"BladArchiwow", OK, BLAD, BLAD, NIE, false,
                                      "błąd: archiwum raportów, archiwum plików", KolorWpisu::Blad},
                      PrzypadekWyniku{"KopiaOdrzucona", OK, OK, OK, BLAD, false,
                                      "błąd: kopia nie przeszła weryfikacji", KolorWpisu::Blad},
                      PrzypadekWyniku{"WeryfikacjaNieukonczona", OK, OK, OK, NIE, true,
                                      "błąd: weryfikacji nie dokończono", KolorWpisu::Blad},
                      PrzypadekWyniku{"Wyslane", OK, OK, NIE, OK, false, "udane, kopia zweryfikowana",
                                      KolorWpisu::Zweryfikowany, OK, "", "wysłano i sprawdzono"},
                      PrzypadekWyniku{"NiewyslaneZPowodem", OK, OK, NIE, OK, false,
                                      "błąd: nie wysłano do drugiego miejsca", KolorWpisu::Blad, BLAD,
                                      "brak miejsca w miejscu docelowym",
                                      "nie wysłano: brak miejsca w miejscu docelowym"},
                      PrzypadekWyniku{"BladBazyINiewyslane", BLAD, OK, NIE, NIE, false,
                                      "błąd: kopia bazy, nie wysłano do drugiego miejsca", KolorWpisu::Blad,
                                      BLAD, "", "nie wysłano"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Builds an entry with code KL, 3 MiB ("3,0 MB") and a scheduled run; only the stamp, name, time
// and database step vary, and the other steps keep their defaults, which the expected row shows as
// "nie wykonano".
WpisHistorii Wpis(const char* stempel, const char* nazwa, qint64 czas, WynikKroku baza = WynikKroku::Wykonano)
{
    WpisHistorii w;
    w.stempel = QString::fromLatin1(stempel);
    w.nazwa = QString::fromUtf8(nazwa);
    w.kod = QStringLiteral("KL");
    // Seconds from the job's start, not the program's own time; the window subtracts the previous
    // program's time in the same job.
    w.czasSekund = czas;
    w.baza = baza;
    w.rozmiarKopii = 3 * 1048576;
    w.uruchomienie = Uruchomienie::Harmonogram;
    return w;
}

TEST(WierszeOknaHistorii, NajnowszeZadaniePierwszeZCzasemKazdegoProgramu)
{
    // The input lists the older job first, so the test sees the rows reordered with the newest job
    // on top.
    const QList<WierszOknaHistorii> wiersze =
        WierszeOknaHistorii({Wpis("2026.12.12_17.30.00", "Klon", 70), Wpis("2026.12.13_17.30.00", "Klon", 40),
                             Wpis("2026.12.13_17.30.00", "Lipa", 100, WynikKroku::Blad),
                             Wpis("2026.12.12_17.30.00", "Lipa", 75)});
    ASSERT_EQ(wiersze.size(), 4);
    // Designated initialisers must follow the declaration order of WierszOknaHistorii's fields, so
    // a reordered struct breaks this line at compile time.
    const WierszOknaHistorii pierwszy{.data = QStringLiteral("13.12.2026 17:30"),
                                      .program = QStringLiteral("Klon"),
                                      .kod = QStringLiteral("KL"),
                                      .wynik = QStringLiteral("udane"),
                                      .rozmiar = QStringLiteral("3,0 MB"),
                                      .czas = QStringLiteral("40 s"),
                                      .baza = QStringLiteral("wykonano"),
                                      .raporty = QStringLiteral("nie wykonano"),
                                      .pliki = QStringLiteral("nie wykonano"),
                                      .weryfikacja = QStringLiteral("nie wykonano"),
                                      .uruchomienie = QStringLiteral("harmonogram"),
                                      .drugieMiejsce = QString(),
                                      .kolor = KolorWpisu::Zwykly};
    EXPECT_EQ(wiersze[0], pierwszy);
    EXPECT_EQ(wiersze[1].program, QStringLiteral("Lipa"));
    // Lipa finished at 100 s, Klon at 40 s, so Lipa's own time is 100 − 40 = 60 s.
    EXPECT_EQ(wiersze[1].czas, QStringLiteral("1 min 0 s")) << "100 s from the start, 40 s of them Klon's";
    EXPECT_EQ(wiersze[1].wynik, QStringLiteral("błąd: kopia bazy"));
    EXPECT_EQ(wiersze[1].kolor, KolorWpisu::Blad);
    EXPECT_EQ(wiersze[2].data, QStringLiteral("12.12.2026 17:30"));
    // In the older job Klon took all of its 70 s, and Lipa took 75 − 70 = 5 s.
    EXPECT_EQ(wiersze[2].czas, QStringLiteral("1 min 10 s"));
    EXPECT_EQ(wiersze[3].czas, QStringLiteral("5 s"));
}

} // namespace

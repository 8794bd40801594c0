// What the command line shows of an archive job: the summary line, the Polish forms of its counts, and
// which log entries reach the terminal without --szczegoly.
#include "engine/PodsumowanieZadania.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zapasnik;

namespace {

// One summary case: a name for gtest's case list, the fields handed to TekstPodsumowania, and the
// expected line written with '/'.
struct PrzypadekPodsumowania
{
    const char* nazwa;
    // Initialised below in the order programs, errors, seconds, folder. For example, {3, 1, 134,
    // ...} must read "3 programy, 1 błąd, czas 2 min 14 s", since 134 s is 2 min 14 s.
    PodsumowanieZadania podsumowanie;
    const char* tekst;
};

class TekstPodsumowaniaTest : public ::testing::TestWithParam<PrzypadekPodsumowania>
{
};

// The expected text goes through toNativeSeparators so that the same '/' cases hold on systems
// that write paths with '\'.
TEST_P(TekstPodsumowaniaTest, MowiProgramyBledyCzasIGdzieKopie)
{
    // The folder as the system writes paths.
    EXPECT_EQ(TekstPodsumowania(GetParam().podsumowanie),
              QDir::toNativeSeparators(QString::fromUtf8(GetParam().tekst)));
}

// 3725 s splits as 3600 + 120 + 5, so the line reads "1 godz. 2 min 5 s". Zero seconds still reads
// "0 s", and an empty folder drops the whole " Kopie: ..." part.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, TekstPodsumowaniaTest,
    ::testing::Values(
        PrzypadekPodsumowania{"TrzyProgramyJedenBlad",
                              {3, 1, 134, "/srv/kopie/2026.12.13_17.30.00"},
                              "Podsumowanie: 3 programy, 1 błąd, czas 2 min 14 s. Kopie: "
                              "/srv/kopie/2026.12.13_17.30.00"},
        PrzypadekPodsumowania{
            "JedenBezBledow",
            {1, 0, 9, "/srv/kopie/2026.12.13_17.30.00"},
            "Podsumowanie: 1 program, bez błędów, czas 9 s. Kopie: /srv/kopie/2026.12.13_17.30.00"},
        PrzypadekPodsumowania{"PiecProgramowDwaBledy",
                              {5, 2, 3725, "/k/s"},
                              "Podsumowanie: 5 programów, 2 błędy, czas 1 godz. 2 min 5 s. Kopie: /k/s"},
        PrzypadekPodsumowania{
            "BezFolderuKopii", {2, 12, 0, ""}, "Podsumowanie: 2 programy, 12 błędów, czas 0 s."}),
    [](const auto& info) { return std::string(info.param.nazwa); });

struct PrzypadekOdmiany
{
    qint64 liczba;
    const char* tekst;
};

class OdmianaTest : public ::testing::TestWithParam<PrzypadekOdmiany>
{
};

// The three forms are, in order: the one for 1, the one for counts like 2 to 4, and the one for
// everything else.
TEST_P(OdmianaTest, FormaRzeczownikaPoLiczbie)
{
    EXPECT_EQ(LiczbaZRzeczownikiem(GetParam().liczba, QStringLiteral("program"), QStringLiteral("programy"),
                                   QStringLiteral("programów")),
              QString::fromUtf8(GetParam().tekst));
}

// The cases pin down the rule: 12 and 14 take "programów" even though they end in 2 and 4, while
// 22 and 124 take "programy". Both 21 and 112 take "programów", and 0 takes "programów" as well.
INSTANTIATE_TEST_SUITE_P(
    Liczby, OdmianaTest,
    ::testing::Values(PrzypadekOdmiany{0, "0 programów"}, PrzypadekOdmiany{1, "1 program"},
                      PrzypadekOdmiany{2, "2 programy"}, PrzypadekOdmiany{4, "4 programy"},
                      PrzypadekOdmiany{5, "5 programów"}, PrzypadekOdmiany{11, "11 programów"},
                      PrzypadekOdmiany{12, "12 programów"}, PrzypadekOdmiany{14, "14 programów"},
                      PrzypadekOdmiany{21, "21 programów"}, PrzypadekOdmiany{22, "22 programy"},
                      PrzypadekOdmiany{112, "112 programów"}, PrzypadekOdmiany{124, "124 programy"}),
    [](const auto& info) { return std::to_string(info.param.liczba); });

struct PrzypadekWpisu
{
    const char* nazwa;
    const char* wpis;
    // std::nullopt stands for an entry that is kept off the terminal. An empty string means the
    // entry is shown, but as empty text.
    std::optional<const char*> naTerminalu; // none: the entry does not reach the terminal
};

class WpisNaTerminalTest : public ::testing::TestWithParam<PrzypadekWpisu>
{
};

TEST_P(WpisNaTerminalTest, WydrukGbakTylkoJegoBledami)
{
    const std::optional<QString> tekst = WpisNaTerminal(QString::fromUtf8(GetParam().wpis));
    ASSERT_EQ(tekst.has_value(), GetParam().naTerminalu.has_value());
    if (tekst) {
        EXPECT_EQ(*tekst, QString::fromUtf8(*GetParam().naTerminalu));
    }
}

// gbak's output with no error is dropped. Output with an error shrinks to its ERROR line, and the
// "Exiting before completion" line goes too. Once a line does not start with "gbak:", the whole
// entry is kept unchanged. An empty entry still reaches the terminal as empty text.
INSTANTIATE_TEST_SUITE_P(
    Wpisy, WpisNaTerminalTest,
    ::testing::Values(
        PrzypadekWpisu{"WierszZadania", "Tworzę plik archiwalny: /k/s/KL/klon.GDK",
                       "Tworzę plik archiwalny: /k/s/KL/klon.GDK"},
        PrzypadekWpisu{"PustyWiersz", "", ""},
        PrzypadekWpisu{"WydrukGbakBezBledow",
                       "gbak:readied database /d/klon.fdb for backup\ngbak:creating file /k/klon.GDK\r\n"
                       "gbak:closing file, committing, and finishing. 512 bytes written\n",
                       std::nullopt},
        PrzypadekWpisu{"WydrukGbakZBledem",
                       "gbak: ERROR:Your user name and password are not defined.\n"
                       "gbak:Exiting before completion due to errors\n",
                       "gbak: ERROR:Your user name and password are not defined."},
        PrzypadekWpisu{"WydrukZSystemuZostaje", "gbak:opened file\nI/O error: Permission denied",
                       "gbak:opened file\nI/O error: Permission denied"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

struct PrzypadekKatalogu
{
    const char* nazwa;
    const char* archiwum;
    const char* katalogKopii;
    const char* katalogZadania;
};

class KatalogZadaniaTest : public ::testing::TestWithParam<PrzypadekKatalogu>
{
};

// KatalogZadania returns the first folder below the archive that contains the copies folder. A
// trailing '/' on either path changes nothing. An empty copies folder, or one outside the archive,
// gives an empty string.
TEST_P(KatalogZadaniaTest, FolderStempla)
{
    EXPECT_EQ(
        KatalogZadania(QString::fromUtf8(GetParam().archiwum), QString::fromUtf8(GetParam().katalogKopii)),
        QString::fromUtf8(GetParam().katalogZadania));
}

INSTANTIATE_TEST_SUITE_P(
    Katalogi, KatalogZadaniaTest,
    ::testing::Values(PrzypadekKatalogu{"FolderProgramu", "/srv/kopie", "/srv/kopie/2026.12.13_17.30.00/KL",
                                        "/srv/kopie/2026.12.13_17.30.00"},
                      PrzypadekKatalogu{"BezKodu", "/srv/kopie/", "/srv/kopie/2026.12.13_17.30.00/",
                                        "/srv/kopie/2026.12.13_17.30.00"},
                      PrzypadekKatalogu{"BrakKopii", "/srv/kopie", "", ""},
                      PrzypadekKatalogu{"PozaArchiwum", "/srv/kopie", "/inne/2026/KL", ""}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

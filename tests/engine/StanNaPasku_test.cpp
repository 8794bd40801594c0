// What the status bar and the tray say at a glance (the next copy slot, the last job, the newest good
// copy) and where a running job is, on an injected clock and a real archive folder.
#include "engine/StanNaPasku.h"

#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// 5 March 2024 is a Tuesday.
QDateTime Chwila(int dzien, int godzina, int minuta, int sekunda = 0, int ms = 0)
{
    // Every moment falls in March 2024: the 5th is a Tuesday, so the 8th is a Friday, the 10th a
    // Sunday and the 11th a Monday, the dates the expected texts give.
    return QDateTime(QDate(2024, 3, dzien), QTime(godzina, minuta, sekunda, ms));
}

// One schedule case: the clock, whether automatic copies are on, the ticked days and slots, and
// the expected status-bar text.
struct PrzypadekTerminu
{
    const char* nazwa;
    QDateTime teraz;
    bool automat;
    // Seven characters, Monday to Sunday; only 'x' ticks a day, and any other character leaves it
    // unticked.
    const char* dni;       // Pn..Ni, "x" ticked
    const char* kopie;     // slots 1..4, "x" ticked
    // Only slot 4's time changes from case to case; slots 1 to 3 keep the defaults of Ustawienia.
    QTime ostatniaGodzina; // slot 4's time
    QString oczekiwany;
};

class TerminNaPasku : public ::testing::TestWithParam<PrzypadekTerminu>
{
};

TEST_P(TerminNaPasku, NastepnaKopia)
{
    const PrzypadekTerminu& p = GetParam();
    // The injected clock makes "now" the case's moment, down to the millisecond.
    ZegarTestowy zegar(p.teraz);
    const Formaty formaty(QStringLiteral("HH:mm:ss"));
    Ustawienia u; // 07:30, 10:00, 13:30 and slot 4
    // Pointers to the settings' day flags, in the same Monday-to-Sunday order as the string.
    bool* dni[] = {&u.Pn, &u.Wt, &u.Sr, &u.Cz, &u.Pt, &u.So, &u.Ni};
    for (int i = 0; i < 7; ++i)
        *dni[i] = p.dni[i] == 'x';
    for (int i = 0; i < 4; ++i)
        u.CBKopia[std::size_t(i)] = p.kopie[i] == 'x';
    // Index 3 is slot 4, the slot the end-of-day cases tick alone.
    u.EKopia[3] = p.ostatniaGodzina;
    EXPECT_EQ(StanNaPasku(zegar, formaty).tekstTerminu(p.automat, u), p.oczekiwany);
}

// The expected text when automatic copies are on but no day or no slot is ticked.
const QString BRAK_TERMINU = QStringLiteral("Automatyczna archiwizacja: nie zaznaczono dni ani godzin kopii");

// A slot is taken only when it comes strictly after now: at 07:29:59 the next copy is today at
// 07:30, but at exactly 07:30 it is 10:00. At 23:59:59.500 the 23:59:59 slot has passed, so it
// moves to tomorrow, while at 23:59:58 it is still today. From Friday the 8th at 16:00 with
// weekdays ticked, the next copy is Monday 11.03.2024, shown as a date.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, TerminNaPasku,
    ::testing::Values(
        PrzypadekTerminu{"AutomatWylaczony", Chwila(5, 7, 0), false, "xxxxx..", "xxxx", QTime(15, 0),
                         TEKST_AUTOMAT_WYLACZONY},
        PrzypadekTerminu{"PierwszaDzis", Chwila(5, 7, 29, 59), true, "xxxxx..", "xxxx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: dziś o 07:30")},
        PrzypadekTerminu{"WChwiliTerminuNastepna", Chwila(5, 7, 30), true, "xxxxx..", "xxxx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: dziś o 10:00")},
        PrzypadekTerminu{"PominieteGodziny", Chwila(5, 7, 0), true, "xxxxx..", "..xx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: dziś o 13:30")},
        PrzypadekTerminu{"PoOstatniejJutro", Chwila(5, 15, 0, 1), true, "xxxxx..", "xxxx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: jutro o 07:30")},
        PrzypadekTerminu{"PiatekPoPracyPoniedzialek", Chwila(8, 16, 0), true, "xxxxx..", "xxxx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: 11.03.2024 o 07:30")},
        PrzypadekTerminu{"TylkoNiedziela", Chwila(5, 7, 0), true, "......x", "xxxx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: 10.03.2024 o 07:30")},
        PrzypadekTerminu{"TenSamDzienZaTydzien", Chwila(5, 16, 0), true, ".x.....", "xxxx", QTime(15, 0),
                         QStringLiteral("Następna automatyczna kopia: 12.03.2024 o 07:30")},
        PrzypadekTerminu{"OstatniaSekundaDnia", Chwila(5, 23, 59, 58), true, "xxxxx..", "...x",
                         QTime(23, 59, 59), QStringLiteral("Następna automatyczna kopia: dziś o 23:59")},
        PrzypadekTerminu{"PoOstatniejSekundzieDnia", Chwila(5, 23, 59, 59, 500), true, "xxxxx..", "...x",
                         QTime(23, 59, 59), QStringLiteral("Następna automatyczna kopia: jutro o 23:59")},
        PrzypadekTerminu{"BezDni", Chwila(5, 7, 0), true, ".......", "xxxx", QTime(15, 0), BRAK_TERMINU},
        PrzypadekTerminu{"BezGodzin", Chwila(5, 7, 0), true, "xxxxxxx", "....", QTime(15, 0), BRAK_TERMINU}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// One history record: its job stamp, the program's name, and whether its backup worked.
struct ZadanieWHistorii
{
    const char* stempel;
    const char* nazwa;
    bool udane;
};

// The expected texts from opisz; udane is nullopt when there is no job yet.
struct PrzypadekStanu
{
    const char* nazwa;
    QList<ZadanieWHistorii> historia;
    QString ostatnie;
    std::optional<bool> udane;
    QString kopia;
};

class StanNaPaskuZHistorii : public ::testing::TestWithParam<PrzypadekStanu>
{
};

// The clock stands at 5 March 2024, 07:31; Lipa and Dąb are listed.
TEST_P(StanNaPaskuZHistorii, Opis)
{
    const PrzypadekStanu& p = GetParam();
    // The clock stands at 07:31 on the 5th, so a job at 07:30:30 counts as "przed chwilą" and one
    // at 07:30:00 as "1 min temu".
    ZegarTestowy zegar(Chwila(5, 7, 31));
    const Formaty formaty(QStringLiteral("HH:mm:ss"));
    QTemporaryDir archiwum;
    // Lipa and Dąb are listed with the configuration paths that the records build below, which
    // ties each record to a listed program.
    ListaProgramow lista;
    lista.dodaj(QStringLiteral("Lipa"), QStringLiteral("/biuro/Lipa/konfig.ini"));
    lista.dodaj(QStringLiteral("Dąb"), QStringLiteral("/biuro/Dąb/konfig.ini"));
    QList<WpisHistorii> historia;
    for (const ZadanieWHistorii& z : p.historia) {
        WpisHistorii w;
        w.stempel = QString::fromLatin1(z.stempel);
        // Every record uses the code KL; programs are told apart only by name and configuration
        // path.
        w.kod = QStringLiteral("KL");
        w.nazwa = QString::fromUtf8(z.nazwa);
        w.konfiguracja = QStringLiteral("/biuro/") + w.nazwa + QStringLiteral("/konfig.ini");
        // A failed record has baza Blad and size 0, and no file is written for it.
        w.baza = z.udane ? WynikKroku::Wykonano : WynikKroku::Blad;
        w.rozmiarKopii = z.udane ? 5 : 0;
        historia << w;
        if (z.udane) // the backup in its copy folder, as the job leaves it
            ZapiszPlik(archiwum.path() + QLatin1Char('/') + w.stempel + QStringLiteral("/KL/") + w.nazwa +
                           QStringLiteral(".GDK"),
                       QByteArray(5, 'k'));
    }
    // Called with automatic copies off and default settings, so the schedule text is always the
    // switched-off one.
    const TekstyStanu t =
        StanNaPasku(zegar, formaty).opisz(historia, archiwum.path(), lista, false, Ustawienia());
    EXPECT_EQ(t.ostatnie, p.ostatnie);
    EXPECT_EQ(t.udane, p.udane);
    EXPECT_EQ(t.kopia, p.kopia);
    EXPECT_EQ(t.termin, TEKST_AUTOMAT_WYLACZONY);
}

// The cases show how the texts are built. A job is NIEUDANE when any of its programs failed. Ages
// are truncated: 04:00 to 07:31 shows "3 godz.", and 1 March 07:30 shows "4 dni". A program with
// no good copy is named after the newest good copy. The record dated the 9th is ignored, which
// leaves Lipa's copy of the 4th at "24 godz.".
INSTANTIATE_TEST_SUITE_P(
    Przypadki, StanNaPaskuZHistorii,
    ::testing::Values(
        PrzypadekStanu{"BezHistorii",
                       {},
                       QStringLiteral("Nie wykonano jeszcze żadnej kopii"),
                       std::nullopt,
                       QStringLiteral("Brak udanej kopii")},
        PrzypadekStanu{"UdanePrzedChwila",
                       {{"2024.03.05_07.30.30", "Lipa", true}, {"2024.03.05_07.30.30", "Dąb", true}},
                       QStringLiteral("Ostatnie zadanie: 05.03.2024 07:30:30, udane"),
                       true,
                       QStringLiteral("Najnowsza udana kopia: przed chwilą")},
        PrzypadekStanu{"OstatnieNieudane",
                       {{"2024.03.04_07.30.00", "Lipa", true},
                        {"2024.03.04_07.30.00", "Dąb", true},
                        {"2024.03.05_07.30.00", "Lipa", true},
                        {"2024.03.05_07.30.00", "Dąb", false}},
                       QStringLiteral("Ostatnie zadanie: 05.03.2024 07:30:00, NIEUDANE"),
                       false,
                       QStringLiteral("Najnowsza udana kopia: 1 min temu")},
        PrzypadekStanu{"KopiaSprzedGodzin",
                       {{"2024.03.05_04.00.00", "Lipa", true}, {"2024.03.05_04.00.00", "Dąb", true}},
                       QStringLiteral("Ostatnie zadanie: 05.03.2024 04:00:00, udane"),
                       true,
                       QStringLiteral("Najnowsza udana kopia: 3 godz. temu")},
        PrzypadekStanu{"KopiaSprzedDni",
                       {{"2024.03.01_07.30.00", "Lipa", true},
                        {"2024.03.01_07.30.00", "Dąb", true},
                        {"2024.03.04_07.30.00", "Lipa", false},
                        {"2024.03.04_07.30.00", "Dąb", false}},
                       QStringLiteral("Ostatnie zadanie: 04.03.2024 07:30:00, NIEUDANE"),
                       false,
                       QStringLiteral("Najnowsza udana kopia: 4 dni temu")},
        PrzypadekStanu{"ProgramBezKopii",
                       {{"2024.03.05_07.00.00", "Lipa", true}, {"2024.03.05_07.00.00", "Dąb", false}},
                       QStringLiteral("Ostatnie zadanie: 05.03.2024 07:00:00, NIEUDANE"),
                       false,
                       QStringLiteral("Najnowsza udana kopia: 31 min temu; bez udanej kopii: Dąb")},
        // A record dated after the clock (a clock that was ahead) is neither the last job nor a copy.
        PrzypadekStanu{"ZapisZPrzyszlosci",
                       {{"2024.03.04_07.30.00", "Lipa", true}, {"2024.03.09_07.30.00", "Dąb", true}},
                       QStringLiteral("Ostatnie zadanie: 04.03.2024 07:30:00, udane"),
                       true,
                       QStringLiteral("Najnowsza udana kopia: 24 godz. temu; bez udanej kopii: Dąb")}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// A progress value braced as program number, program count, step, bytes done and, when sending,
// bytes in all, as the expected texts show.
struct PrzypadekPostepu
{
    const char* nazwa;
    PostepZadania postep;
    QString oczekiwany;
};

class TekstPostepuTest : public ::testing::TestWithParam<PrzypadekPostepu>
{
};

TEST_P(TekstPostepuTest, Tekst)
{
    EXPECT_EQ(TekstPostepu(GetParam().postep), GetParam().oczekiwany);
}

// Binary units, so 2458 MB shows as 2,4 GB and 12·1024 MB as 12 GB.
constexpr quint64 MB = 1024 * 1024;

// Bytes are left out at zero, and when sending with no total; 1000 bytes shows as 1 kB and 120 MB
// plus 5 bytes as 120 MB, and sending has its own wording.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, TekstPostepuTest,
    ::testing::Values(PrzypadekPostepu{"PoczatekKroku",
                                       {1, 3, KrokPostepu::Baza, 0},
                                       QStringLiteral("Program 1 z 3: kopia bazy danych")},
                      PrzypadekPostepu{"Kilobajty",
                                       {1, 1, KrokPostepu::Raporty, 1000},
                                       QStringLiteral("Program 1 z 1: archiwum raportów, 1 kB")},
                      PrzypadekPostepu{"Megabajty",
                                       {2, 3, KrokPostepu::Baza, 120 * MB + 5},
                                       QStringLiteral("Program 2 z 3: kopia bazy danych, 120 MB")},
                      PrzypadekPostepu{"Gigabajty",
                                       {3, 3, KrokPostepu::Pliki, 2458 * MB},
                                       QStringLiteral("Program 3 z 3: archiwum plików programu, 2,4 GB")},
                      PrzypadekPostepu{"DziesiatkiGigabajtow",
                                       {1, 2, KrokPostepu::Weryfikacja, 12 * 1024 * MB},
                                       QStringLiteral("Program 1 z 2: weryfikacja kopii, 12 GB")},
                      PrzypadekPostepu{"Wysylanie",
                                       {2, 3, KrokPostepu::Wysylanie, 120 * MB, 300 * MB},
                                       QStringLiteral("Wysyłanie kopii 2 z 3: 120 MB z 300 MB")},
                      PrzypadekPostepu{"WysylaniePoczatek",
                                       {1, 1, KrokPostepu::Wysylanie, 0, 0},
                                       QStringLiteral("Wysyłanie kopii 1 z 1")}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

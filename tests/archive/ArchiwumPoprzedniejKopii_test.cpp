// Which earlier archive a job's ZIP steps are given: the same archive of the program's newest whole copy
// before this job, as the history and the archive folder show it; none when the option is off.
#include "archive/Archiwizacja.h"
#include "archive/WczesniejszeArchiwum.h"
#include "doubles/UruchamiaczTestowy.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"
#include "support/System.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// ---- the choice among the history's records ----

const QString KONFIGURACJA = QStringLiteral("/programy/lipa/konfig.ini");
// The stamp of the job being tested. The table's records at this stamp or later must be ignored:
// the row with 03.04, 03.05 and 03.06 expects 03.04.
const QString TERAZ = QStringLiteral("2024.03.05_07.30.00");

// Builds a record for program LIPA whose database and files steps succeeded. Only the reports
// result and the config path vary, so a row can fail the reports step or belong to another
// program.
WpisHistorii Wpis(const char* stempel, WynikKroku raporty = WynikKroku::Wykonano,
                  const QString& konfiguracja = KONFIGURACJA)
{
    WpisHistorii w;
    w.stempel = QString::fromLatin1(stempel);
    w.kod = QStringLiteral("LIPA");
    w.nazwa = QStringLiteral("Lipa");
    w.konfiguracja = konfiguracja;
    w.baza = WynikKroku::Wykonano;
    w.raporty = raporty;
    w.pliki = WynikKroku::Wykonano;
    return w;
}

// One table row: the history given to the function, the stamp folders that hold a raporty.zip, and
// the stamp whose archive should be returned.
struct Historia
{
    const char* opis;
    QList<WpisHistorii> wpisy;
    // The stamp folders whose raporty.zip is on the disk.
    QStringList naDysku;
    // The stamp whose archive is chosen (empty: none).
    const char* oczekiwany;
    // The archive, or its kind folder, is a link to a real one of an older copy.
    bool lacze = false;
};

// Lets gtest name a failing row by its description instead of dumping the struct's bytes.
void PrintTo(const Historia& h, std::ostream* os)
{
    *os << h.opis;
}

// A record whose three steps all succeeded but which is flagged as failing outside them. The table
// expects it to be passed over like a failed step.
WpisHistorii Nieudany(const char* stempel)
{
    WpisHistorii w = Wpis(stempel);
    w.bladPozaKrokami = true;
    return w;
}

// The rows with a deleted archive and with a link show that when the newest whole copy's archive
// is unusable, the result is none, not an older copy's archive.
const Historia HISTORIE[] = {
    {"the newest of two whole copies",
     {Wpis("2024.03.03_07.30.00"), Wpis("2024.03.04_07.30.00")},
     {"2024.03.03_07.30.00", "2024.03.04_07.30.00"},
     "2024.03.04_07.30.00"},
    {"the newest whose reports step failed is passed over",
     {Wpis("2024.03.03_07.30.00"), Wpis("2024.03.04_07.30.00", WynikKroku::Blad)},
     {"2024.03.03_07.30.00", "2024.03.04_07.30.00"},
     "2024.03.03_07.30.00"},
    {"a copy whose reports were not archived is passed over",
     {Wpis("2024.03.03_07.30.00"), Wpis("2024.03.04_07.30.00", WynikKroku::NieWykonano)},
     {"2024.03.03_07.30.00", "2024.03.04_07.30.00"},
     "2024.03.03_07.30.00"},
    {"a copy that went wrong elsewhere is passed over",
     {Wpis("2024.03.03_07.30.00"), Nieudany("2024.03.04_07.30.00")},
     {"2024.03.03_07.30.00", "2024.03.04_07.30.00"},
     "2024.03.03_07.30.00"},
    {"another program's copy does not count",
     {Wpis("2024.03.04_07.30.00", WynikKroku::Wykonano, QStringLiteral("/programy/inny/konfig.ini"))},
     {"2024.03.04_07.30.00"},
     ""},
    {"the newest whole copy's archive deleted: none",
     {Wpis("2024.03.03_07.30.00"), Wpis("2024.03.04_07.30.00")},
     {"2024.03.03_07.30.00"},
     ""},
    {"a record of this job or later does not count",
     {Wpis("2024.03.04_07.30.00"), Wpis("2024.03.05_07.30.00"), Wpis("2024.03.06_07.30.00")},
     {"2024.03.04_07.30.00", "2024.03.05_07.30.00", "2024.03.06_07.30.00"},
     "2024.03.04_07.30.00"},
    {"no history", {}, {"2024.03.04_07.30.00"}, ""},
    {"an archive that is a link is no copy of ours",
     {Wpis("2024.03.03_07.30.00"), Wpis("2024.03.04_07.30.00")},
     {"2024.03.03_07.30.00"},
     "",
     true},
};

class WczesniejszeArchiwumTest : public ::testing::TestWithParam<Historia>
{
protected:
    // Each test instance gets a fresh, empty archive folder that is removed afterwards.
    QTemporaryDir katalog;
};

TEST_P(WczesniejszeArchiwumTest, NewestWholeCopyBeforeTheJob)
{
    const Historia& h = GetParam();
    // Skips on Windows before any file is made, so a link row never runs half set up.
    if (h.lacze) {
        ZAPASNIK_POMIN_NA_WINDOWS("links to files need POSIX symbolic links");
    }
    ASSERT_TRUE(katalog.isValid());
    const QString archiwum = katalog.path();
    // Each listed stamp gets <archive>/<stamp>/LIPA/raporty.zip with placeholder content.
    for (const QString& stempel : h.naDysku)
        ZapiszPlik(archiwum + QLatin1Char('/') + stempel + QStringLiteral("/LIPA/raporty.zip"), "PK");
    if (h.lacze) {
        ASSERT_TRUE(QDir().mkpath(archiwum + QStringLiteral("/2024.03.04_07.30.00/LIPA")));
        // The 03.04 archive becomes a symbolic link to the real 03.03 file, so 03.04 looks present
        // but holds no copy of its own.
        ASSERT_TRUE(QFile::link(archiwum + QStringLiteral("/2024.03.03_07.30.00/LIPA/raporty.zip"),
                                archiwum + QStringLiteral("/2024.03.04_07.30.00/LIPA/raporty.zip")));
    }

    // The last two arguments name the archive file and the record member whose result decides
    // whether a copy counts; here that is the reports step.
    const QString wynik = WczesniejszeArchiwum(archiwum, h.wpisy, KONFIGURACJA, TERAZ,
                                               QStringLiteral("raporty.zip"), &WpisHistorii::raporty);

    const QString oczekiwany = QString::fromLatin1(h.oczekiwany);
    // An empty expected stamp means a null QString; otherwise the full path is built from the
    // folder, the stamp and LIPA.
    EXPECT_EQ(wynik, oczekiwany.isEmpty()
                         ? QString()
                         : archiwum + QLatin1Char('/') + oczekiwany + QStringLiteral("/LIPA/raporty.zip"));
}

INSTANTIATE_TEST_SUITE_P(Tabela, WczesniejszeArchiwumTest, ::testing::ValuesIn(HISTORIE));

// ---- the job names it to the writer ----

class ArchiwumPoprzedniejKopiiTest : public ::testing::TestWithParam<bool>, protected SrodowiskoZadania
{
protected:
    ArchiwumPoprzedniejKopiiTest()
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        // The option under test. GetParam is already usable in the fixture's constructor.
        wejscie.niezmienioneZPoprzedniej = GetParam();
        // The runner double's output and file content make gbak runs look successful.
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: wynik");
        uruchamiacz.trescPliku = QByteArray("kopia bazy");
        const QString plik =
            UtworzKonfigProgramu(katalog.path() + QStringLiteral("/lipa"), QStringLiteral("LIPA"),
                                 QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("baza.fdb"));
        lista.dodaj(NazwaWyswietlana(plik), plik);
    }

    WynikArchiwizacji wykonaj()
    {
        // A new history object is made on each run, yet the second job must see the first job's
        // record, so the records have to outlive this object.
        const SystemowyZapisHistorii historia;
        return Archiwizacja(zaleznosci(uruchamiacz, zip, katalog.path(), LIMIT_BEZCZYNNOSCI_GBAK,
                                       BEZ_PRZERWANIA, historia))
            .WykonajArchiwizacje(wejscie, lista);
    }

    UruchamiaczTestowy uruchamiacz;
};

TEST_P(ArchiwumPoprzedniejKopiiTest, SecondJobNamesTheFirstJobsArchivesUnlessSwitchedOff)
{
    ASSERT_TRUE(katalog.isValid());
    ASSERT_TRUE(wykonaj().bezBledow);
    // Each job is expected to hand the ZIP writer exactly two orders.
    ASSERT_EQ(zip.zlecenia.size(), 2);
    QStringList pierwsze;
    for (const ZlecenieZip& z : std::as_const(zip.zlecenia)) {
        EXPECT_EQ(z.wczesniejsze, QString()) << "no copy before the first job";
        // Without this placeholder, the second job would find no earlier archive on disk and would
        // name none even with the option on.
        ZapiszPlik(z.archiwum, "PK"); // the double writes no archive
        pierwsze << QDir::fromNativeSeparators(z.archiwum);
    }
    // Cleared so the second job's orders are counted alone.
    zip.zlecenia.clear();

    // Moves the clock 86,400,000 ms (one day), so the second job gets a later stamp. With the same
    // stamp, the first job's record would count as "this job or later".
    zegar.przesun(24 * 3600 * 1000);
    ASSERT_TRUE(wykonaj().bezBledow);

    ASSERT_EQ(zip.zlecenia.size(), 2);
    for (qsizetype i = 0; i < zip.zlecenia.size(); ++i) {
        // Orders are matched by index, assuming each job gives its two orders in the same order.
        EXPECT_NE(QDir::fromNativeSeparators(zip.zlecenia[i].archiwum), pierwsze[i]);
        EXPECT_EQ(QDir::fromNativeSeparators(zip.zlecenia[i].wczesniejsze),
                  GetParam() ? pierwsze[i] : QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Opcja, ArchiwumPoprzedniejKopiiTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             // Names the two instances after the option's state instead of 0 and
                             // 1.
                             return std::string(i.param ? "wlaczona" : "wylaczona");
                         });

} // namespace

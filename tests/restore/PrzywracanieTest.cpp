// The restore job with the runner double: command line, log, messages, files.
#include "restore/Przywracanie.h"

#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "platform/TekstKonsoli.h"
#include "restore/WidokPrzywracaniaTestowy.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace zapasnik::testy {
namespace {

const QByteArray ZAWARTOSC_KOPII = "kopia bazy";
const QByteArray ZAWARTOSC_NOWEJ_BAZY = "nowa baza";

// Fixture shared by every test here. It builds a temporary tree: a backup inside a dated copy
// folder, an empty "bazy" folder, and a current folder of its own. It also wires the runner,
// message, clock and view doubles. The job object is made lazily by przywracanie(), so a test can
// change wejscie, stan and the hooks before the first call.
class PrzywracanieTest : public ::testing::Test
{
protected:
    // The order matters: the temporary folder must be valid before any sciezka path is used, and
    // the current folder must be switched before the job writes "log_ostatni.txt".
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test, so no later step runs with paths into a folder that
        // was never made.
        ASSERT_TRUE(m_tmp.isValid());
        // "log_ostatni.txt" goes to the current folder: make that a folder of the test.
        m_poprzedniKatalog = QDir::currentPath();
        QDir().mkpath(sciezka(QStringLiteral("biezacy")));
        // The folder is made first because QDir::setCurrent fails on a missing folder; the test
        // would then write its last log wherever the runner happened to start.
        ASSERT_TRUE(QDir::setCurrent(sciezka(QStringLiteral("biezacy"))));

        // The backup sits in the copy folder that KatalogKopii names, so the restore log and the
        // backup end up side by side in the default run.
        wejscie.kopia = sciezka(QStringLiteral("kopie/2024.03.05_07.30.00/FK/BAZA.GDK"));
        wejscie.baza = sciezka(QStringLiteral("bazy/NOWA.GDB"));
        wejscie.haslo = QStringLiteral("tajne");
        // Only the backup is written. The "bazy" folder is made but NOWA.GDB is not, so a default
        // run starts with no database present.
        ZapiszPlik(wejscie.kopia, ZAWARTOSC_KOPII);
        QDir().mkpath(sciezka(QStringLiteral("bazy")));
        // The first test expects "log_przywracania.txt" in this folder.
        stan.KatalogKopii = sciezka(QStringLiteral("kopie/2024.03.05_07.30.00/FK"));

        // gbak as the double plays it: it creates the file named last, unless told otherwise.
        uruchamiacz.wyjscieDziecka =
            QStringLiteral("gbak:opening file\ngbak:finishing, closing, and going home");
        // Runs on each launch. It records whether the database existed when gbak started, advances
        // the clock by 65 * 1000 ms, and creates the database unless tworzBaze is false. The 65 s
        // is why the end time in the log is one minute five seconds after the start time.
        uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) {
            bazaIstnialaPrzyUruchomieniu = QFileInfo::exists(wejscie.baza);
            zegar.przesun(65 * 1000);
            if (tworzBaze)
                ZapiszPlik(wejscie.baza, ZAWARTOSC_NOWEJ_BAZY);
        };
        // Records the log's size each time a box is shown, so a test can tell where in the log the
        // box came. A recorded 8 means the box appeared after the eighth entry and before the
        // ninth.
        komunikaty.przyKomunikacie = [this](const PokazanyKomunikat&) {
            wpisyPrzyKomunikacie << dziennik.wpisy().size();
        };
    }

    // Restores the process-wide current folder before the fixture's members are destroyed, so
    // later tests do not start inside the temporary tree that QTemporaryDir removes.
    void TearDown() override { QDir::setCurrent(m_poprzedniKatalog); }

    // Joins a relative path onto the temporary folder, e.g. "bazy/NOWA.GDB" becomes
    // "<tmp>/bazy/NOWA.GDB".
    QString sciezka(const QString& wzgledna) const { return m_tmp.filePath(wzgledna); }

    // The first call builds the job and every later call returns that same object. This lets a
    // test call it again inside a hook, or after a run, and see the same state. The input lambda
    // returns wejscie as it is at the moment the job asks for it.
    Przywracanie& przywracanie()
    {
        if (!m_przywracanie) {
            m_przywracanie = std::make_unique<Przywracanie>(
                Przywracanie::Zaleznosci{.zegar = zegar,
                                         .uruchamiacz = uruchamiacz,
                                         .komunikaty = komunikaty,
                                         .dziennik = dziennik,
                                         .widok = widok,
                                         .stan = stan,
                                         .formaty = formaty,
                                         .katalogNarzedzia = QStringLiteral("/opt/Zapasnik"),
                                         .zapiszDziennik = zapiszDziennik},
                [this] { return wejscie; });
        }
        return *m_przywracanie;
    }

    WejsciePrzywracania wejscie;
    StanZadan stan;
    // The clock's starting time supplies the start date and time lines of the log; the hook's 65 s
    // advance supplies the end lines.
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 30, 0))};
    UruchamiaczTestowy uruchamiacz;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokPrzywracaniaTestowy widok;
    // The time pattern used for the "Godzina" lines, e.g. 07:30:00.
    const Formaty formaty{QStringLiteral("HH:mm:ss")};
    // Left empty in most tests, and those tests still find both log files on disk. A test that
    // sets it sees each target path in turn, and can make a save fail by throwing.
    std::function<void(const Dziennik&, const QString&)> zapiszDziennik;

    // When false the hook creates no database, which is how tests play a gbak that produced
    // nothing.
    bool tworzBaze = true;
    bool bazaIstnialaPrzyUruchomieniu = false;
    // Filled by the message hook set in SetUp.
    QList<qsizetype> wpisyPrzyKomunikacie; // log size when each message was shown

private:
    // Owns the whole test tree; everything sciezka returns lies under it and goes away with it.
    QTemporaryDir m_tmp;
    QString m_poprzedniKatalog;
    // Declared last, so it is destroyed first, before the doubles and state it was built from.
    std::unique_ptr<Przywracanie> m_przywracanie;
};

// A successful run must write the fifteen-entry log, show no box, drive the view in a fixed order,
// save both logs with the same bytes, and leave the backup as it was.
TEST_F(PrzywracanieTest, WritesTheFifteenLinesShowsProgressAndSavesBothLogs)
{
    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

    // Entries in order: a start banner of four lines and two blanks; the backup line; gbak's whole
    // output as one entry with its inner line break; the database line; two blanks; and an end
    // banner of four lines with the time 65 s later.
    const QStringList oczekiwane{
        QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******"),
        QStringLiteral("Data rozpoczęcia: 05.03.2024"),
        QStringLiteral("Godzina rozpoczęcia: 07:30:00"),
        QStringLiteral("***************************************"),
        QString(),
        QString(),
        QStringLiteral("Przetwarzam plik archiwalny: ") + wejscie.kopia,
        QStringLiteral("gbak:opening file\ngbak:finishing, closing, and going home"),
        QStringLiteral("Tworzę bazę danych: ") + wejscie.baza,
        QString(),
        QString(),
        QStringLiteral("***************************************"),
        QStringLiteral("Data zakończenia: 05.03.2024"),
        QStringLiteral("Godzina zakończenia: 07:31:05"),
        QStringLiteral("******* Zakończono zadanie przywracania danych *******"),
    };
    EXPECT_EQ(dziennik.wpisy(), oczekiwane);
    EXPECT_TRUE(wynik.udane());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    // The view is made unavailable, shows progress, hides it, shows the logs, and becomes
    // available again. Exactly these five events occur, in this order.
    EXPECT_EQ(
        widok.zdarzenia,
        (QStringList{QStringLiteral("niedostepne"), QStringLiteral("postep: Przywracanie danych w toku ..."),
                     QStringLiteral("ukryj"), QStringLiteral("logi"), QStringLiteral("dostepne")}));

    // The bytes both files must hold: the log text converted from UTF-8 by ZUtf8NaAnsi.
    const QByteArray zapisany =
        QByteArray::fromStdString(platforma::ZUtf8NaAnsi(dziennik.tekst().toStdString()));
    // gbak's single "\n" inside one entry appears as "\r\n" in the saved text.
    EXPECT_TRUE(zapisany.contains("gbak:opening file\r\ngbak:finishing"));
    EXPECT_EQ(CzytajPlik(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")), zapisany);
    // The last log goes to the current folder that SetUp set, "biezacy".
    EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("biezacy/log_ostatni.txt"))), zapisany);
    // The restore reads the backup and never writes to it.
    EXPECT_EQ(CzytajPlik(wejscie.kopia), ZAWARTOSC_KOPII);
}

// One password case: nazwa names the test, haslo is what the user entered, and wUzyciu is the
// value expected in ISC_PASSWORD.
struct PrzypadekHasla
{
    const char* nazwa;
    const char* haslo;
    const char* wUzyciu;
};

// gtest finds this overload and prints the case name instead of raw pointers in test names and
// failure messages.
void PrintTo(const PrzypadekHasla& p, std::ostream* os)
{
    *os << p.nazwa;
}

class ZlecenieGbakTest : public PrzywracanieTest, public ::testing::WithParamInterface<PrzypadekHasla>
{
};

// Checks the single gbak command line: program path, switches, the backup path as one whole
// argument, and the password only in the environment.
TEST_P(ZlecenieGbakTest, PassesThePasswordInTheEnvironmentAndBothPathsWhole)
{
    wejscie.haslo = QString::fromUtf8(GetParam().haslo);
    // Spaces and Polish letters in both paths.
    wejscie.kopia = sciezka(QStringLiteral("kopie z dnia/Księgowość ŻÓŁW.GDK"));
    wejscie.baza = sciezka(QStringLiteral("bazy/nowa baza źdźbło.GDB"));
    ZapiszPlik(wejscie.kopia, ZAWARTOSC_KOPII);

    przywracanie().PrzywrocKopie();

    // Exactly one launch; the index 0 below relies on this.
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    const ZlecenieUruchomienia& z = uruchamiacz.zlecenia[0];
    // fromNativeSeparators makes the check hold where the program path uses backslashes.
    EXPECT_EQ(QDir::fromNativeSeparators(z.program),
              QStringLiteral("/opt/Zapasnik/gbak/") + NazwaPlikuWykonywalnego(QStringLiteral("gbak")));
    EXPECT_EQ(z.argumenty.mid(0, 2), (QStringList{QStringLiteral("-c"), QStringLiteral("-v")}));
    // first(size - 1).last() is the second-to-last argument. With five arguments it takes index 3,
    // just before the database path at index 4.
    EXPECT_EQ(z.argumenty.first(z.argumenty.size() - 1).last(), wejscie.kopia);
    // For the empty haslo the table expects a non-empty value here, so the environment never
    // carries an empty password.
    EXPECT_TRUE(z.srodowisko.contains(
        qMakePair(QStringLiteral("ISC_PASSWORD"), QString::fromUtf8(GetParam().wUzyciu))));
    // The isEmpty guard matters because every string contains the empty string, so an empty
    // expected value would fail on every argument.
    for (const QString& a : z.argumenty)
        EXPECT_FALSE(!QString::fromUtf8(GetParam().wUzyciu).isEmpty() &&
                     a.contains(QString::fromUtf8(GetParam().wUzyciu)));
}

INSTANTIATE_TEST_SUITE_P(Hasla, ZlecenieGbakTest,
                         ::testing::Values(PrzypadekHasla{"puste", "", "budzikowy"},
                                           PrzypadekHasla{"zwykle", "tajne", "tajne"},
                                           PrzypadekHasla{"ze_spacjami", "ala ma kota", "ala ma kota"},
                                           PrzypadekHasla{"w_cudzyslowie", "\"zażółć\"", "\"zażółć\""}));

// The parameter picks the backup input: "" gives an empty path, "<folder>" gives an existing
// folder, and "<brak>" gives a file that does not exist.
class BrakKopiiTest : public PrzywracanieTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(BrakKopiiTest, ShowsThePlainMessageAndChangesNothing)
{
    const QString wskazanie = QString::fromUtf8(GetParam());
    wejscie.kopia = wskazanie == QStringLiteral("<folder>") ? stan.KatalogKopii
                    : wskazanie == QStringLiteral("<brak>") ? sciezka(QStringLiteral("kopie/nie ma.GDK"))
                                                            : QString();
    // An old database and an earlier log entry are set up so the test can see that none of them is
    // touched.
    ZapiszPlik(wejscie.baza, "stara baza");
    dziennik.dodaj(QStringLiteral("wpis poprzedniego zadania"));

    // No file counts as a backup in any of the three cases, so the job must stop before launching
    // anything.
    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

    EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::BrakKopii);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, QStringLiteral("Brak pliku kopii w podanej lokalizacji."));
    // This box uses IkonaKomunikatu::Brak, unlike the error boxes below, which use Blad.
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Brak);
    EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    EXPECT_TRUE(uruchamiacz.linie().isEmpty());
    // The earlier entry is still the only one, so the log is cleared only after the backup check
    // passes.
    EXPECT_EQ(dziennik.wpisy(), QStringList{QStringLiteral("wpis poprzedniego zadania")});
    EXPECT_TRUE(widok.zdarzenia.isEmpty());
    EXPECT_EQ(CzytajPlik(wejscie.baza), "stara baza");
    EXPECT_FALSE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
    // The refused run leaves the job available for another attempt.
    EXPECT_TRUE(przywracanie().dostepne());
}

INSTANTIATE_TEST_SUITE_P(Wskazania, BrakKopiiTest, ::testing::Values("", "<folder>", "<brak>"));

// An existing database file must be deleted before gbak runs. The hook finds no file at launch,
// and afterwards the file holds what the hook wrote.
TEST_F(PrzywracanieTest, DeletesAnExistingDatabaseFileBeforeGbakRuns)
{
    ZapiszPlik(wejscie.baza, "stara baza");

    przywracanie().PrzywrocKopie();

    EXPECT_FALSE(bazaIstnialaPrzyUruchomieniu);
    EXPECT_EQ(CzytajPlik(wejscie.baza), ZAWARTOSC_NOWEJ_BAZY);
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

// gbak missing: the runner gives -1 and no output, and no database appears. The error box comes
// before the ninth log entry, yet the run still writes all fifteen entries, saves the last log,
// and finishes the view.
TEST_F(PrzywracanieTest, MissingToolShowsTheErrorBoxBeforeLineNineAndStillFinishes)
{
    // What the runner gives when gbak is not there: -1 and no output.
    tworzBaze = false;
    uruchamiacz.kodWyjscia = -1;
    uruchamiacz.wyjscieDziecka.clear();

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(
        komunikaty.pokazane[0].tekst,
        QStringLiteral("Zapasnik nie mógł utworzyć pliku bazy danych.\r\nJedną z przyczyn może być brak "
                       "zainstalowanej pełnej wersji programu Firebird."));
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    // {8} means the box was shown when the log held eight entries, i.e. before the database line
    // was added.
    EXPECT_EQ(wpisyPrzyKomunikacie, QList<qsizetype>{8});
    ASSERT_EQ(dziennik.wpisy().size(), 15);
    // With no output from gbak, the eighth entry is empty.
    EXPECT_EQ(dziennik.wpisy()[7], QString());
    EXPECT_EQ(dziennik.wpisy()[8], QStringLiteral("Tworzę bazę danych: ") + wejscie.baza);
    EXPECT_FALSE(wynik.udane());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
    // mid(2) skips the two opening view events, which this test does not check.
    EXPECT_EQ(widok.zdarzenia.mid(2),
              (QStringList{QStringLiteral("ukryj"), QStringLiteral("logi"), QStringLiteral("dostepne")}));
}

// When the runner throws, the eighth entry holds a fixed error text instead of gbak's output, and
// the box is the missing-database one.
TEST_F(PrzywracanieTest, AnErrorFromTheRunnerBecomesLineEight)
{
    uruchamiacz.przyUruchomieniu = [](const ZlecenieUruchomienia&) { throw std::runtime_error("pipe"); };

    przywracanie().PrzywrocKopie();

    ASSERT_EQ(dziennik.wpisy().size(), 15);
    EXPECT_EQ(dziennik.wpisy()[7], QStringLiteral("Wystąpił błąd podczas przetwarzania pliku archiwalnego"));
    EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_BRAK_BAZY});
}

// When the runner reports KOD_ZATRZYMANY, the job must warn that the tool is still working and not
// report success, whether or not the file already exists.
TEST_F(PrzywracanieTest, GbakStillRunningAtTheLimitWarnsInsteadOfPassingForDone)
{
    uruchamiacz.kodWyjscia = platforma::KOD_ZATRZYMANY;

    // Both passes use the same job object. The first pass leaves a database behind, so the second
    // pass also relies on the old file being deleted before gbak runs, which is why bazaIstnieje
    // is false there.
    for (const bool plikJuzJest : {true, false}) {
        SCOPED_TRACE(plikJuzJest);
        // The list of boxes is cleared so each pass counts only its own box.
        komunikaty.pokazane.clear();
        tworzBaze = plikJuzJest;
        const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

        EXPECT_EQ(wynik.bazaIstnieje, plikJuzJest);
        EXPECT_TRUE(wynik.narzedzieDziala);
        EXPECT_FALSE(wynik.udane());
        ASSERT_EQ(komunikaty.pokazane.size(), 1);
        EXPECT_EQ(komunikaty.pokazane[0].tekst, TEKST_NARZEDZIE_DZIALA);
        EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Ostrzezenie);
        // Still fifteen entries on the second pass, so each run starts its log afresh instead of
        // appending to the previous run.
        EXPECT_EQ(dziennik.wpisy().size(), 15);
    }
}

// Ways in which the database path can name the backup file itself.
enum class Wskazanie
{
    TaSamaSciezka,
    // The path leaves the folder with "." and "..", then comes back into it.
    ZKropkami,
    // A path relative to the current folder "biezacy".
    Wzgledna,
    // A symbolic link to the backup file.
    DowiazanieDoPliku,
    // The backup reached through a symbolic link to its folder.
    PrzezDowiazanyKatalog,
    // A second hard-link name for the same file.
    DowiazanieTwarde,
};

// Indexes the array by the enum's value, so the names must stay in the enum's order.
void PrintTo(Wskazanie w, std::ostream* os)
{
    static const char* const nazwy[] = {
        "TaSamaSciezka",         "ZKropkami",       "Wzgledna", "DowiazanieDoPliku",
        "PrzezDowiazanyKatalog", "DowiazanieTwarde"};
    *os << nazwy[int(w)];
}

class TenSamPlikTest : public PrzywracanieTest, public ::testing::WithParamInterface<Wskazanie>
{
};

// Every way of naming the backup as the target must be refused before any file is deleted, any log
// entry is written, or the view changes.
TEST_P(TenSamPlikTest, IsRefusedBeforeAnythingIsDeletedOrLogged)
{
    const QFileInfo kopia(wejscie.kopia);
    switch (GetParam()) {
    case Wskazanie::TaSamaSciezka:
        wejscie.baza = wejscie.kopia;
        break;
    case Wskazanie::ZKropkami:
        // absolutePath ends in "/FK". Appending "/./../FK/" climbs out and back into the same
        // folder, e.g. ".../FK/./../FK/BAZA.GDK".
        wejscie.baza = kopia.absolutePath() + QStringLiteral("/./../FK/") + kopia.fileName();
        break;
    case Wskazanie::Wzgledna:
        // Relative to "biezacy", e.g. "../kopie/2024.03.05_07.30.00/FK/BAZA.GDK", so the check has
        // to resolve against the current folder.
        wejscie.baza = QDir::current().relativeFilePath(wejscie.kopia);
        break;
    case Wskazanie::DowiazanieDoPliku:
        wejscie.baza = sciezka(QStringLiteral("bazy/link.GDB"));
        // QFile::link makes a symbolic link on Unix-like systems, with the backup as its target.
        ASSERT_TRUE(QFile::link(wejscie.kopia, wejscie.baza));
        break;
    case Wskazanie::PrzezDowiazanyKatalog:
        ASSERT_TRUE(QFile::link(kopia.absolutePath(), sciezka(QStringLiteral("skrot"))));
        wejscie.baza = sciezka(QStringLiteral("skrot/")) + kopia.fileName();
        break;
    case Wskazanie::DowiazanieTwarde:
        wejscie.baza = sciezka(QStringLiteral("bazy/drugie imie.GDB"));
        // POSIX link() gives the same file a second name and returns 0 on success. Only a check of
        // file identity, not of path text, can match the two.
        ASSERT_EQ(
            ::link(QFile::encodeName(wejscie.kopia).constData(), QFile::encodeName(wejscie.baza).constData()),
            0);
        break;
    }
    // An entry from an earlier job, used to show that the refusal leaves the log alone.
    dziennik.dodaj(QStringLiteral("wpis poprzedniego zadania"));

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

    EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::TenSamPlik);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, TEKST_BAZA_TO_KOPIA);
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    EXPECT_TRUE(uruchamiacz.linie().isEmpty());
    // The backup's bytes are unchanged and the target name still exists, so nothing was deleted
    // through any of the aliases.
    EXPECT_EQ(CzytajPlik(wejscie.kopia), ZAWARTOSC_KOPII);
    EXPECT_TRUE(QFileInfo(wejscie.baza).exists());
    EXPECT_EQ(dziennik.wpisy(), QStringList{QStringLiteral("wpis poprzedniego zadania")});
    EXPECT_TRUE(widok.zdarzenia.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
}

INSTANTIATE_TEST_SUITE_P(Wskazania, TenSamPlikTest,
                         ::testing::Values(Wskazanie::TaSamaSciezka, Wskazanie::ZKropkami,
                                           Wskazanie::Wzgledna, Wskazanie::DowiazanieDoPliku,
                                           Wskazanie::PrzezDowiazanyKatalog, Wskazanie::DowiazanieTwarde));

// Paths close to the backup but not the backup: a new name in its folder, its name in another
// folder, an empty path, and a path in a folder that does not exist. TenSamPlik must say false for
// each.
TEST_F(PrzywracanieTest, ADatabaseNextToTheBackupIsNotTheBackup)
{
    // Same folder, a name that does not exist yet, and the same name in another folder.
    for (const QString& baza : {QFileInfo(wejscie.kopia).absolutePath() + QStringLiteral("/NOWA.GDB"),
                                sciezka(QStringLiteral("bazy/BAZA.GDK"))}) {
        EXPECT_FALSE(Przywracanie::TenSamPlik(wejscie.kopia, baza)) << baza.toStdString();
    }
    EXPECT_FALSE(Przywracanie::TenSamPlik(wejscie.kopia, QString()));
    EXPECT_FALSE(Przywracanie::TenSamPlik(wejscie.kopia, sciezka(QStringLiteral("nie ma/BAZA.GDK"))));
}

// The parameter decides whether KatalogKopii is cleared before the run.
class MiejsceLoguTest : public PrzywracanieTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MiejsceLoguTest, SavesTheRestoreLogInKatalogKopiiOrAtTheRoot)
{
    // The save is recorded, not done: the root-relative path is not written in a test.
    QStringList zapisane;
    // Captures the paths the job saves to, in call order.
    zapiszDziennik = [&](const Dziennik&, const QString& plik) { zapisane << plik; };
    if (GetParam())
        stan.KatalogKopii.clear();

    przywracanie().PrzywrocKopie();

    // With KatalogKopii empty the restore log path is SEP() plus the file name, i.e. at the root;
    // otherwise it is inside KatalogKopii.
    const QString oczekiwany = GetParam()
                                   ? SEP() + QStringLiteral("log_przywracania.txt")
                                   : stan.KatalogKopii + SEP() + QStringLiteral("log_przywracania.txt");
    // The restore log is saved first and the last log second, the latter as a bare name, i.e. in
    // the current folder.
    EXPECT_EQ(zapisane, (QStringList{oczekiwany, QStringLiteral("log_ostatni.txt")}));
}

INSTANTIATE_TEST_SUITE_P(KatalogKopiiPusty, MiejsceLoguTest, ::testing::Bool());

// An archive job that sets KatalogKopii while gbak runs moves the restore log into its folder.
// This shows the folder is read after gbak returns, not when the run starts.
TEST_F(PrzywracanieTest, AnArchiveJobDuringTheWaitMovesTheRestoreLogToItsFolder)
{
    const QString katalogZadania = sciezka(QStringLiteral("kopie/2024.03.05_07.31.00/FK"));
    QDir().mkpath(katalogZadania);
    // The default hook is kept and called first, so the clock still moves and the database is
    // still created.
    auto gbak = uruchamiacz.przyUruchomieniu;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& linia) {
        gbak(linia);
        stan.KatalogKopii = katalogZadania;
    };

    przywracanie().PrzywrocKopie();

    EXPECT_TRUE(QFileInfo::exists(katalogZadania + QStringLiteral("/log_przywracania.txt")));
}

// A missing KatalogKopii makes the restore log's save fail. aPrzywrocBazeExecute must still save
// the last log and finish the view, then throw a BladZapasnika that names the failed file.
TEST_F(PrzywracanieTest, AFailedSaveStillSavesTheOtherLogFinishesTheWindowAndThrows)
{
    stan.KatalogKopii = sciezka(QStringLiteral("nie ma takiego katalogu"));

    try {
        przywracanie().aPrzywrocBazeExecute();
        // Reached only if no BladZapasnika was thrown.
        FAIL() << "no error reported";
    } catch (const BladZapasnika& blad) {
        EXPECT_TRUE(blad.tekst().contains(QStringLiteral("log_przywracania.txt")));
    }

    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
    EXPECT_EQ(widok.zdarzenia.mid(2),
              (QStringList{QStringLiteral("ukryj"), QStringLiteral("logi"), QStringLiteral("dostepne")}));
    // The failed save still leaves the job available.
    EXPECT_TRUE(przywracanie().dostepne());
}

// When both saves fail, PrzywrocKopie does not throw. It collects both error texts in
// wynik.bledyZapisu, in save order, and still ends the view.
TEST_F(PrzywracanieTest, BothFailedSavesAreReported)
{
    zapiszDziennik = [](const Dziennik&, const QString& plik) {
        throw BladZapasnika(QStringLiteral("nie zapisano ") + plik);
    };

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

    EXPECT_EQ(wynik.bledyZapisu, (QStringList{QStringLiteral("nie zapisano ") + stan.KatalogKopii + SEP() +
                                                  QStringLiteral("log_przywracania.txt"),
                                              QStringLiteral("nie zapisano log_ostatni.txt")}));
    EXPECT_TRUE(wynik.udane()); // the database itself was made
    EXPECT_EQ(widok.zdarzenia.last(), QStringLiteral("dostepne"));
}

// A second click while gbak runs: the inner call must return JuzTrwa with no launch, no box and no
// file change. The outer run must keep the database path it read at its start.
TEST_F(PrzywracanieTest, ASecondRestoreDuringTheWaitDoesNothingAndInputsAreReadOnce)
{
    const QString pierwszaBaza = wejscie.baza;
    const QString drugaBaza = sciezka(QStringLiteral("bazy/DRUGA.GDB"));
    ZapiszPlik(drugaBaza, "druga");
    WynikPrzywracania wewnetrzny;
    bool dostepneWTrakcie = true;
    auto gbak = uruchamiacz.przyUruchomieniu;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& linia) {
        gbak(linia);
        // The user edits the database field and clicks again while gbak works.
        wejscie.baza = drugaBaza;
        // Read inside the hook, during the first run, so it shows the job is unavailable while
        // gbak works.
        dostepneWTrakcie = przywracanie().dostepne();
        wewnetrzny = przywracanie().PrzywrocKopie();
    };

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie();

    EXPECT_FALSE(dostepneWTrakcie);
    EXPECT_EQ(wewnetrzny.przebieg, WynikPrzywracania::Przebieg::JuzTrwa);
    // One launch in total, so the inner call never reached the runner.
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    // The second database keeps its bytes, so the edited path was never deleted or written.
    EXPECT_EQ(CzytajPlik(drugaBaza), "druga");
    ASSERT_EQ(dziennik.wpisy().size(), 15);
    // The ninth entry names the first database; the inputs were read once, before gbak started.
    EXPECT_EQ(dziennik.wpisy()[8], QStringLiteral("Tworzę bazę danych: ") + pierwszaBaza);
    EXPECT_TRUE(wynik.udane());
    EXPECT_TRUE(przywracanie().dostepne());
}

// KatalogStartowyDialogu returns its argument only when it names an existing folder. A missing
// folder, a file path, or an empty string all give an empty result.
TEST_F(PrzywracanieTest, BrowseDialogsStartInAnExistingArchiveFolderOnly)
{
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(stan.KatalogKopii), stan.KatalogKopii);
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(sciezka(QStringLiteral("nie ma"))), QString());
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(wejscie.kopia), QString());
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(QString()), QString());
}

} // namespace
} // namespace zapasnik::testy

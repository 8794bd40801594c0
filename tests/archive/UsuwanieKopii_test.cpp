/*
 * Tests the removal of old copies from an archive folder through UsunStareKopie. That call deletes
 * stamp-named folders and files older than the age limit and logs each folder with its own date.
 * It keeps the newest backups of the listed programs and never follows links or enters another
 * mounted file system. Each test builds folders inside a temporary archive, sets their times last,
 * runs the call against a test clock fixed at TERAZ, then compares what remains on disk and the
 * exact log lines. Parameter tables drive the cases for the limit, stamp names, stamp-named files,
 * newest copies, per-program protection and mount points.
 */
#include "archive/UsuwanieKopii.h"
#include "core/Sciezki.h"
#include "doubles/ZegarTestowy.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/SystemPlikow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Gives gtest a readable, quoted form for QString values, so failed comparisons of log lines show
// their text.
static void PrintTo(const QString& tekst, std::ostream* os)
{
    *os << '"' << tekst.toStdString() << '"';
}

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The test clock's start; it lies on an even second, which the age-limit table relies on when
// folder times are floored to even seconds.
const QDateTime TERAZ(QDate(2024, 3, 12), QTime(7, 30, 0));
// A time more than a year before TERAZ, so a folder set to it is old for every limit used here;
// its date appears as 10.01.2023 in log lines.
const QDateTime DAWNO(QDate(2023, 1, 10), QTime(12, 0, 0));

// Shared fixture: a fresh archive folder, a clock, a log, date formats and the protection list
// given to every call.
class UsuwanieKopiiTest : public ::testing::Test
{
protected:
    // The archive path is built from tmp, so tmp must be valid before the folder can be made.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(archiwum));
    }

    QString wArchiwum(const QString& nazwa) const { return archiwum + QLatin1Char('/') + nazwa; }

    // A copy folder with something in it; its time is set last, since filling it changes it.
    QString kopia(const QString& nazwa, const QDateTime& czas) const
    {
        const QString katalog = wArchiwum(nazwa);
        // Only a log and no .GDK file, so such a folder holds no backup and the newest-copy
        // protection never keeps it.
        ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
        UstawCzasModyfikacji(katalog, czas);
        return katalog;
    }

    // Returns UsunStareKopie's result; the tests expect false only when something that should have
    // gone stayed, as with a mounted file or a mount inside a folder.
    bool usun(int ileDni = 7) { return UsunStareKopie(archiwum, ileDni, zegar, dziennik, formaty, ochrona); }

    // The log line expected for a deleted folder: its path joined with SEP() and the date of the
    // folder's time, as dd.MM.yyyy.
    QString linia(const QString& nazwa, const QString& data) const
    {
        return QStringLiteral("Usunięto wszystkie kopie z katalogu: ") + archiwum + SEP() + nazwa +
               QStringLiteral(" z dnia ") + data;
    }
    // The line for an old folder kept by protection; `powody` is the comma-joined list of reasons,
    // and the line ends with a period.
    QString liniaZachowanej(const QString& nazwa, const QString& data, const QString& powody) const
    {
        return QStringLiteral("Zachowano katalog kopii: ") + archiwum + SEP() + nazwa +
               QStringLiteral(" z dnia ") + data + QStringLiteral(", bo zawiera ") + powody +
               QLatin1Char('.');
    }
    // The line for an old folder whose deletion did not complete, dated like the others.
    QString liniaNieusunietej(const QString& nazwa, const QString& data) const
    {
        return QStringLiteral("Nie udało się usunąć kopii z katalogu: ") + archiwum + SEP() + nazwa +
               QStringLiteral(" z dnia ") + data;
    }

    // Declared before archiwum, since members are built in declaration order and archiwum's
    // initializer reads tmp.path().
    QTemporaryDir tmp;
    QString archiwum = tmp.path() + QStringLiteral("/archiwum");
    // Starts at TERAZ; a test may move it with ustaw before calling usun.
    ZegarTestowy zegar{TERAZ};
    // Collects every line the removal writes; tests compare its whole content, so an unexpected
    // extra line fails them.
    Dziennik dziennik;
    Formaty formaty; // HH:mm:ss
    // The list of one program of kind LI, whose newest copy stays.
    OchronaKopii ochrona{.programy = {{QStringLiteral("Lipa"), QStringLiteral("/biuro/lipa/konfig.ini"),
                                       QStringLiteral("LI")}},
                         .zgloszone = {}};
};

// ---- the age limit ----

struct PrzypadekGranicy
{
    const char* opis;
    qint64 msZegara;    // the clock, relative to 12.03.2024 07:30:00
    qint64 msOdGranicy; // the folder's time, relative to the clock minus seven days
    bool usuniety;
};

// Names each table row by its description in gtest's output.
void PrintTo(const PrzypadekGranicy& p, std::ostream* os)
{
    *os << p.opis;
}

class GranicaWiekuTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<PrzypadekGranicy>
{
};

// A folder goes when its entry date is strictly earlier than the clock minus the age limit, and the
// entry date is the folder's time floored to even seconds, as FAT keeps it. With the clock on an even
// second the floor changes nothing at the limit: a folder exactly seven days old stays, 07:30:01
// (floored to 07:30:00) stays, 07:29:59.999 and 07:29:59 (floored to 07:29:58) go like 07:29:58.
// With the clock on an odd second (07:30:01) a folder exactly at the limit goes, since its date floors
// to 07:30:00; with milliseconds on the clock (07:30:00.500) a folder of 07:30:00 is earlier and goes.
TEST_P(GranicaWiekuTest, FolderOlderThanTheLimitGoes)
{
    // Each row's folder time is counted from the moved clock, so the limit is always clock minus
    // seven days.
    zegar.ustaw(TERAZ.addMSecs(GetParam().msZegara));
    const QString nazwa = QStringLiteral("2024.03.05_07.30.00");
    // For example, the odd-second row puts the clock at 07:30:01 on 12.03 and the folder at
    // 07:30:01 on 05.03, which floors to 07:30:00, strictly before the limit.
    const QString katalog = kopia(nazwa, zegar.teraz().addDays(-7).addMSecs(GetParam().msOdGranicy));

    usun(7);

    EXPECT_EQ(QFileInfo::exists(katalog), !GetParam().usuniety);
    // Every deleted row's folder time stays on 05.03.2024, so one expected line fits them all; a
    // kept folder writes no line at all.
    if (GetParam().usuniety)
        EXPECT_EQ(dziennik.wpisy(), QStringList{linia(nazwa, QStringLiteral("05.03.2024"))});
    else
        EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

// Rows differ only by the clock's and the folder's offsets; the folder holds just a log, so
// protection never keeps it.
INSTANTIATE_TEST_SUITE_P(
    Tabela, GranicaWiekuTest,
    ::testing::Values(
        PrzypadekGranicy{"exactly seven days: kept", 0, 0, false},
        PrzypadekGranicy{"two seconds older: deleted", 0, -2000, true},
        PrzypadekGranicy{"one millisecond older: deleted", 0, -1, true},
        PrzypadekGranicy{"one second older, floored to 07:29:58: deleted", 0, -1000, true},
        PrzypadekGranicy{"one second younger, floored to the limit: kept", 0, 1000, false},
        PrzypadekGranicy{"1.999 s younger, floored to the limit: kept", 0, 1999, false},
        PrzypadekGranicy{"clock on an odd second, exactly at the limit: deleted", 1000, 0, true},
        PrzypadekGranicy{"clock on an odd second, one second younger: kept", 1000, 1000, false},
        PrzypadekGranicy{"clock with milliseconds, folder on the whole second: deleted", 500, -500, true},
        PrzypadekGranicy{"a day younger: kept", 0, 86400000, false}));

// The folder is 30 days old: a 31-day limit keeps it, then a 29-day limit on the next call deletes
// it, so the limit is taken from each call's argument.
TEST_F(UsuwanieKopiiTest, AgeLimitIsReadAtEachCall)
{
    const QString katalog = kopia(QStringLiteral("2024.02.01_10.00.00"), TERAZ.addDays(-30));

    usun(31);
    EXPECT_TRUE(QFileInfo::exists(katalog));
    usun(29);
    EXPECT_FALSE(QFileInfo::exists(katalog));
}

// ---- what goes ----

TEST_F(UsuwanieKopiiTest, StampFolderGoesWithEverythingInItAndItsOwnDateIsLogged)
{
    // The name's date is 01.03.2024, while the folder's time is set to 10.01.2023 below; the line
    // must carry the latter.
    const QString nazwa = QStringLiteral("2024.03.01_18.05.00");
    const QString katalog = wArchiwum(nazwa);
    ZapiszPlik(katalog + QStringLiteral("/LI/baza.GDK"), "kopia");
    ZapiszPlik(katalog + QStringLiteral("/LI/głęboko/niżej/raporty.zip"), "zip");
    // A hidden file in another kind's folder must go too.
    ZapiszPlik(katalog + QStringLiteral("/KA/.ukryty"), "ukryty");
    ZapiszPlik(katalog + QStringLiteral("/inne rzeczy.txt"), "cokolwiek");
    // A read-only file and a read-only folder inside: removal has to get past both and still
    // delete the whole tree.
    UstawPrawa(katalog + QStringLiteral("/LI/baza.GDK"), 0444);
    UstawPrawa(katalog + QStringLiteral("/LI/głęboko/niżej"), 0555);
    UstawCzasModyfikacji(katalog, DAWNO); // the date in the name is not the one logged
    // A newer backup, so that the old one is not the last.
    const QString nowa = wArchiwum(QStringLiteral("2024.03.11_18.05.00"));
    ZapiszPlik(nowa + QStringLiteral("/LI/baza.GDK"), "kopia");
    UstawCzasModyfikacji(nowa, TERAZ.addDays(-1));

    usun();

    EXPECT_FALSE(QFileInfo::exists(katalog));
    EXPECT_EQ(dziennik.wpisy(), QStringList{linia(nazwa, QStringLiteral("10.01.2023"))});
}

TEST_F(UsuwanieKopiiTest, SeveralOldFoldersOneLineEachYoungOnesStay)
{
    kopia(QStringLiteral("2024.01.01_07.00.00"), DAWNO);
    kopia(QStringLiteral("2024.01.02_07.00.00"), DAWNO.addDays(1));
    const QString mlody = kopia(QStringLiteral("2024.03.12_07.29.00"), TERAZ.addSecs(-60));

    usun();

    // Sorted before comparison, so the test does not depend on the order in which the two folders
    // are handled.
    QStringList wpisy = dziennik.wpisy();
    wpisy.sort();
    EXPECT_EQ(wpisy,
              (QStringList{linia(QStringLiteral("2024.01.01_07.00.00"), QStringLiteral("10.01.2023")),
                           linia(QStringLiteral("2024.01.02_07.00.00"), QStringLiteral("11.01.2023"))}));
    // Only a minute old, so it stays and writes no line.
    EXPECT_TRUE(QFileInfo::exists(mlody));
}

// ---- what never goes ----

struct NazwaWpisu
{
    const char* nazwa;
    bool stempel;
};

void PrintTo(const NazwaWpisu& n, std::ostream* os)
{
    *os << n.nazwa;
}

class NazwaStemplaTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<NazwaWpisu>
{
};

// Each name becomes an old folder holding only a log; stamp names must pass CzyNazwaStempla, be
// deleted and give exactly one line, others stay untouched and silent.
TEST_P(NazwaStemplaTest, OnlyStampNamesGoHoweverOld)
{
    const QString nazwa = QString::fromUtf8(GetParam().nazwa);
    const QString katalog = kopia(nazwa, DAWNO);

    usun();

    EXPECT_EQ(CzyNazwaStempla(nazwa), GetParam().stempel);
    EXPECT_EQ(QFileInfo::exists(katalog), !GetParam().stempel);
    EXPECT_EQ(dziennik.wpisy().size(), GetParam().stempel ? 1 : 0);
}

// Only an exact job stamp of a real date and time names a copy folder.
INSTANTIATE_TEST_SUITE_P(
    Tabela, NazwaStemplaTest,
    ::testing::Values(NazwaWpisu{"2024.03.05_07.30.00", true}, NazwaWpisu{"2024.02.29_23.59.59", true},
                      NazwaWpisu{"1999.12.31_00.00.00", true}, NazwaWpisu{"2024.03.05_07.30.00 stare", false},
                      NazwaWpisu{"Abcd.ef.gh_ij.kl.mn moje", false}, NazwaWpisu{"abcd.ef.gh_ij.kl.mn", false},
                      NazwaWpisu{"2020.13.45_99.99.99", false}, NazwaWpisu{"2023.02.29_12.00.00", false},
                      NazwaWpisu{"2024.04.31_12.00.00", false}, NazwaWpisu{"2024.03.05_24.00.00", false},
                      NazwaWpisu{"2024.03.05_07.60.00", false}, NazwaWpisu{"2024.03.05_07.30.60", false},
                      NazwaWpisu{"0000.01.01_00.00.00", false}, NazwaWpisu{"+024.03.05_07.30.00", false},
                      NazwaWpisu{"２０２４.03.05_07.30.00", false}, NazwaWpisu{"2024.03.05_07.30.", false},
                      NazwaWpisu{"2024.03.05_07.30", false}, NazwaWpisu{"kopie", false},
                      NazwaWpisu{"2024-03-05_07-30-00", false}, NazwaWpisu{"2024.03.05-07.30.00", false},
                      NazwaWpisu{"2024.03.05_07:30:00", false}, NazwaWpisu{"20240305_073000_LI", false},
                      NazwaWpisu{"2024.3.5_7.30.00.000", false}));

struct PlikWArchiwum
{
    const char* nazwa;
    bool usuniety;
};

void PrintTo(const PlikWArchiwum& p, std::ostream* os)
{
    *os << p.nazwa;
}

// Entries in the archive's top level that are files, not folders.
class PlikJakKopiaTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<PlikWArchiwum>
{
};

// An old file whose whole name is an exact job stamp goes without a log line, read-only too; a file
// that only looks like one stays.
TEST_P(PlikJakKopiaTest, OldFileNamedByAStampGoesLookAlikesStay)
{
    const QString plik = wArchiwum(QString::fromUtf8(GetParam().nazwa));
    ZapiszPlik(plik, "x");
    // Read-only, so deleting a stamp-named file must not stop at its permissions.
    UstawPrawa(plik, 0444);
    UstawCzasModyfikacji(plik, DAWNO);

    // No file here makes the call report that something stayed.
    EXPECT_TRUE(usun());

    EXPECT_EQ(QFileInfo::exists(plik), !GetParam().usuniety);
    if (!GetParam().usuniety) {
        // A look-alike keeps its content, not just its name.
        EXPECT_EQ(CzytajPlik(plik), "x");
    }
    EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

// The short seconds field and the 29th of February in a non-leap year make those names no stamps.
INSTANTIATE_TEST_SUITE_P(Tabela, PlikJakKopiaTest,
                         ::testing::Values(PlikWArchiwum{"2020.01.01_00.00.00", true},
                                           PlikWArchiwum{"2024.02.29_23.59.59", true},
                                           PlikWArchiwum{"2020.01.01_00.00.00.zip", false},
                                           PlikWArchiwum{"2024.01.01_00.00.00.txt", false},
                                           PlikWArchiwum{"2024.01.01_00.00.0", false},
                                           PlikWArchiwum{"2023.02.29_12.00.00", false},
                                           PlikWArchiwum{"historia.csv", false}));

// Two days old is under the seven-day limit, so the file and its content stay.
TEST_F(UsuwanieKopiiTest, YoungFileNamedByAStampStays)
{
    const QString plik = wArchiwum(QStringLiteral("2024.03.10_07.00.00"));
    ZapiszPlik(plik, "x");
    UstawCzasModyfikacji(plik, TERAZ.addDays(-2));

    EXPECT_TRUE(usun());

    EXPECT_EQ(CzytajPlik(plik), "x");
}

// A file named by a stamp that cannot be deleted (another file is mounted on it) is named, and the call
// says something stayed.
TEST_F(UsuwanieKopiiTest, FileThatStaysIsLogged)
{
    ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to mount another file on the old file");
    const QString plik = wArchiwum(QStringLiteral("2020.01.01_00.00.00"));
    const QString inny = tmp.path() + QStringLiteral("/inny plik");
    ZapiszPlik(plik, "x");
    ZapiszPlik(inny, "y");
    UstawCzasModyfikacji(plik, DAWNO);
    QString powod;
    // Mounts another file on the stamp-named file, so deleting the path is refused by the system.
    if (!ZamontujFolder(inny, plik, &powod))
        GTEST_SKIP() << "mounting a file system is refused here (" << powod.toStdString()
                     << "): the test needs root's rights";
    // Set again after mounting, since the path now shows the mounted file, whose time is what the
    // removal reads.
    UstawCzasModyfikacji(plik, DAWNO);

    const bool wszystko = usun();
    // Unmounted before the checks, so the reads below see the original file underneath.
    Odmontuj(plik);

    EXPECT_FALSE(wszystko);
    EXPECT_EQ(dziennik.wpisy(),
              QStringList{QStringLiteral("Nie udało się usunąć pliku z katalogu archiwum: ") + plik});
    // The original content shows nothing was deleted beneath the mount.
    EXPECT_EQ(CzytajPlik(plik), "x");
}

// ---- without a history, the newest copy folder holding the program's backup stays ----

enum class Zawartosc
{
    Log,               // a job whose backup failed: only its log
    Kopia,             // LI/lipa.GDK with data
    PustaKopia,        // LI/lipa.GDK empty
    Niedokonczona,     // LI/lipa.GDK.tmp, a backup that never finished
    KopiaPozaRodzajem, // lipa.GDK beside the kind subfolders
    DowiazanieDoKopii, // LI/lipa.GDK a link to a backup elsewhere
};

struct KopiaWArchiwum
{
    const char* nazwa;
    Zawartosc zawartosc;
    bool stara = true; // older than the limit; otherwise a minute old
};

struct PrzypadekNajnowszej
{
    const char* opis;
    std::vector<KopiaWArchiwum> kopie;
    // Compared against a name-sorted listing, so it must itself be in name order.
    QStringList zostaja;
};

void PrintTo(const PrzypadekNajnowszej& p, std::ostream* os)
{
    *os << p.opis;
}

class NajnowszaKopiaTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<PrzypadekNajnowszej>
{
};

// The fixture's one LI program, Lipa, is the only program protected in these rows.
TEST_P(NajnowszaKopiaTest, NewestFolderWithABackupStaysWhateverItsAge)
{
    // Lies outside the archive; the link row points here, and the end checks it is still whole.
    const QString gdzieIndziej = tmp.path() + QStringLiteral("/gdzie indziej.GDK");
    ZapiszPlik(gdzieIndziej, "kopia bazy");
    QStringList oczekiwaneLinie;
    for (const KopiaWArchiwum& k : GetParam().kopie) {
        const QString nazwa = QString::fromUtf8(k.nazwa);
        const QString katalog = wArchiwum(nazwa);
        // Every folder gets a log, so folders with no backup are still not empty.
        ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
        switch (k.zawartosc) {
        case Zawartosc::Log:
            break;
        case Zawartosc::Kopia:
            ZapiszPlik(katalog + QStringLiteral("/LI/lipa.GDK"), "kopia bazy");
            break;
        case Zawartosc::PustaKopia:
            ZapiszPlik(katalog + QStringLiteral("/LI/lipa.GDK"), QByteArray());
            break;
        case Zawartosc::Niedokonczona:
            ZapiszPlik(katalog + QStringLiteral("/LI/lipa.GDK.tmp"), "kopia bazy");
            break;
        case Zawartosc::KopiaPozaRodzajem:
            ZapiszPlik(katalog + QStringLiteral("/lipa.GDK"), "kopia bazy");
            break;
        case Zawartosc::DowiazanieDoKopii:
            // A link where the backup would be; it must not count as a backup, since links are not
            // followed.
            ZAPASNIK_UTWORZ_DOWIAZANIE(gdzieIndziej, katalog + QStringLiteral("/LI/lipa.GDK"));
            break;
        }
        // Set after the writes above, which change the folder's time.
        UstawCzasModyfikacji(katalog, k.stara ? DAWNO : TERAZ.addSecs(-60));
        // Only old folders produce a line, kept or deleted; the lines follow the table's order,
        // which is by name.
        if (k.stara)
            oczekiwaneLinie << (GetParam().zostaja.contains(nazwa)
                                    ? liniaZachowanej(nazwa, QStringLiteral("10.01.2023"),
                                                      QStringLiteral("ostatnią kopię bazy programu Lipa"))
                                    : linia(nazwa, QStringLiteral("10.01.2023")));
    }

    EXPECT_TRUE(usun());

    // Lists folders only, sorted by name, to match the expected list.
    EXPECT_EQ(QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), GetParam().zostaja);
    EXPECT_EQ(dziennik.wpisy(), oczekiwaneLinie);
    EXPECT_EQ(CzytajPlik(gdzieIndziej), "kopia bazy");
}

// In the first row, 2023.01.02 is the newest folder with a backup, since the two later ones hold
// only logs; 2023.01.01 goes though it also has one.
INSTANTIATE_TEST_SUITE_P(
    Tabela, NajnowszaKopiaTest,
    ::testing::Values(PrzypadekNajnowszej{"failed jobs for longer than the limit: the last good copy stays",
                                          {{"2023.01.01_07.00.00", Zawartosc::Kopia},
                                           {"2023.01.02_07.00.00", Zawartosc::Kopia},
                                           {"2023.01.03_07.00.00", Zawartosc::Log},
                                           {"2023.01.04_07.00.00", Zawartosc::Log}},
                                          {QStringLiteral("2023.01.02_07.00.00")}},
                      PrzypadekNajnowszej{"an empty backup file is no backup",
                                          {{"2023.01.01_07.00.00", Zawartosc::Kopia},
                                           {"2023.01.02_07.00.00", Zawartosc::PustaKopia}},
                                          {QStringLiteral("2023.01.01_07.00.00")}},
                      PrzypadekNajnowszej{"an unfinished backup is no backup",
                                          {{"2023.01.01_07.00.00", Zawartosc::Kopia},
                                           {"2023.01.02_07.00.00", Zawartosc::Niedokonczona}},
                                          {QStringLiteral("2023.01.01_07.00.00")}},
                      PrzypadekNajnowszej{"a backup outside the kind subfolders is no copy of a program",
                                          {{"2023.01.01_07.00.00", Zawartosc::Kopia},
                                           {"2023.01.02_07.00.00", Zawartosc::KopiaPozaRodzajem}},
                                          {QStringLiteral("2023.01.01_07.00.00")}},
                      PrzypadekNajnowszej{"a link to a backup is not followed",
                                          {{"2023.01.01_07.00.00", Zawartosc::Kopia},
                                           {"2023.01.02_07.00.00", Zawartosc::DowiazanieDoKopii}},
                                          {QStringLiteral("2023.01.01_07.00.00")}},
                      PrzypadekNajnowszej{"a young copy with a backup: every old one goes",
                                          {{"2023.01.01_07.00.00", Zawartosc::Kopia},
                                           {"2024.03.12_07.29.00", Zawartosc::Kopia, false}},
                                          {QStringLiteral("2024.03.12_07.29.00")}},
                      PrzypadekNajnowszej{
                          "no backup anywhere: every old folder goes",
                          {{"2023.01.01_07.00.00", Zawartosc::Log}, {"2023.01.02_07.00.00", Zawartosc::Log}},
                          {}}));

// ---- each listed program keeps its newest whole backup, and its newest verified one ----

// The listed programs of these cases: two of kind LI (sharing the kind folder in a job) and one of DA.
const ChronionyProgram LIPA{QStringLiteral("Lipa"), QStringLiteral("/biuro/lipa/konfig.ini"),
                            QStringLiteral("LI")};
// Same kind as LIPA, so both write into an LI kind folder of a shared stamp folder.
const ChronionyProgram LIPA2{QStringLiteral("Lipa 2"), QStringLiteral("/biuro/lipa2/konfig.ini"),
                             QStringLiteral("LI")};
// Another kind, so its copies lie in a DA kind folder.
const ChronionyProgram DAB{QStringLiteral("Dąb"), QStringLiteral("/biuro/dab/konfig.ini"),
                           QStringLiteral("DA")};

// One program's copy in a stamp folder: its kind folder, what lies there and the history's record.
struct KopiaProgramu
{
    const char* stempel; // also the folder's time; "+" in front: dated a day after the clock
    const ChronionyProgram* program;
    int rozmiar = 100;                      // bytes of its backup on disk; 0: none (only the log)
    WynikKroku baza = WynikKroku::Wykonano; // in the history
    WynikKroku weryfikacja = WynikKroku::NieWykonano;
    int rozmiarWHistorii = -1; // -1: as on disk
    const char* nazwaKopii = "baza";
};

struct PrzypadekOchrony
{
    const char* opis;
    std::vector<KopiaProgramu> kopie;
    std::vector<const ChronionyProgram*> lista;
    bool weryfikacja;
    bool historia;                                            // the records are written to historia.csv
    std::vector<std::pair<const char*, const char*>> zostaja; // old folders kept, with why
    bool wysylanie = false;                                   // a second place for the copies is set
    std::vector<std::pair<const char*, const ChronionyProgram*>> wyslane = {}; // copies marked as sent there
};

void PrintTo(const PrzypadekOchrony& p, std::ostream* os)
{
    *os << p.opis;
}

class OchronaProgramuTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<PrzypadekOchrony>
{
};

TEST_P(OchronaProgramuTest, NewestCopiesOfEachListedProgramStay)
{
    // The case's own list replaces the fixture's one-program list.
    const PrzypadekOchrony& p = GetParam();
    ochrona.programy.clear();
    for (const ChronionyProgram* program : p.lista)
        ochrona.programy << *program;
    ochrona.weryfikacja = p.weryfikacja;
    ochrona.wysylanie = p.wysylanie;
    ASSERT_TRUE(QDir().mkpath(archiwum));

    // One entry per stamp folder even when two programs share it; QMap keeps keys sorted, which
    // for these stamps is also time order.
    QMap<QString, QDateTime> czasy;
    for (const KopiaProgramu& k : p.kopie) {
        const bool przyszla = k.stempel[0] == '+';
        // The '+' marks a folder dated after the clock and is stripped from the name.
        const QString stempel = QString::fromLatin1(k.stempel + (przyszla ? 1 : 0));
        const QString rodzaj = wArchiwum(stempel) + QLatin1Char('/') + k.program->kod;
        ZapiszPlik(rodzaj + QStringLiteral("/log_archiwum.txt"), "log");
        // A size of zero leaves only the log, as a failed backup would.
        if (k.rozmiar > 0)
            ZapiszPlik(rodzaj + QLatin1Char('/') + QString::fromLatin1(k.nazwaKopii) + QStringLiteral(".GDK"),
                       QByteArray(k.rozmiar, 'k'));
        // Each folder's time is the instant its stamp names, or a day after the clock for a '+'
        // row.
        czasy[stempel] = przyszla ? TERAZ.addDays(1) : ChwilaStempla(stempel);
        if (p.historia) {
            WpisHistorii w;
            w.stempel = stempel;
            w.kod = k.program->kod;
            w.nazwa = k.program->nazwa;
            w.konfiguracja = k.program->konfiguracja;
            w.baza = k.baza;
            w.weryfikacja = k.weryfikacja;
            // A size is recorded only for a successful backup; -1 takes the size on disk, another
            // value makes the record disagree with the disk, such as 100 for a missing file.
            w.rozmiarKopii = k.baza == WynikKroku::Wykonano
                                 ? (k.rozmiarWHistorii < 0 ? k.rozmiar : k.rozmiarWHistorii)
                                 : 0;
            DopiszDoHistorii(archiwum, w);
        }
    }
    // Marks these copies as already sent to the second place.
    for (const auto& [stempel, program] : p.wyslane)
        ZapiszPlik(PlikZnacznikaWyslania(archiwum, QString::fromLatin1(stempel), program->kod),
                   "serwer:kopie\n");
    // Times are set only after every file is written, since each write inside a folder changes its
    // time.
    for (auto it = czasy.cbegin(); it != czasy.cend(); ++it)
        UstawCzasModyfikacji(wArchiwum(it.key()), it.value());

    EXPECT_TRUE(usun());

    QStringList zostaja;
    QStringList oczekiwaneLinie;
    // With the clock on 12.03.2024 the limit is 05.03.2024, so every dated row here is old except
    // the one after the clock.
    for (auto it = czasy.cbegin(); it != czasy.cend(); ++it) {
        // An old folder stays only when the case names it; every old folder gives one line, kept
        // or deleted, dated by the folder's time.
        const bool stara = it.value() < TERAZ.addDays(-7);
        const auto zachowana = std::find_if(p.zostaja.begin(), p.zostaja.end(), [&](const auto& z) {
            return it.key() == QString::fromLatin1(z.first);
        });
        if (!stara || zachowana != p.zostaja.end())
            zostaja << it.key();
        if (stara)
            oczekiwaneLinie << (zachowana != p.zostaja.end()
                                    ? liniaZachowanej(it.key(), formaty.tekstDaty(it.value().date()),
                                                      QString::fromUtf8(zachowana->second))
                                    : linia(it.key(), formaty.tekstDaty(it.value().date())));
    }
    EXPECT_EQ(QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), zostaja);
    EXPECT_EQ(dziennik.wpisy(), oczekiwaneLinie);
    // A kept stamp folder stays whole, the other kinds' copies in it too.
    for (const KopiaProgramu& k : p.kopie) {
        // A kept folder keeps every kind folder in it, including copies of programs whose own
        // newest copy is elsewhere.
        const QString stempel = QString::fromLatin1(k.stempel + (k.stempel[0] == '+' ? 1 : 0));
        if (zostaja.contains(stempel)) {
            EXPECT_TRUE(QFileInfo::exists(wArchiwum(stempel) + QLatin1Char('/') + k.program->kod +
                                          QStringLiteral("/log_archiwum.txt")))
                << k.stempel;
        }
    }
}

// Short names so table rows fit on one line.
constexpr WynikKroku OK = WynikKroku::Wykonano;
constexpr WynikKroku BLAD = WynikKroku::Blad;
constexpr WynikKroku NIE = WynikKroku::NieWykonano;

// In the second row the check is on: 2024.02.01 stays as the newest whole backup though its check
// failed, 2024.01.10 as the newest verified one, and 2024.01.20 and 2024.02.10 go.
INSTANTIATE_TEST_SUITE_P(
    Tabela, OchronaProgramuTest,
    ::testing::Values(
        PrzypadekOchrony{"a program that keeps failing keeps its only backup beside another's newer one",
                         {{"2024.01.10_07.00.00", &LIPA},
                          {"2024.01.20_07.00.00", &DAB},
                          {"2024.02.10_07.00.00", &LIPA, 0, BLAD},
                          {"2024.02.20_07.00.00", &DAB, 0, BLAD}},
                         {&LIPA, &DAB},
                         false,
                         true,
                         {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa"},
                          {"2024.01.20_07.00.00", "ostatnią kopię bazy programu Dąb"}}},
        PrzypadekOchrony{"with the check on, the newest verified copy stays beside the newest whole one",
                         {{"2024.01.10_07.00.00", &LIPA, 100, OK, OK},
                          {"2024.01.20_07.00.00", &LIPA, 100, OK, NIE},
                          {"2024.02.01_07.00.00", &LIPA, 100, OK, BLAD},
                          {"2024.02.10_07.00.00", &LIPA, 0, BLAD}},
                         {&LIPA},
                         true,
                         true,
                         {{"2024.01.10_07.00.00", "ostatnią zweryfikowaną kopię bazy programu Lipa"},
                          {"2024.02.01_07.00.00", "ostatnią kopię bazy programu Lipa"}}},
        PrzypadekOchrony{"with the check off, only the newest whole copy stays",
                         {{"2024.01.10_07.00.00", &LIPA, 100, OK, OK},
                          {"2024.01.20_07.00.00", &LIPA, 100, OK, NIE},
                          {"2024.02.01_07.00.00", &LIPA, 100, OK, BLAD}},
                         {&LIPA},
                         false,
                         true,
                         {{"2024.02.01_07.00.00", "ostatnią kopię bazy programu Lipa"}}},
        PrzypadekOchrony{
            "the newest copy verified too is named once",
            {{"2024.01.10_07.00.00", &LIPA, 100, OK, OK}, {"2024.02.01_07.00.00", &LIPA, 100, OK, OK}},
            {&LIPA},
            true,
            true,
            {{"2024.02.01_07.00.00", "ostatnią kopię bazy programu Lipa (zweryfikowaną)"}}},
        PrzypadekOchrony{"a record whose backup is gone gives way to an older one still on disk",
                         {{"2024.01.10_07.00.00", &LIPA}, {"2024.01.20_07.00.00", &LIPA, 0, OK, NIE, 100}},
                         {&LIPA},
                         false,
                         true,
                         {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa"}}},
        PrzypadekOchrony{"two programs of one kind: the recorded size tells whose backup is there",
                         {{"2024.01.10_07.00.00", &LIPA, 100},
                          {"2024.01.20_07.00.00", &LIPA, 0, OK, NIE, 100},
                          {"2024.01.20_07.00.00", &LIPA2, 200, OK, NIE, -1, "baza_lipa2"}},
                         {&LIPA, &LIPA2},
                         false,
                         true,
                         {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa"},
                          {"2024.01.20_07.00.00", "ostatnią kopię bazy programu Lipa 2"}}},
        PrzypadekOchrony{
            "a kept stamp folder keeps another kind's old copy in it",
            {{"2024.01.10_07.00.00", &LIPA}, {"2024.01.10_07.00.00", &DAB}, {"2024.01.20_07.00.00", &DAB}},
            {&LIPA, &DAB},
            false,
            true,
            {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa"},
             {"2024.01.20_07.00.00", "ostatnią kopię bazy programu Dąb"}}},
        PrzypadekOchrony{
            "one folder kept for two programs names both",
            {{"2024.01.10_07.00.00", &LIPA}, {"2024.01.10_07.00.00", &DAB}},
            {&LIPA, &DAB},
            false,
            true,
            {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa, ostatnią kopię bazy programu Dąb"}}},
        PrzypadekOchrony{"a copy dated after the clock does not stand for the newest",
                         {{"2024.01.10_07.00.00", &LIPA}, {"+2025.01.10_07.00.00", &LIPA}},
                         {&LIPA},
                         false,
                         true,
                         {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa"}}},
        PrzypadekOchrony{"a program off the list keeps nothing",
                         {{"2024.01.10_07.00.00", &LIPA}, {"2024.01.20_07.00.00", &DAB}},
                         {&DAB},
                         false,
                         true,
                         {{"2024.01.20_07.00.00", "ostatnią kopię bazy programu Dąb"}}},
        PrzypadekOchrony{"no history: per program the newest folder whose kind folder holds a backup",
                         {{"2024.01.10_07.00.00", &LIPA},
                          {"2024.01.20_07.00.00", &DAB},
                          {"2024.02.01_07.00.00", &DAB},
                          {"2024.02.10_07.00.00", &LIPA, 0}},
                         {&LIPA, &DAB},
                         false,
                         false,
                         {{"2024.01.10_07.00.00", "ostatnią kopię bazy programu Lipa"},
                          {"2024.02.01_07.00.00", "ostatnią kopię bazy programu Dąb"}}},
        PrzypadekOchrony{
            "with a second place set, the kept newest copy not yet sent there is named so",
            {{"2024.01.10_07.00.00", &LIPA},
             {"2024.01.20_07.00.00", &LIPA},
             {"2024.01.20_07.00.00", &DAB},
             {"2024.02.10_07.00.00", &LIPA, 0, BLAD}},
            {&LIPA, &DAB},
            false,
            true,
            {{"2024.01.20_07.00.00",
              "ostatnią kopię bazy programu Lipa (jeszcze niewysłaną do drugiego miejsca), ostatnią "
              "kopię bazy programu Dąb"}},
            true,
            {{"2024.01.10_07.00.00", &LIPA}, {"2024.01.20_07.00.00", &DAB}}},
        PrzypadekOchrony{"without a second place an unsent copy is not named so",
                         {{"2024.01.10_07.00.00", &LIPA}, {"2024.01.20_07.00.00", &LIPA}},
                         {&LIPA},
                         false,
                         true,
                         {{"2024.01.20_07.00.00", "ostatnią kopię bazy programu Lipa"}}}));

// The job calls retention once per program: a kept folder is named in the first call only.
TEST_F(UsuwanieKopiiTest, KeptFolderIsNamedOncePerJob)
{
    // One old folder with an LI backup; it is the only one, so protection keeps it.
    const QString nazwa = QStringLiteral("2024.01.10_07.00.00");
    ZapiszPlik(wArchiwum(nazwa) + QStringLiteral("/LI/baza.GDK"), "kopia");
    UstawCzasModyfikacji(wArchiwum(nazwa), DAWNO);
    const QString zachowana = liniaZachowanej(nazwa, QStringLiteral("10.01.2023"),
                                              QStringLiteral("ostatnią kopię bazy programu Lipa"));

    EXPECT_TRUE(usun());
    // The second call with the same OchronaKopii adds no line for the folder already named.
    EXPECT_TRUE(usun());
    EXPECT_EQ(dziennik.wpisy(), QStringList{zachowana});

    // A new OchronaKopii with empty zgloszone, as the next job would have, names the kept folder
    // again.
    OchronaKopii nastepneZadanie{.programy = ochrona.programy, .zgloszone = {}};
    EXPECT_TRUE(UsunStareKopie(archiwum, 7, zegar, dziennik, formaty, nastepneZadanie));
    EXPECT_EQ(dziennik.wpisy(), (QStringList{zachowana, zachowana}));
}

TEST_F(UsuwanieKopiiTest, MissingArchiveFolderEndsQuietly)
{
    // The result is not checked here; only the absence of any line is.
    UsunStareKopie(tmp.path() + QStringLiteral("/nie ma takiego"), 7, zegar, dziennik, formaty, ochrona);

    EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

// ---- symbolic links are never followed ----

TEST_F(UsuwanieKopiiTest, LinksInsideACopyFolderGoAsLinksTheirTargetsStay)
{
    // Outside the archive; links inside a copy folder point here, and all of it must survive.
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/katalog/wazne.txt"), "ważne");
    ZapiszPlik(poza + QStringLiteral("/plik.txt"), "plik");
    // The target is read-only, and the end checks the removal did not make it writable.
    UstawPrawa(poza + QStringLiteral("/plik.txt"), 0444);
    const QString katalog = wArchiwum(QStringLiteral("2024.01.01_07.00.00"));
    ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
    ZAPASNIK_UTWORZ_DOWIAZANIE(poza + QStringLiteral("/katalog"), katalog + QStringLiteral("/LI/do katalogu"));
    ZAPASNIK_UTWORZ_DOWIAZANIE(poza + QStringLiteral("/plik.txt"), katalog + QStringLiteral("/do pliku"));
    // Set last, after the links are made inside.
    UstawCzasModyfikacji(katalog, DAWNO);

    usun();

    EXPECT_FALSE(QFileInfo::exists(katalog));
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/katalog/wazne.txt")), "ważne");
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/plik.txt")), "plik");
    // The owner-write bit must still be clear on the target after the link to it was removed.
    EXPECT_EQ(QFileInfo(poza + QStringLiteral("/plik.txt")).permissions() & QFileDevice::WriteOwner, 0)
        << "the link's target was made writable";
}

TEST_F(UsuwanieKopiiTest, OldStampNamedLinkGoesAsALinkAndIsLoggedLikeAFolder)
{
    const QString poza = tmp.path() + QStringLiteral("/poza");
    // The target holds an LI backup, but it is not followed, so it does not protect the link.
    ZapiszPlik(poza + QStringLiteral("/LI/wazne.GDK"), "ważne");
    UstawCzasModyfikacji(poza, DAWNO);
    const QString link = wArchiwum(QStringLiteral("2024.01.01_07.00.00"));
    ZAPASNIK_UTWORZ_DOWIAZANIE(poza, link);
    // The link's own time is a day before the target's, so the logged date 09.01.2023 shows which
    // time was read.
    UstawCzasModyfikacji(link, DAWNO.addDays(-1));

    EXPECT_TRUE(usun());

    // Checks the link is gone without following it to its target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/LI/wazne.GDK")), "ważne");
    EXPECT_EQ(dziennik.wpisy(),
              QStringList{linia(QStringLiteral("2024.01.01_07.00.00"), QStringLiteral("09.01.2023"))});
}

TEST_F(UsuwanieKopiiTest, DateOfALinkIsTheLinksOwn)
{
    // The target is old, the link itself new: the link is young and stays.
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/wazne.txt"), "ważne");
    UstawCzasModyfikacji(poza, DAWNO);
    const QString link = wArchiwum(QStringLiteral("2024.01.01_07.00.00"));
    ZAPASNIK_UTWORZ_DOWIAZANIE(poza, link);
    // The link's own time is a minute ago, though its target is old.
    UstawCzasModyfikacji(link, TERAZ.addSecs(-60));

    usun();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Removes the link and leaves its target folder and the file in it.
TEST_F(UsuwanieKopiiTest, UsunKatalogOnALinkRemovesOnlyTheLink)
{
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/wazne.txt"), "ważne");
    const QString link = tmp.path() + QStringLiteral("/link");
    ZAPASNIK_UTWORZ_DOWIAZANIE(poza, link);

    UsunKatalog(link);

    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/wazne.txt")), "ważne");
}

// ---- another file system mounted inside a copy folder is never entered ----

enum class Montowanie
{
    TmpfsWKopii,      // a tmpfs on LI/dysk
    DowiazanieWKopii, // a bind mount of a folder outside on LI/dysk (the same file system)
    TmpfsNaKopii,     // a tmpfs on the copy folder itself
};

void PrintTo(Montowanie m, std::ostream* os)
{
    *os << (m == Montowanie::TmpfsWKopii        ? "tmpfs inside the copy folder"
            : m == Montowanie::DowiazanieWKopii ? "bind mount inside the copy folder"
                                                : "tmpfs on the copy folder itself");
}

// Fixture for copy folders with a mount inside or on them.
class PunktMontowaniaTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<Montowanie>
{
protected:
    // Unmounts even when an expectation failed, so no mount outlives the test.
    void TearDown() override
    {
        if (!zamontowany.isEmpty())
            Odmontuj(zamontowany);
    }

    // Empty until mounting succeeds, so a skipped test unmounts nothing.
    QString zamontowany;
};

TEST_P(PunktMontowaniaTest, CopyFolderWithAMountInsideIsLoggedAsNotDeleted)
{
    ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to put another file system inside a copy folder");
    const QString nazwa = QStringLiteral("2024.01.01_07.00.00");
    const QString katalog = wArchiwum(nazwa);
    const QString zrodlo = tmp.path() + QStringLiteral("/dysk zewnętrzny");
    ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
    ASSERT_TRUE(QDir().mkpath(zrodlo));
    // The mount goes on the copy folder itself or on LI/dysk inside it.
    const QString cel =
        GetParam() == Montowanie::TmpfsNaKopii ? katalog : katalog + QStringLiteral("/LI/dysk");
    ASSERT_TRUE(QDir().mkpath(cel));
    QString powod;
    // The tmpfs is given a size of 1m.
    const bool zamontowano = GetParam() == Montowanie::DowiazanieWKopii ? ZamontujFolder(zrodlo, cel, &powod)
                                                                        : ZamontujTmpfs(cel, "1m", &powod);
    if (!zamontowano)
        GTEST_SKIP() << "mounting a file system is refused here (" << powod.toStdString()
                     << "): the test needs root's rights";
    // Recorded right away, so TearDown unmounts whatever follows.
    zamontowany = cel;
    // A file on the mounted file system that must survive the removal.
    ZapiszPlik(cel + QStringLiteral("/na dysku.txt"), "na dysku");
    // Mounting on the folder hides the earlier log, so a new one is written on top of the mount.
    if (GetParam() == Montowanie::TmpfsNaKopii)
        ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
    // Set last, after every write inside the folder.
    UstawCzasModyfikacji(katalog, DAWNO);

    // The folder cannot be removed whole, so the call reports that something stayed.
    EXPECT_FALSE(usun());

    EXPECT_EQ(CzytajPlik(cel + QStringLiteral("/na dysku.txt")), "na dysku");
    // A single dated line says the folder was not deleted; no deletion line is written.
    EXPECT_EQ(dziennik.wpisy(), QStringList{liniaNieusunietej(nazwa, QStringLiteral("10.01.2023"))});
    // With the mount inside, the removal still deletes what lies beside it.
    if (GetParam() != Montowanie::TmpfsNaKopii) {
        EXPECT_FALSE(QFileInfo::exists(katalog + QStringLiteral("/LI/log_archiwum.txt")))
            << "what lies beside the mount goes";
    }
}

// Each of the three ways of mounting runs as its own case.
INSTANTIATE_TEST_SUITE_P(Rodzaje, PunktMontowaniaTest,
                         ::testing::Values(Montowanie::TmpfsWKopii, Montowanie::DowiazanieWKopii,
                                           Montowanie::TmpfsNaKopii));

} // namespace

#include "archive/ZipLibzip.h"
#include "platform/UsuwanieDrzewa.h"
#include "doubles/PostepZipTestowy.h"
#include "doubles/PrzerwanieTestowe.h"
#include "support/ArchiwumZip.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/ZwyklyUzytkownik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <zip.h>

// Readable failure messages for texts and lists of texts.
static void PrintTo(const QString& tekst, std::ostream* os)
{
    *os << '"' << tekst.toStdString() << '"';
}

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The writer's settings with its pump called at every step of libzip's progress.
ZipLibzip::Ustawienia PompaBezOdstepu()
{
    // Every other setting keeps its default, so the only difference from a plain `ZipLibzip` is
    // how often the pump runs during `zip_close`.
    ZipLibzip::Ustawienia ustawienia;
    ustawienia.odstepPompy = std::chrono::milliseconds(0);
    return ustawienia;
}

// The keys of a QMap come back in ascending order, so a test can compare whole lists against
// sorted expectations regardless of the order in which the writer walked the tree.
QStringList NazwyWpisow(const QString& archiwum)
{
    return CzytajArchiwum(archiwum).keys();
}

// Files left beside the archive by a write that did not finish (libzip's temporary files).
QStringList PlikiTymczasowe(const QString& archiwum)
{
    // The mask is the archive's own file name plus ".*", so for "raporty.zip" it lists
    // "raporty.zip.AbC123" and the like but never the archive itself.
    const QFileInfo info(archiwum);
    // QDir::Hidden is included so that a temporary file carrying a hidden attribute is still
    // counted.
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

// Each test gets a fresh temporary folder; `archiwum` defaults to "kopie/raporty.zip" inside it,
// and that folder does not exist until the writer makes it.
class ZipLibzipTest : public ::testing::Test
{
protected:
    // If the temporary folder cannot be made, the test stops here, since every path below would
    // point nowhere.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // Some cases leave a tree deeper than the system's path limit, which QTemporaryDir cannot remove.
    void TearDown() override { platforma::UsunDrzewo(tmp.path().toStdString()); }

    // Relative paths in the tests always use "/", and the result keeps Qt's separators; the tests
    // call QDir::toNativeSeparators where a message is expected in native form.
    QString sciezka(const QString& wzgledna) const { return tmp.path() + QLatin1Char('/') + wzgledna; }
    // The entry name of a file: its full path below the file-system root (after its drive on Windows).
    QString wpis(const QString& wzgledna) const { return NazwaWpisuPliku(sciezka(wzgledna)); }
    // The default content "dane" is used where only the file's presence matters.
    void plik(const QString& wzgledna, const QByteArray& dane = "dane") const
    {
        ZapiszPlik(sciezka(wzgledna), dane);
    }

    WynikZip zapisz(const QStringList& specyfikacje, const QString& baza = {})
    {
        // Specifications are made absolute here so a table can list them relative to the test's
        // folder.
        QStringList pelne;
        for (const QString& s : specyfikacje)
            pelne.append(sciezka(s));
        // An empty `baza` means the program folder "prog"; tests that write two programs into one
        // archive call `dodajDoArchiwum` themselves with each program's own folder.
        return pisarz.dodajDoArchiwum(archiwum, baza.isEmpty() ? sciezka(QStringLiteral("prog")) : baza,
                                      pelne);
    }

    // `tmp` must stay declared before `archiwum`: members are initialised in declaration order,
    // and `archiwum`'s initialiser calls `sciezka`, which reads `tmp.path()`.
    QTemporaryDir tmp;
    // A writer with default settings; tests that need the pump on every progress step build their
    // own with `PompaBezOdstepu`.
    ZipLibzip pisarz;
    QString archiwum = sciezka(QStringLiteral("kopie/raporty.zip"));
};

TEST_F(ZipLibzipTest, TakesSubfoldersKeepingFolderNamesContentsAndTimes)
{
    // 12 seconds is even, so it survives the ZIP format's two-second time resolution unchanged.
    const QDateTime czas(QDate(2024, 3, 5), QTime(7, 30, 12));
    plik(QStringLiteral("prog/raporty/a.txt"), "raport A");
    plik(QStringLiteral("prog/raporty/2024/marzec.txt"), QByteArray(5000, 'm'));
    plik(QStringLiteral("prog/raporty/2024/kwiecień/Żółw zażółcony.txt"), "żółw");
    plik(QStringLiteral("prog/inne/b.txt"));
    // Only a.txt gets a fixed time; the others keep the time they were written, which is why only
    // a.txt's time is compared.
    UstawCzasModyfikacji(sciezka(QStringLiteral("prog/raporty/a.txt")), czas);

    // "*.*" on "prog/raporty" reaches into "2024" and "2024/kwiecień", while "prog/inne" lies
    // outside the specification's folder and must not appear.
    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    EXPECT_TRUE(wynik.problemy.isEmpty()) << wynik.problemy.join(QLatin1Char('\n')).toStdString();
    const auto wpisy = CzytajArchiwum(archiwum);
    // The expected order is the map's sorted order: "2024/kwiecień/…" sorts before
    // "2024/marzec.txt", which sorts before "a.txt".
    EXPECT_EQ(wpisy.keys(),
              (QStringList{wpis(QStringLiteral("prog/raporty/2024/kwiecień/Żółw zażółcony.txt")),
                           wpis(QStringLiteral("prog/raporty/2024/marzec.txt")),
                           wpis(QStringLiteral("prog/raporty/a.txt"))}));
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/a.txt"))).dane, "raport A");
    // 5000 bytes is enough for deflate to actually shrink the data, so this checks that content
    // survives compression and not just a stored copy.
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/2024/marzec.txt"))).dane, QByteArray(5000, 'm'));
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/2024/kwiecień/Żółw zażółcony.txt"))).dane,
              "żółw");
    // The ZIP format keeps local time to two seconds; 12 is even.
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/a.txt"))).czas, czas);
}

// A leading dot hides a name at any depth, and a hidden folder's contents go with it; "sub" holds
// only a hidden file, so it adds no entry.
TEST_F(ZipLibzipTest, LeavesOutHiddenFilesAndFolders)
{
    plik(QStringLiteral("prog/raporty/widoczny.txt"));
    plik(QStringLiteral("prog/raporty/.ukryty.txt"));
    plik(QStringLiteral("prog/raporty/.ukryty_katalog/a.txt"));
    plik(QStringLiteral("prog/raporty/sub/.ukryty.ini"));

    zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{wpis(QStringLiteral("prog/raporty/widoczny.txt"))});
}

// A file matched by two specifications gives one entry and no duplicate-name problem, and a mask
// matches the whole name: "x.inix" is not an ini file.
TEST_F(ZipLibzipTest, SpecificationsOfProgramFilesGiveEachFileOnce)
{
    plik(QStringLiteral("prog/konfig.ini"));
    plik(QStringLiteral("prog/program.exe"));
    plik(QStringLiteral("prog/sub/x.ini"));
    plik(QStringLiteral("prog/sub/x.inix"));
    plik(QStringLiteral("prog/sub/notatka.txt"));
    plik(QStringLiteral("prog/Platnik/dane.dat"));
    plik(QStringLiteral("prog/Platnik/p.ini")); // "*.ini" and "Platnik/*.*" both take it

    const WynikZip wynik = zapisz(
        {QStringLiteral("prog/*.ini"), QStringLiteral("prog/*.exe"), QStringLiteral("prog/Platnik/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    EXPECT_EQ(
        NazwyWpisow(archiwum),
        (QStringList{wpis(QStringLiteral("prog/Platnik/dane.dat")),
                     wpis(QStringLiteral("prog/Platnik/p.ini")), wpis(QStringLiteral("prog/konfig.ini")),
                     wpis(QStringLiteral("prog/program.exe")), wpis(QStringLiteral("prog/sub/x.ini"))}));
}

// Entry names are full paths below the root, so "Lipa Kadry/konfig.ini" and "Lipa
// Płace/konfig.ini" never collide even though both programs write the same relative names.
TEST_F(ZipLibzipTest, TwoProgramFoldersOfOneKindKeepTheirOwnFilesInTheSharedArchive)
{
    // Two programs of one kind share a copy folder: the second adds to the first one's archive, and
    // their files of the same name stay apart.
    plik(QStringLiteral("Lipa Kadry/konfig.ini"), "kadry");
    plik(QStringLiteral("Lipa Kadry/lipa.exe"), "program kadr");
    plik(QStringLiteral("Lipa Płace/konfig.ini"), "płace");
    plik(QStringLiteral("Lipa Płace/lipa.exe"), "program płac");
    auto plikiProgramu = [&](const QString& folder) {
        return pisarz.dodajDoArchiwum(
            archiwum, sciezka(folder),
            {sciezka(folder + QStringLiteral("/*.ini")), sciezka(folder + QStringLiteral("/*.exe"))});
    };

    const WynikZip pierwszy = plikiProgramu(QStringLiteral("Lipa Kadry"));
    const WynikZip drugi = plikiProgramu(QStringLiteral("Lipa Płace"));

    EXPECT_TRUE(pierwszy.zapisano);
    EXPECT_TRUE(drugi.zapisano);
    // Adding the two lists together checks that neither call reported anything without needing two
    // separate assertions.
    EXPECT_EQ(pierwszy.problemy + drugi.problemy, QStringList());
    const auto wpisy = CzytajArchiwum(archiwum);
    // Four entries means the second call added to the existing archive instead of replacing it.
    EXPECT_EQ(wpisy.size(), 4);
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("Lipa Kadry/konfig.ini"))).dane, "kadry");
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("Lipa Kadry/lipa.exe"))).dane, "program kadr");
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("Lipa Płace/konfig.ini"))).dane, "płace");
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("Lipa Płace/lipa.exe"))).dane, "program płac");
}

// On a name clash the entry already in the archive wins; the new file is skipped and named, and
// the rest of the call goes on.
TEST_F(ZipLibzipTest, EntryWrittenEarlierIsNeverReplaced)
{
    plik(QStringLiteral("prog/raporty/a.txt"), "pierwszy");
    ASSERT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);
    plik(QStringLiteral("prog/raporty/a.txt"), "drugi");
    plik(QStringLiteral("prog/raporty/b.txt"), "b");

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    // The skipped file is named by its source path in native form, not by its entry name.
    EXPECT_EQ(wynik.problemy,
              QStringList{QStringLiteral("Pominięto plik, którego nazwa jest już w archiwum: ") +
                          QDir::toNativeSeparators(sciezka(QStringLiteral("prog/raporty/a.txt")))});
    const auto wpisy = CzytajArchiwum(archiwum);
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/a.txt"))).dane, "pierwszy");
    // b.txt being present shows the skip did not end the call.
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/b.txt"))).dane, "b");
}

// One row of the entry-name table: an input path in Qt's "/" form and the entry name expected for
// it.
struct NazwaWpisuZip
{
    const char* sciezka;
    const char* nazwa;
};

class ZipNazwaWpisuTest : public ::testing::TestWithParam<NazwaWpisuZip>
{
};

// `NazwaWpisu` is static, so these cases need no files; for example "d:/Programy/…" gives
// "D/Programy/…", with the colon dropped and the letter made upper-case.
TEST_P(ZipNazwaWpisuTest, EntryNameIsThePathBelowTheRoot)
{
    EXPECT_EQ(ZipLibzip::NazwaWpisu(QString::fromUtf8(GetParam().sciezka)),
              QString::fromUtf8(GetParam().nazwa));
}

// Windows paths reach the writer in Qt's form, with "/" between folders: the drive's letter, or the
// share's server and name, keep two folders of the same path on two drives apart.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ZipNazwaWpisuTest,
    ::testing::Values(NazwaWpisuZip{"/srv/biuro/Lipa/konfig.ini", "srv/biuro/Lipa/konfig.ini"},
                      NazwaWpisuZip{"/konfig.ini", "konfig.ini"},
                      NazwaWpisuZip{"C:/Programy/Lipa/raporty/a.txt", "C/Programy/Lipa/raporty/a.txt"},
                      NazwaWpisuZip{"d:/Programy/Lipa/raporty/a.txt", "D/Programy/Lipa/raporty/a.txt"},
                      NazwaWpisuZip{"//serwer/udział/Lipa/konfig.ini", "serwer/udział/Lipa/konfig.ini"}));

// A specification whose folder does not exist is not a failure and, if no other file was found, no
// archive is created.
TEST_F(ZipLibzipTest, MissingFolderWritesNothingAndLeavesAnExistingArchiveAlone)
{
    const WynikZip bezArchiwum = zapisz({QStringLiteral("prog/raporty/*.*")});
    EXPECT_TRUE(bezArchiwum.zapisano);
    EXPECT_TRUE(bezArchiwum.problemy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(archiwum));

    plik(QStringLiteral("prog/konfig.ini"));
    ASSERT_TRUE(zapisz({QStringLiteral("prog/*.ini")}).zapisano);
    // The archive's bytes are compared whole, so even a rewrite with identical entries would show
    // up as a change.
    const QByteArray przed = CzytajPlik(archiwum);
    // With nothing to add, an existing archive must be left as it was, not reopened and written
    // again.
    const WynikZip zArchiwum = zapisz({QStringLiteral("prog/raporty/*.*")});
    EXPECT_TRUE(zArchiwum.zapisano);
    EXPECT_TRUE(zArchiwum.problemy.isEmpty()) << zArchiwum.problemy.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CzytajPlik(archiwum), przed);
}

// ---- The served programs come from Windows: folder names below the program's folder in any case

namespace {

// One case-matching scenario: the tree on disk, the specifications, the entries and the notes the
// writer must give.
struct WielkoscLiter
{
    const char* opis;
    QStringList naDysku;       // files, relative to the test's folder
    QStringList specyfikacje;  // relative to the test's folder; the program's folder is "prog"
    QStringList wpisy;         // the files expected in the archive, as named on disk
    QStringList brakujace;     // folders of specifications that are not there (as written)
    QStringList wieleOdmian;   // folders that differ only by case, all taken
};

class ZipWielkoscLiterTest : public ZipLibzipTest, public ::testing::WithParamInterface<WielkoscLiter>
{
};

} // namespace

TEST_P(ZipWielkoscLiterTest, FolderNamesMatchWithoutCaseAndKeepTheirNameOnDisk)
{
    // The skip comes first because such a tree cannot be built at all on a case-blind file system.
    if (!GetParam().wieleOdmian.isEmpty())
        ZAPASNIK_POMIN_NA_WINDOWS("folders whose names differ only by case are one folder on Windows");
    const WielkoscLiter& p = GetParam();
    for (const QString& f : p.naDysku)
        plik(f, f.toUtf8());

    const WynikZip wynik = zapisz(p.specyfikacje);

    EXPECT_TRUE(wynik.zapisano);
    EXPECT_TRUE(wynik.problemy.isEmpty()) << wynik.problemy.join(QLatin1Char('\n')).toStdString();
    QStringList oczekiwane;
    for (const QString& f : p.wpisy)
        oczekiwane << wpis(f);
    // Sorted to match the ascending keys of `NazwyWpisow`.
    oczekiwane.sort();
    // When no entry is expected, as in "a_file_is_no_folder", the writer must not even create an
    // empty archive.
    if (oczekiwane.isEmpty())
        EXPECT_FALSE(QFileInfo::exists(archiwum));
    else
        EXPECT_EQ(NazwyWpisow(archiwum), oczekiwane);
    // Notes are not problems: `problemy` stays empty while `uwagi` carries them. The case-variant
    // note comes first, then one line per missing folder in table order.
    QStringList uwagi;
    if (!p.wieleOdmian.isEmpty()) {
        QStringList odmiany;
        for (const QString& k : p.wieleOdmian)
            odmiany << QDir::toNativeSeparators(sciezka(k));
        // Both variants are listed in one line, joined by ", ", in the table's order, which puts
        // "prog/Raporty" before "prog/raporty".
        uwagi << QStringLiteral("Katalogi różniące się tylko wielkością liter są archiwizowane wszystkie: ") +
                     odmiany.join(QStringLiteral(", "));
    }
    // Missing folders are named as written in the specification, since no folder on disk exists to
    // give another spelling.
    for (const QString& k : p.brakujace)
        uwagi << QStringLiteral("Brak katalogu %1, więc nic z niego nie zarchiwizowano.")
                     .arg(QDir::toNativeSeparators(sciezka(k)));
    EXPECT_EQ(wynik.uwagi, uwagi);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ZipWielkoscLiterTest,
    ::testing::Values(
        WielkoscLiter{"reports_capitalised",
                      {"prog/Raporty/a.txt", "prog/Raporty/2024/b.txt"},
                      {"prog/raporty/*.*"},
                      {"prog/Raporty/a.txt", "prog/Raporty/2024/b.txt"},
                      {},
                      {}},
        WielkoscLiter{"reports_in_capitals", {"prog/RAPORTY/a.txt"}, {"prog/raporty/*.*"}, {"prog/RAPORTY/a.txt"}, {}, {}},
        WielkoscLiter{"extra_folders_in_another_case_and_masks_in_capitals",
                      {"prog/KONFIG.INI", "prog/PROGRAM.EXE", "prog/PLATNIK/zus.kdu", "prog/xml/e.xml",
                       "prog/slowniki_sio/s.dat"},
                      {"prog/*.ini", "prog/*.exe", "prog/Platnik/*.*", "prog/Slowniki_SIO/*.*", "prog/XML/*.*"},
                      {"prog/KONFIG.INI", "prog/PROGRAM.EXE", "prog/PLATNIK/zus.kdu", "prog/xml/e.xml",
                       "prog/slowniki_sio/s.dat"},
                      {},
                      {}},
        WielkoscLiter{"two_folders_differing_only_by_case_are_both_taken",
                      {"prog/raporty/a.txt", "prog/Raporty/a.txt", "prog/Raporty/b.txt"},
                      {"prog/raporty/*.*"},
                      {"prog/raporty/a.txt", "prog/Raporty/a.txt", "prog/Raporty/b.txt"},
                      {},
                      {"prog/Raporty", "prog/raporty"}},
        WielkoscLiter{"missing_folders_are_noted",
                      {"prog/konfig.ini", "prog/Platnik/zus.kdu"},
                      {"prog/*.ini", "prog/Platnik/*.*", "prog/Slowniki_SIO/*.*", "prog/XML/*.*"},
                      {"prog/konfig.ini", "prog/Platnik/zus.kdu"},
                      {"prog/Slowniki_SIO", "prog/XML"},
                      {}},
        WielkoscLiter{"a_file_is_no_folder", {"prog/raporty"}, {"prog/raporty/*.*"}, {}, {"prog/raporty"}, {}}),
    [](const ::testing::TestParamInfo<WielkoscLiter>& i) { return std::string(i.param.opis); });

// The folder "kopie zapasowe" does not exist beforehand, so this also covers making a missing
// folder whose name has a space in it.
TEST_F(ZipLibzipTest, ArchiveNameWithBlanksAndPolishLetters)
{
    plik(QStringLiteral("prog/raporty/a.txt"), "a");
    archiwum = sciezka(QStringLiteral("kopie zapasowe/Łódź – raporty.zip"));

    EXPECT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{wpis(QStringLiteral("prog/raporty/a.txt"))});
}

// The second run scans a tree that now contains the archive, and any temporary file beside it;
// neither may become an entry.
TEST_F(ZipLibzipTest, ArchiveInsideTheTreeDoesNotTakeItself)
{
    plik(QStringLiteral("prog/a.txt"));
    archiwum = sciezka(QStringLiteral("prog/kopie/raporty.zip"));
    ASSERT_TRUE(zapisz({QStringLiteral("prog/*.*")}).zapisano);

    // In this second run a.txt is already in the archive, so the only change the writer could make
    // would be to take the archive itself.
    ASSERT_TRUE(zapisz({QStringLiteral("prog/*.*")}).zapisano);

    // Exactly one entry shows the archive did not take itself.
    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{wpis(QStringLiteral("prog/a.txt"))});
}

// The links are made after the files so that each target exists, except for "zerwany.txt", whose
// target is deliberately missing.
TEST_F(ZipLibzipTest, SymbolicLinks)
{
    // A link to a folder is followed; one that leads back up (to a folder on the way down, or above
    // the start) is not walked again; a link to a file gives the file's content; a dangling link is
    // named as a file that could not be read.
    plik(QStringLiteral("poza/tajne.txt"), "poza");
    plik(QStringLiteral("prog/raporty/a.txt"), "a");
    // "katalog" points outside the program's tree; its contents are entered under the link's path,
    // as "prog/raporty/katalog/tajne.txt".
    ZAPASNIK_UTWORZ_DOWIAZANIE(sciezka(QStringLiteral("poza")), sciezka(QStringLiteral("prog/raporty/katalog")));
    // "petla" points back at the folder being walked, and "wyzej" points above the start; entering
    // either would repeat the tree without end.
    ZAPASNIK_UTWORZ_DOWIAZANIE(sciezka(QStringLiteral("prog/raporty")), sciezka(QStringLiteral("prog/raporty/petla")));
    ZAPASNIK_UTWORZ_DOWIAZANIE(tmp.path(), sciezka(QStringLiteral("prog/raporty/wyzej")));
    ZAPASNIK_UTWORZ_DOWIAZANIE(sciezka(QStringLiteral("poza/tajne.txt")), sciezka(QStringLiteral("prog/raporty/plik.txt")));
    ZAPASNIK_UTWORZ_DOWIAZANIE(QStringLiteral("nie-ma-takiego"), sciezka(QStringLiteral("prog/raporty/zerwany.txt")));

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    const auto wpisy = CzytajArchiwum(archiwum);
    // No entry contains "petla" or "wyzej", which shows neither link was walked.
    EXPECT_EQ(wpisy.keys(), (QStringList{wpis(QStringLiteral("prog/raporty/a.txt")),
                                         wpis(QStringLiteral("prog/raporty/katalog/tajne.txt")),
                                         wpis(QStringLiteral("prog/raporty/plik.txt"))}));
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/katalog/tajne.txt"))).dane, "poza");
    EXPECT_EQ(wpisy.value(wpis(QStringLiteral("prog/raporty/plik.txt"))).dane, "poza");
    // The message here names the link's path as given, without native separators.
    EXPECT_EQ(wynik.problemy, QStringList{QStringLiteral("Pominięto plik, którego nie można odczytać: ") +
                                          sciezka(QStringLiteral("prog/raporty/zerwany.txt"))});
}

// A link at the archive's path is refused whether its target exists or not, so the writer never
// writes through it into another file.
TEST_F(ZipLibzipTest, ArchivePathThatIsALinkIsRefused)
{
    plik(QStringLiteral("prog/raporty/a.txt"));
    plik(QStringLiteral("inne/cudze.zip"), "cudze");
    ASSERT_TRUE(QDir().mkpath(sciezka(QStringLiteral("kopie"))));

    // The existing target checks that a foreign file is not changed; the missing target checks
    // that a file is not created where the link points.
    for (const QString& cel :
         {sciezka(QStringLiteral("inne/cudze.zip")), sciezka(QStringLiteral("inne/brak.zip"))}) {
        // Removes the previous iteration's link so a new one can be made; in the first pass there
        // is nothing to remove.
        QFile::remove(archiwum);
        ZAPASNIK_UTWORZ_DOWIAZANIE(cel, archiwum);

        const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

        EXPECT_FALSE(wynik.zapisano);
        EXPECT_EQ(wynik.problemy,
                  QStringList{QStringLiteral("Nie zapisano archiwum, bo jego ścieżka jest dowiązaniem: ") +
                              archiwum});
        // The link itself is left in place, and the writer does not replace it with a regular
        // file.
        EXPECT_TRUE(QFileInfo(archiwum).isSymLink());
    }
    EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("inne/cudze.zip"))), "cudze");
    EXPECT_FALSE(QFileInfo::exists(sciezka(QStringLiteral("inne/brak.zip"))));
}

// Root reads a file whatever its mode, so the case runs as an ordinary user, who owns the files
// made inside the callback.
TEST_F(ZipLibzipTest, UnreadableFileIsLeftOutAndNamedTheRestIsWritten)
{
    ZAPASNIK_POMIN_NA_WINDOWS("a file its owner may not read needs POSIX modes (Wine maps no Windows ACLs)");
    JakoZwyklyUzytkownik(tmp.path(), [this] {
        plik(QStringLiteral("prog/raporty/a.txt"), "a");
        plik(QStringLiteral("prog/raporty/sub/zablokowany.txt"), "nie");
        plik(QStringLiteral("prog/raporty/z.txt"), "z");
        const QString zablokowany = sciezka(QStringLiteral("prog/raporty/sub/zablokowany.txt"));
        // Mode 0 removes even the owner's read right.
        UstawPrawa(zablokowany, 0);

        const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

        EXPECT_TRUE(wynik.zapisano);
        EXPECT_EQ(wynik.problemy,
                  QStringList{QStringLiteral("Pominięto plik, którego nie można odczytać: ") + zablokowany});
        // z.txt sorts after the blocked "sub" and is still in the archive, so one unreadable file
        // does not end the walk.
        EXPECT_EQ(NazwyWpisow(archiwum), (QStringList{wpis(QStringLiteral("prog/raporty/a.txt")),
                                                      wpis(QStringLiteral("prog/raporty/z.txt"))}));
    });
}

// ---- what cannot be taken is left out and named, the rest is written ----

struct Pominiecie
{
    const char* opis;
    // True where the case relies on a permission that root ignores.
    bool bezPrawRoota; // root reads whatever it likes: the case runs as an ordinary user
    // A null pointer means the case also runs in the Windows build.
    const char* bezWindows; // why the case cannot be made in the Windows build, or null
    // Makes below the reports folder what cannot be taken; gives the lines that name it.
    QStringList (*przygotuj)(const QString& raporty);
};

// Lets googletest name each case in its messages by its description instead of a byte dump of the
// struct.
void PrintTo(const Pominiecie& p, std::ostream* os)
{
    *os << p.opis;
}

// Each case's `przygotuj` builds its trap beside "dobry.txt" and returns the exact problem lines
// expected; the test then checks that only "dobry.txt" was taken.
const Pominiecie POMINIECIA[] = {
    {"a folder that cannot be read", true,
     "a folder its owner may not read needs POSIX modes (Wine maps no Windows ACLs)",
     [](const QString& raporty) {
         // The folder gets its file first, while it is still writable, and only then loses every
         // right.
         const QString katalog = raporty + QStringLiteral("/zamknięty");
         ZapiszPlik(katalog + QStringLiteral("/w środku.txt"), "x");
         UstawPrawa(katalog, 0);
         return QStringList{QStringLiteral("Pominięto katalog, którego nie można odczytać: ") + katalog};
     }},
    {"a file whose name is not UTF-8", false, "Windows names are UTF-16: none is outside the encoding",
     [](const QString& raporty) {
         // The path is built as raw bytes because the name cannot be expressed as a valid QString.
         const QByteArray sciezka = QFile::encodeName(raporty) + "/z\xb3y.txt"; // "zły" in ISO 8859-2
         // Where the file system refuses such a name, the failure shows the bytes that were tried.
         EXPECT_TRUE(PlikOBajtach(sciezka)) << sciezka.constData();
         // The expected message is whatever QString::fromUtf8 makes of the raw bytes, so it
         // matches the writer's text only if the writer converts the name the same way.
         return QStringList{
             QStringLiteral("Pominięto plik o nazwie niezgodnej z kodowaniem systemu plików: ") +
             QString::fromUtf8(sciezka)};
     }},
    {"a folder whose name is not UTF-8", false, "Windows names are UTF-16: none is outside the encoding",
     [](const QString& raporty) {
         // The folder also holds a valid file, which must not appear either, because the whole
         // folder is left out.
         const QByteArray katalog = QFile::encodeName(raporty) + "/stare \xb3\xb9ki";
         EXPECT_TRUE(KatalogOBajtach(katalog)) << katalog.constData();
         // Without a file inside it, the folder would add nothing anyway, and the case would not
         // prove that it was skipped.
         EXPECT_TRUE(PlikOBajtach(katalog + "/raport.txt"));
         return QStringList{
             QStringLiteral("Pominięto katalog o nazwie niezgodnej z kodowaniem systemu plików: ") +
             QString::fromUtf8(katalog)};
     }},
    {"a folder whose path is too long", false, "Windows has no PATH_MAX: the case makes its folders past it through openat(2)",
     [](const QString& raporty) {
         // Going by the expected line, the walk stops at the folder whose path reaches the limit
         // and names that folder.
         return QStringList{QStringLiteral("Pominięto katalog o zbyt długiej ścieżce: ") +
                            GlebokiKatalog(raporty, NajdluzszaSciezka())};
     }},
    {"a file whose path is too long", false, "Windows has no PATH_MAX: the case makes its folders past it through openat(2)",
     [](const QString& raporty) {
         // Going by the expected line, a folder 5 characters shorter is still walked, and it is
         // the file path, "/raport.txt" longer, that goes past the limit.
         return QStringList{QStringLiteral("Pominięto plik o zbyt długiej ścieżce: ") +
                            GlebokiKatalog(raporty, NajdluzszaSciezka() - 5) + QStringLiteral("/raport.txt")};
     }},
};

// Each row of `POMINIECIA` becomes one case of this test.
class ZipPominiecieTest : public ZipLibzipTest, public ::testing::WithParamInterface<Pominiecie>
{
};

// Every case writes the same "dobry.txt" next to its trap, so a missing entry there would mean the
// trap stopped the whole walk.
TEST_P(ZipPominiecieTest, LeftOutAndNamedTheRestIsWritten)
{
    if (GetParam().bezWindows)
        ZAPASNIK_POMIN_NA_WINDOWS(GetParam().bezWindows);
    // Wrapped in a lambda so the same body can run either directly or inside
    // `JakoZwyklyUzytkownik`.
    auto test = [this] {
        plik(QStringLiteral("prog/raporty/dobry.txt"), "dobry");
        // Called inside the lambda so that, in the ordinary-user cases, the trap's files are made
        // by that user too.
        const QStringList oczekiwane = GetParam().przygotuj(sciezka(QStringLiteral("prog/raporty")));

        const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

        EXPECT_TRUE(wynik.zapisano);
        EXPECT_EQ(wynik.problemy, oczekiwane);
        EXPECT_EQ(NazwyWpisow(archiwum), QStringList{wpis(QStringLiteral("prog/raporty/dobry.txt"))});
    };
    // Only cases that rely on permissions drop root; the encoding and path-length cases keep
    // running as the current user.
    if (GetParam().bezPrawRoota)
        JakoZwyklyUzytkownik(tmp.path(), test);
    else
        test();
}

INSTANTIATE_TEST_SUITE_P(Tabela, ZipPominiecieTest, ::testing::ValuesIn(POMINIECIA));

// A failed write must leave the previous archive byte for byte, and the temporary file libzip
// writes beside it must be gone.
TEST_F(ZipLibzipTest, FailedWriteKeepsTheOldArchive)
{
    ZAPASNIK_POMIN_NA_WINDOWS("needs a file size limit (setrlimit) to make a full disk");
    plik(QStringLiteral("prog/raporty/stary.txt"), "stary");
    ASSERT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);
    const QByteArray przed = CzytajPlik(archiwum);
    // A ".jpg" is stored, not deflated (see the method table), so all 3 MiB (3 << 20 bytes) must
    // go into the file, well past the 1 MiB limit.
    plik(QStringLiteral("prog2/raporty/duzy.jpg"), DaneLosowe(3 << 20, 7));

    // A full disk, made by a file size limit (root is bound by it too): writes past 1 MiB fail.
    std::optional<LimitRozmiaruPliku> limit(std::in_place, 1 << 20);
    // If the limit cannot be set, the test stops, since there would be no way to make the write
    // fail.
    ASSERT_TRUE(limit->dziala());
    // Only this call runs under the limit; the archive made before it was written freely.
    const WynikZip wynik = zapisz({QStringLiteral("prog2/raporty/*.*")});
    // Lifts the limit before the checks below, which read the archive and list the folder.
    limit.reset();

    EXPECT_FALSE(wynik.zapisano);
    ASSERT_EQ(wynik.problemy.size(), 1);
    // The message names the archive path as given, with the reason after ": ", so only its start
    // is compared.
    EXPECT_TRUE(wynik.problemy[0].startsWith(QStringLiteral("Nie zapisano archiwum ") + archiwum +
                                             QStringLiteral(": ")))
        << wynik.problemy[0].toStdString();
    EXPECT_EQ(CzytajPlik(archiwum), przed);
    EXPECT_TRUE(PlikiTymczasowe(archiwum).isEmpty())
        << PlikiTymczasowe(archiwum).join(QLatin1Char(' ')).toStdString();
}

// "plik" is a regular file, so "plik/kopie" cannot be created below it, and nothing is written.
TEST_F(ZipLibzipTest, FolderForTheArchiveCannotBeMade)
{
    plik(QStringLiteral("prog/raporty/a.txt"));
    plik(QStringLiteral("plik"));
    archiwum = sciezka(QStringLiteral("plik/kopie/raporty.zip"));

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_FALSE(wynik.zapisano);
    EXPECT_EQ(wynik.problemy, QStringList{QStringLiteral("Nie można utworzyć katalogu archiwum: ") +
                                          QDir::toNativeSeparators(sciezka(QStringLiteral("plik/kopie")))});
}

// A file at the archive's path that libzip cannot open as an archive is reported and left as it
// was, not overwritten with a new archive.
TEST_F(ZipLibzipTest, FileThatIsNoArchiveIsLeftAlone)
{
    plik(QStringLiteral("prog/raporty/a.txt"));
    plik(QStringLiteral("kopie/raporty.zip"), "to nie jest archiwum ZIP");

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_FALSE(wynik.zapisano);
    ASSERT_EQ(wynik.problemy.size(), 1);
    EXPECT_TRUE(wynik.problemy[0].startsWith(QStringLiteral("Nie można otworzyć archiwum ") +
                                             QDir::toNativeSeparators(archiwum)))
        << wynik.problemy[0].toStdString();
    EXPECT_EQ(CzytajPlik(archiwum), "to nie jest archiwum ZIP");
}

// Checks that progress reports arrive during `zip_close`, not only once at the end.
TEST_F(ZipLibzipTest, ProgressIsToldWhileTheArchiveIsWrittenAndAtTheEnd)
{
    // 4 << 20 is 4 MiB.
    plik(QStringLiteral("prog/raporty/duzy.dat"), DaneLosowe(4 << 20, 3));
    int wTrakcieZapisu = 0;
    // libzip writes into a temporary file beside the archive only inside zip_close.
    PostepZipTestowy postep([&] { wTrakcieZapisu += PlikiTymczasowe(archiwum).isEmpty() ? 0 : 1; });
    // An interval of 0 makes the pump run at every libzip progress step, so a report can fall
    // inside the write.
    ZipLibzip pompowany(PompaBezOdstepu());

    EXPECT_TRUE(pompowany
                    .dodajDoArchiwum(archiwum, sciezka(QStringLiteral("prog")),
                                     {sciezka(QStringLiteral("prog/raporty/*.*"))}, BEZ_PRZERWANIA, postep)
                    .zapisano);

    // 4 MiB in 8 KiB blocks gives about 512 chances to report, so more than 100 leaves a wide
    // margin.
    EXPECT_GT(wTrakcieZapisu, 100); // about one report per 8 KiB block
    ASSERT_FALSE(postep.raporty.isEmpty());
    // std::is_sorted accepts equal neighbours, so progress may stand still between reports but
    // never go back.
    EXPECT_TRUE(std::is_sorted(postep.raporty.begin(), postep.raporty.end()));
    // The last report counts the whole archive (and the headers libzip writes again once it knows the sizes).
    EXPECT_GE(postep.raporty.last(), quint64(QFileInfo(archiwum).size()));
}

// The stop request is first seen during `zip_close`, which is the worst moment: the new archive is
// half written in a temporary file.
TEST_F(ZipLibzipTest, StopRequestEndsTheCallAndKeepsTheOldArchive)
{
    plik(QStringLiteral("prog/raporty/stary.txt"), "stary");
    ASSERT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);
    const QByteArray przed = CzytajPlik(archiwum);
    plik(QStringLiteral("prog/raporty/duzy.dat"), DaneLosowe(2 << 20, 5));
    ZipLibzip pompowany(PompaBezOdstepu());
    // Answers "stop" only once a temporary file exists beside the archive, which happens only
    // inside `zip_close`.
    PrzerwanieTestowe zamykanie([&] { return !PlikiTymczasowe(archiwum).isEmpty(); });
    PostepZipTestowy postep;

    const WynikZip wynik = pompowany.dodajDoArchiwum(archiwum, sciezka(QStringLiteral("prog")),
                                                     {sciezka(QStringLiteral("prog/raporty/*.*"))},
                                                     zamykanie, postep);

    // The call reports a stop, not a failed write, and the old archive and no temporary file are
    // what remain.
    EXPECT_TRUE(wynik.przerwano);
    EXPECT_FALSE(wynik.zapisano);
    EXPECT_EQ(CzytajPlik(archiwum), przed);
    EXPECT_TRUE(PlikiTymczasowe(archiwum).isEmpty());
}

// ---- compression method per extension ----

struct MetodaPliku
{
    // File name written under "prog/pliki".
    const char* nazwa;
    // The libzip method the entry must have: ZIP_CM_STORE or ZIP_CM_DEFLATE.
    int metoda;
};

// The method depends only on the extension, compared without regard to case and on the last dot
// only: "kopia.tar.gz" is stored, while "a.jpg.txt" and "jpg" are deflated.
class ZipMetodaTest : public ::testing::TestWithParam<MetodaPliku>
{
protected:
    // One archive for the whole table, every file compressible text.
    static void SetUpTestSuite()
    {
        // Raw pointers because the objects must live from suite setup to suite teardown; deleting
        // the QTemporaryDir removes its folder.
        s_katalog = new QTemporaryDir;
        // Every file holds 20000 bytes of 'x', which deflate shrinks a lot, so storing is chosen
        // by name and never by content.
        for (const MetodaPliku& m : Tabela())
            ZapiszPlik(s_katalog->path() + QStringLiteral("/prog/pliki/") + QString::fromUtf8(m.nazwa),
                       QByteArray(20000, 'x'));
        const QString archiwum = s_katalog->path() + QStringLiteral("/pliki.zip");
        ZipLibzip().dodajDoArchiwum(archiwum, s_katalog->path() + QStringLiteral("/prog"),
                                    {s_katalog->path() + QStringLiteral("/prog/pliki/*.*")});
        // A copy of the read-back entries, so each case only looks up its own name.
        s_wpisy = new QMap<QString, WpisArchiwum>(CzytajArchiwum(archiwum));
    }
    static void TearDownTestSuite()
    {
        delete s_wpisy;
        delete s_katalog;
    }

public:
    // Used both to make the files and to make the cases, so each case has a file of its name.
    static std::vector<MetodaPliku> Tabela()
    {
        return {
            {"zdjecie.jpg", ZIP_CM_STORE},  {"FOTO.JPG", ZIP_CM_STORE},
            {"a.jpeg", ZIP_CM_STORE},       {"a.gif", ZIP_CM_STORE},
            {"a.png", ZIP_CM_STORE},        {"a.z", ZIP_CM_STORE},
            {"a.zip", ZIP_CM_STORE},        {"Archiwum.ZIP", ZIP_CM_STORE},
            {"a.zoo", ZIP_CM_STORE},        {"a.arc", ZIP_CM_STORE},
            {"a.lzh", ZIP_CM_STORE},        {"a.arj", ZIP_CM_STORE},
            {"a.taz", ZIP_CM_STORE},        {"a.tgz", ZIP_CM_STORE},
            {"a.lha", ZIP_CM_STORE},        {"a.rar", ZIP_CM_STORE},
            {"a.ace", ZIP_CM_STORE},        {"a.cab", ZIP_CM_STORE},
            {"kopia.tar.gz", ZIP_CM_STORE}, {"a.gzip", ZIP_CM_STORE},
            {"a.jar", ZIP_CM_STORE},        {"a.7zp", ZIP_CM_STORE},
            {"a.mp3", ZIP_CM_STORE},        {"a.wmv", ZIP_CM_STORE},
            {"a.wma", ZIP_CM_STORE},        {"nagranie.dvr-ms", ZIP_CM_STORE},
            {"a.AVI", ZIP_CM_STORE},        {"README", ZIP_CM_DEFLATE},
            {"raport.txt", ZIP_CM_DEFLATE}, {"program.exe", ZIP_CM_DEFLATE},
            {"a.7z", ZIP_CM_DEFLATE},       {"a.bmp", ZIP_CM_DEFLATE},
            {"jpg", ZIP_CM_DEFLATE},        {"a.jpg.txt", ZIP_CM_DEFLATE},
            {"a.", ZIP_CM_DEFLATE},
        };
    }

    // Null outside the suite, set by SetUpTestSuite and deleted by TearDownTestSuite.
    static QTemporaryDir* s_katalog;
    static QMap<QString, WpisArchiwum>* s_wpisy;
};

QTemporaryDir* ZipMetodaTest::s_katalog = nullptr;
QMap<QString, WpisArchiwum>* ZipMetodaTest::s_wpisy = nullptr;

TEST_P(ZipMetodaTest, StoredOrDeflatedByExtension)
{
    // Only the "a." row ends with a dot; on Windows the file would be stored as "a", so its
    // expected entry would be missing.
    if (QByteArray(GetParam().nazwa).endsWith('.'))
        ZAPASNIK_POMIN_NA_WINDOWS("Windows drops the trailing dot of a file name");
    // The entry name is the suite folder's name below the root plus the relative path, the same
    // rule that `NazwaWpisu` follows.
    const QString nazwa =
        NazwaWpisuPliku(s_katalog->path()) + QStringLiteral("/prog/pliki/") + QString::fromUtf8(GetParam().nazwa);
    ASSERT_TRUE(s_wpisy->contains(nazwa));
    EXPECT_EQ(s_wpisy->value(nazwa).metoda, GetParam().metoda);
    // Stored and deflated entries alike must give back the original 20000 bytes.
    EXPECT_EQ(s_wpisy->value(nazwa).dane, QByteArray(20000, 'x'));
}

// Reuses the same table as SetUpTestSuite, so the case names follow the row order.
INSTANTIATE_TEST_SUITE_P(Rozszerzenia, ZipMetodaTest, ::testing::ValuesIn(ZipMetodaTest::Tabela()));

TEST(ZipPoziom, DeflatesAtLevelSix)
{
    // Level 6, not libzip's default 9: the general purpose bits 1-2 say "normal" for 6 and "maximum"
    // for 9; Info-ZIP's listing shows them as defN and defX.
    QTemporaryDir tmp;
    ZapiszPlik(tmp.path() + QStringLiteral("/prog/a.txt"), QByteArray(20000, 'x'));
    const QString archiwum = tmp.path() + QStringLiteral("/a.zip");
    // Any file of 20000 'x' bytes is deflated, so the first entry's header reports the level that
    // was used.
    ASSERT_TRUE(ZipLibzip()
                    .dodajDoArchiwum(archiwum, tmp.path() + QStringLiteral("/prog"),
                                     {tmp.path() + QStringLiteral("/prog/*.*")})
                    .zapisano);
    const QByteArray zip = CzytajPlik(archiwum);
    // The local file header of the first entry starts the file; its general purpose flags are the
    // two bytes at offsets 6 and 7.
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    // Little-endian: byte 6 is the low byte. For example, bytes 0x00 and 0x08 give 0x0800, and
    // 0x0800 & 0x6 is 0, which passes.
    const int bity = (quint8(zip[6]) | quint8(zip[7]) << 8);
    // For example, flags of 0x0002 give 2 & 6 = 2, which fails the check.
    EXPECT_EQ(bity & 0x6, 0) << "general purpose bits " << bity;
}

// ---- wildcards ----

struct WzorzecNazwy
{
    const char* nazwa;
    const char* wzorzec;
    bool pasuje;
};

class ZipWzorzecTest : public ::testing::TestWithParam<WzorzecNazwy>
{
};

// `PasujeDoWzorca` compares one name with one mask, without regard to case (Polish letters
// included). "*" may match nothing, so ".ini" matches "*.ini", and "?" matches exactly one
// character.
TEST_P(ZipWzorzecTest, MatchesTheFileNameLikeWindows)
{
    EXPECT_EQ(
        ZipLibzip::PasujeDoWzorca(QString::fromUtf8(GetParam().nazwa), QString::fromUtf8(GetParam().wzorzec)),
        GetParam().pasuje);
}

// "*.*" and "raport.*" also match names without a dot ("README", "raport"), while "*.ini" needs a
// name that ends in ".ini".
INSTANTIATE_TEST_SUITE_P(
    Tabela, ZipWzorzecTest,
    ::testing::Values(
        WzorzecNazwy{"x.ini", "*.ini", true}, WzorzecNazwy{"X.INI", "*.ini", true},
        WzorzecNazwy{"x.inix", "*.ini", false}, WzorzecNazwy{"x.ini.bak", "*.ini", false},
        WzorzecNazwy{"ini", "*.ini", false}, WzorzecNazwy{".ini", "*.ini", true},
        WzorzecNazwy{"README", "*.*", true}, WzorzecNazwy{"a.b.c", "*.*", true},
        WzorzecNazwy{"README", "*", true}, WzorzecNazwy{"raport", "raport.*", true},
        WzorzecNazwy{"raport.txt", "raport.*", true}, WzorzecNazwy{"raporty", "raport.*", false},
        WzorzecNazwy{"raport1.txt", "raport?.txt", true}, WzorzecNazwy{"raport12.txt", "raport?.txt", false},
        WzorzecNazwy{"raport.txt", "raport?.txt", false}, WzorzecNazwy{"Zażółć.TXT", "zaŻÓŁĆ.txt", true},
        WzorzecNazwy{"abcabd", "*abd", true}, WzorzecNazwy{"program.exe", "*.exe", true},
        WzorzecNazwy{"program.exe.txt", "*.exe", false}));

// "prog/a.ini" is a folder: its name matching "*.ini" neither makes it an entry nor takes its
// "b.txt", yet "c.ini" inside it is still found.
TEST_F(ZipLibzipTest, PatternIsMatchedAgainstTheNameNotTheFolders)
{
    plik(QStringLiteral("prog/ini/a.txt"));
    plik(QStringLiteral("prog/a.ini/b.txt"));
    plik(QStringLiteral("prog/a.ini/c.ini"));

    zapisz({QStringLiteral("prog/*.ini")});

    // The folder "prog/ini" contributes nothing, since "a.txt" does not match the mask.
    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{wpis(QStringLiteral("prog/a.ini/c.ini"))});
}

} // namespace

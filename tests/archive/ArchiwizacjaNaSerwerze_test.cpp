// A real archive job over two served programs with real databases on the local server: gbak through
// the real runner, the archives through libzip, the log saved as the user will read it. A backup
// takes its name only once gbak has made it; a failed gbak leaves no file behind.
#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "doubles/UruchamiaczObserwowany.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/ArchiwumZip.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/SrodowiskoZadaniaNaSerwerze.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Fixture for jobs against the local Firebird server. Members used here but not declared (katalog,
// wejscie, lista, dziennik, komunikaty, stan, obserwowany, zip, zaleznosci) come from
// SrodowiskoZadaniaNaSerwerze. Each test sets przezSerwer and fills wejscie and lista first, then
// builds its job through archiwizacja().
class ArchiwizacjaNaSerwerzeTest : public ::testing::Test, protected SrodowiskoZadaniaNaSerwerze
{
protected:
    // Runs before every test. A fatal assertion here ends the test before its body, so no folders
    // or databases are made when the server is down or the tool folder cannot be created.
    void SetUp() override
    {
        // Every test in this file talks to a running server; without one, each of them would fail
        // in gbak with an error that hides the real cause.
        ASSERT_TRUE(SerwerFirebirdDziala())
            << "the local Firebird server does not answer: scripts/firebird-server.sh start";
        // The office folder has a space and Polish letters in its name. Every path given to the
        // server, gbak and the ZIP writer then carries non-ASCII text and a space.
        biuro = katalog.sciezka() + QStringLiteral("/Biuro Łódź");
        // The same tool folder path is passed to zaleznosci in archiwizacja(), so the two strings
        // must stay equal or gbak is looked for in a folder that does not exist.
        ASSERT_TRUE(UtworzKatalogNarzedzia(katalog.sciezka() + QStringLiteral("/Program Files/Zapasnik")));
        // The archive folder name also holds a space, so the copy paths in gbak's arguments and in
        // the log must keep it intact.
        wejscie.archiwum = katalog.sciezka() + QStringLiteral("/Kopie zapasowe");
        // Old copies are not removed, so the archive folder holds only this job's stamp folder and
        // the listings below stay exact.
        wejscie.usuwacKopie = false;
    }

    // A served program with its database (rows with Polish text) made through the server.
    QString programSerwowany(const QString& folder, const QString& nazwa, const QString& baza,
                             const QString& sql)
    {
        const QString katalogProgramu = biuro + QLatin1Char('/') + folder;
        const QString katalogBazy = katalogProgramu + QStringLiteral("/bazy");
        // The database folder is created before the database, because the server must be able to
        // write into it.
        QDir().mkpath(katalogBazy);
        // Mode 0777 lets the server create the database file even when its process runs as a
        // different user from the test.
        UstawPrawaLinuksa(katalogBazy, 0777);
        // The database is created through the server and the SQL is run on it, so the backup later
        // has real rows to carry.
        UtworzBaze(katalogBazy + QLatin1Char('/') + baza, sql);
        // The returned path is the program's konfig.ini, which points at the server "localhost",
        // the database folder and the file. Callers add it to lista and take its folder with
        // QFileInfo::path().
        return UtworzKonfigProgramu(katalogProgramu, nazwa, QStringLiteral("localhost"), katalogBazy, baza);
    }

    // `przezSerwer`: as the tool runs it, the server's service manager asked first and the ZIP steps
    // beside the database step.
    Archiwizacja archiwizacja()
    {
        // The observed runner and the fixture's ZIP writer go into the job, together with the tool
        // folder made in SetUp.
        Archiwizacja::Zaleznosci z =
            zaleznosci(obserwowany, zip, katalog.sciezka() + QStringLiteral("/Program Files/Zapasnik"));
        // Both switches follow przezSerwer, so one parameterised body covers two runs. In the
        // server run gbak gets "-se" for the service manager; in the client run it does not.
        z.kopiaPrzezSerwer = przezSerwer;
        z.zipObokBazy = przezSerwer;
        // przezSerwer is read when this is called, so a test must set it before it builds the job.
        return Archiwizacja(z);
    }

    // False means the client route. The parameterised tests and the no-access test set it before
    // calling archiwizacja().
    bool przezSerwer = false;

    // Filled in SetUp; every served program folder is made under it.
    QString biuro;
};

// The stamp folder name the fixed clock gives for 05.03.2024 07:30:00. It follows the
// year.month.day_hour.minute.second form that StempelZadania is tested for elsewhere.
QString Stempel()
{
    return QStringLiteral("2024.03.05_07.30.00");
}

// Parameter true runs the job through the server's service manager and false through the client;
// the suite names the two runs przez_serwer and przez_klienta.
class PelneZadanieNaSerwerzeTest : public ArchiwizacjaNaSerwerzeTest,
                                   public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(PelneZadanieNaSerwerzeTest, DwaProgramyDwochRodzajowPelneZadanie)
{
    // The parameter must be read before programs are made, because archiwizacja() copies it into
    // the job's dependencies.
    przezSerwer = GetParam();
    if (przezSerwer)
        ZAPASNIK_POMIN_NA_WINDOWS("the server writes the backup into the copy folder: a Windows server is a system service "
                         "that may, the Linux server under Wine runs as its own user in folders it cannot enter");
    // The first program takes copy folder LI, as the paths checked below show, and has two rows
    // with Polish letters so that the restore checks the text encoding.
    const QString lipa =
        programSerwowany(QStringLiteral("Lipa Kadry"), QStringLiteral("Lipa"), QStringLiteral("lipa.fdb"),
                         QStringLiteral("CREATE TABLE P (ID INTEGER, N VARCHAR(40));"
                                        "INSERT INTO P VALUES (1, 'Zięba Łucja');"
                                        "INSERT INTO P VALUES (2, 'Gąsior Żaneta');"));
    // The second program has the code KL, a different table and one row. It has no reports folder,
    // so its copy folder gets no raporty.zip.
    const QString klon =
        programSerwowany(QStringLiteral("Klon"), QStringLiteral("KL"), QStringLiteral("klon.fdb"),
                         QStringLiteral("CREATE TABLE T (ID INTEGER, N VARCHAR(40));"
                                        "INSERT INTO T VALUES (7, 'Śruba');"));
    // The folder of konfig.ini is the program folder; the reports and program files below are
    // placed relative to it.
    const QString folderLipy = QFileInfo(lipa).path();
    // Text in a nested year folder of the reports. It is expected deflated and under its full
    // relative path.
    ZapiszPlik(folderLipy + QStringLiteral("/raporty/2024/marzec.txt"), QByteArray(4000, 'r'));
    // A picture with an uppercase extension; it is expected stored, not compressed.
    ZapiszPlik(folderLipy + QStringLiteral("/raporty/zdjęcie.JPG"), QByteArray(3000, 'j'));
    // A hidden file inside reports, which must stay out of raporty.zip.
    ZapiszPlik(folderLipy + QStringLiteral("/raporty/.ukryty.txt"), "ukryty");
    // Taken by the program-files step's *.exe rule and expected to be deflated there.
    ZapiszPlik(folderLipy + QStringLiteral("/program.exe"), QByteArray(5000, 'e'));
    // An *.ini in a plain subfolder, which the program-files archive takes.
    ZapiszPlik(folderLipy + QStringLiteral("/moduly/dodatek.ini"), "[x]");
    // An *.ini inside a hidden folder, which must not be archived.
    ZapiszPlik(folderLipy + QStringLiteral("/.ukryty/stary.ini"), "[x]");
    // Platnik and XML are extra folders of this kind of program, so any file in them is taken.
    ZapiszPlik(folderLipy + QStringLiteral("/Platnik/zus.kdu"), "zus");
    ZapiszPlik(folderLipy + QStringLiteral("/XML/e.xml"), "<e/>");
    // A folder that no rule names, so its file must be absent from both archives.
    ZapiszPlik(folderLipy + QStringLiteral("/inne/pominiety.txt"), "nie");
    // Entries are processed in the order they are added, which the gbak order check below relies
    // on.
    lista.dodaj(NazwaWyswietlana(lipa), lipa);
    lista.dodaj(NazwaWyswietlana(klon), klon);

    // When gbak ends, its backup lies under the temporary name and the final one is still free.
    QStringList zakonczoneGbak;
    // One entry per gbak run, true when the run was given "-se".
    QList<bool> przezMenedzeraUslug;
    // Runs after each gbak process ends, with its exit code. At that moment the backup must be
    // whole under its temporary name while the final name is still free.
    obserwowany.poUruchomieniu = [&](const ZlecenieUruchomienia& z, int kod) {
        przezMenedzeraUslug << z.argumenty.contains(QStringLiteral("-se"));
        // The last argument is the output file that gbak writes.
        const QString cel = z.argumenty.last();
        EXPECT_EQ(kod, 0);
        EXPECT_TRUE(cel.endsWith(QStringLiteral(".GDK.tmp"))) << cel.toStdString();
        EXPECT_GT(QFileInfo(cel).size(), 0);
        // chopped(4) drops ".tmp". For example, "lipa.GDK.tmp" gives "lipa.GDK", which must not
        // exist until gbak has ended.
        EXPECT_FALSE(QFileInfo::exists(cel.chopped(4)));
        zakonczoneGbak << QFileInfo(cel).fileName();
    };

    // WykonajArchiwizacje runs the job itself, without the command's checks and settings save.
    const WynikArchiwizacji wynik = archiwizacja().WykonajArchiwizacje(wejscie, lista);
    // Two runs in list order, each writing under the temporary name.
    EXPECT_EQ(zakonczoneGbak, QStringList({"lipa.GDK.tmp", "klon.GDK.tmp"}));
    // The server wrote both backups itself; they are the tool user's alone, and the server's way into
    // the folders is gone.
    EXPECT_EQ(przezMenedzeraUslug, QList<bool>({przezSerwer, przezSerwer}));
    // Failures are joined into the assertion message so a failed run shows gbak's reasons.
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    // A run with no problems shows no message box.
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());

    // Copies go to archive folder / stamp / program code.
    const QString kopieLipy = wejscie.archiwum + QLatin1Char('/') + Stempel() + QStringLiteral("/LI");
    const QString kopieKlonu = wejscie.archiwum + QLatin1Char('/') + Stempel() + QStringLiteral("/KL");
    // Listed by name. Lipa has reports, so it gets raporty.zip next to the backup, the log and the
    // program files.
    EXPECT_EQ(QDir(kopieLipy).entryList(QDir::Files, QDir::Name),
              QStringList({"lipa.GDK", "log_archiwum.txt", "pliki_programu.zip", "raporty.zip"}));
    EXPECT_EQ(QDir(kopieKlonu).entryList(QDir::Files, QDir::Name),
              QStringList({"klon.GDK", "log_archiwum.txt", "pliki_programu.zip"}));

    // Ownership and permission checks apply only when the server wrote the files, and only on
    // POSIX.
    if (przezSerwer && !NaWindows()) { // POSIX owners, modes and ACLs
        for (const QString& kopia :
             {kopieLipy + QStringLiteral("/lipa.GDK"), kopieKlonu + QStringLiteral("/klon.GDK")}) {
            const QFileInfo info(kopia);
            // The backup belongs to the user running the tool even though the server process wrote
            // it.
            EXPECT_EQ(qint64(info.ownerId()), BiezacyUzytkownik()) << kopia.toStdString();
            // 0x0077 masks the group and other permission bits, and none of them may be left set
            // on the backup.
            EXPECT_EQ(info.permissions() & 0x0077, QFileDevice::Permissions()) << kopia.toStdString();
        }
        // No ACL entries may remain on any folder from the archive folder down to the copy
        // folders.
        for (const QString& k :
             {wejscie.archiwum, wejscie.archiwum + QLatin1Char('/') + Stempel(), kopieLipy, kopieKlonu})
            EXPECT_FALSE(MaWpisyAcl(k)) << k.toStdString();
    }

    // The backup restores into a database with the same rows.
    const QString odtworzona = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");
    // The backup is restored into a new database and queried. This proves the file is a complete
    // gbak backup and that the Polish text survived.
    PrzywrocKopieGbak(kopieLipy + QStringLiteral("/lipa.GDK"), odtworzona);
    const QString wiersze = ZapytanieSql(odtworzona, QStringLiteral("SELECT N FROM P ORDER BY ID;"));
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Zięba Łucja"))) << wiersze.toStdString();
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Gąsior Żaneta")));

    // The reports archive: folder names kept (the program folder's full path), hidden files out,
    // pictures stored, text deflated.
    const QString w = NazwaWpisuPliku(folderLipy) + QLatin1Char('/');
    const auto raporty = CzytajArchiwum(kopieLipy + QStringLiteral("/raporty.zip"));
    // Only the two visible report files appear; the hidden .ukryty.txt is left out.
    EXPECT_EQ(raporty.keys(), QStringList({w + "raporty/2024/marzec.txt", w + "raporty/zdjęcie.JPG"}));
    // Text is compressed with deflate.
    EXPECT_EQ(raporty.value(w + QStringLiteral("raporty/2024/marzec.txt")).metoda, ZIP_CM_DEFLATE);
    // The .JPG picture is stored, and its uppercase extension still counts as a picture.
    EXPECT_EQ(raporty.value(w + QStringLiteral("raporty/zdjęcie.JPG")).metoda, ZIP_CM_STORE);

    // The program files: *.ini and *.exe of every folder but hidden ones, and the LI extra folders.
    const auto pliki = CzytajArchiwum(kopieLipy + QStringLiteral("/pliki_programu.zip"));
    // konfig.ini (written by UtworzKonfigProgramu), program.exe and moduly/dodatek.ini match the
    // *.ini and *.exe rules, and Platnik and XML are taken whole. The hidden folder, "inne" and
    // the reports are left out.
    EXPECT_EQ(pliki.keys(), QStringList({w + "Platnik/zus.kdu", w + "XML/e.xml", w + "konfig.ini",
                                         w + "moduly/dodatek.ini", w + "program.exe"}));
    // The executable is deflated, unlike the picture.
    EXPECT_EQ(pliki.value(w + QStringLiteral("program.exe")).metoda, ZIP_CM_DEFLATE);

    // The first program's log holds its own section, the second's both, line for line.
    const QStringList wpisy = dziennik.wpisy();
    // The job header opens each program's section, so its last occurrence marks where Klon's
    // section begins.
    const qsizetype drugaSekcja =
        wpisy.lastIndexOf(QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******"));
    // Greater than zero means Lipa's section lies before Klon's.
    ASSERT_GT(drugaSekcja, 0);
    // A new Dziennik is filled with Lipa's section only, so its tekst() renders those lines
    // exactly as the tool saves them.
    Dziennik sekcjaLipy;
    for (const QString& wpis : wpisy.mid(0, drugaSekcja))
        sekcjaLipy.dodaj(wpis);
    // TekstIni turns the expected text into the bytes of the saved log file, so the comparison is
    // byte for byte.
    EXPECT_EQ(CzytajPlik(kopieLipy + QStringLiteral("/log_archiwum.txt")), TekstIni(sekcjaLipy.tekst()));
    // The last program's log file holds the whole job log, both sections.
    EXPECT_EQ(CzytajPlik(kopieKlonu + QStringLiteral("/log_archiwum.txt")), TekstIni(dziennik.tekst()));

    // The fixed clock's time as the log prints it next to step lines.
    const QString dt = QStringLiteral("05.03.2024 07:30:00");
    // The database line joins the server, a colon and the folder exactly as konfig.ini holds them,
    // then the system separator and the file name.
    const QStringList oczekiwanyPoczatek = {
        QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******"),
        QStringLiteral("Data rozpoczęcia: 05.03.2024"),
        QStringLiteral("Godzina rozpoczęcia: 07:30:00"),
        QStringLiteral("***************************************"),
        QString(),
        QStringLiteral("Przetwarzam bazę danych: localhost:") + QFileInfo(lipa).path() +
            QStringLiteral("/bazy") + SEP() + QStringLiteral("lipa.fdb"),
    };
    // Compares the first six entries and prints them on a mismatch.
    EXPECT_EQ(wpisy.mid(0, 6), oczekiwanyPoczatek) << wpisy.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    // gbak's whole output is a single log entry. Only its closing verbose message is checked, so
    // the rest of its wording is not pinned.
    EXPECT_TRUE(wpisy.at(6).contains(QStringLiteral("gbak:closing file, committing, and finishing")))
        << wpisy.at(6).toStdString();
    // The log names the final backup name, not the temporary one, with system separators
    // throughout.
    const QStringList oczekiwanyKoniec = {
        QStringLiteral("Tworzę plik archiwalny: ") + wejscie.archiwum + SEP() + Stempel() + SEP() +
            QStringLiteral("LI") + SEP() + QStringLiteral("lipa.GDK"),
        QString(),
        QString(),
        QStringLiteral("Rozpoczęto archiwizację raportów: ") + dt,
        QStringLiteral("Zakończono archiwizację raportów: ") + dt,
        QString(),
        QString(),
        QStringLiteral("Rozpoczęto archiwizację plików programu: ") + dt,
        // The kind names a folder this program does not have.
        QStringLiteral("Brak katalogu %1, więc nic z niego nie zarchiwizowano.")
            .arg(QDir::toNativeSeparators(folderLipy + QStringLiteral("/Slowniki_SIO"))),
        QStringLiteral("Zakończono archiwizację plików programu: ") + dt,
        QString(),
        QString(),
        QStringLiteral("***************************************"),
        QStringLiteral("Data zakończenia: 05.03.2024"),
        QStringLiteral("Godzina zakończenia: 07:30:00"),
        QStringLiteral("******* Zakończono zadanie archiwizacji danych *******"),
    };
    // Everything from the entry after gbak's output up to Klon's section must match exactly.
    EXPECT_EQ(wpisy.mid(7, drugaSekcja - 7), oczekiwanyKoniec)
        << wpisy.mid(7, drugaSekcja - 7).join(QLatin1Char('\n')).toStdString();
}

// Runs the full job once per route and names each run after it.
INSTANTIATE_TEST_SUITE_P(Sposoby, PelneZadanieNaSerwerzeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "przez_serwer" : "przez_klienta");
                         });

// The server cannot reach the copy folder (a folder on the way is closed to it): gbak makes the
// backup here, and the log shows only that run.
TEST_F(ArchiwizacjaNaSerwerzeTest, SerwerBezDostepuDoKopiiToKopiaPrzezKlienta)
{
    // The job first asks the server to write the backup; the server then fails to reach the copy
    // folder.
    przezSerwer = true;
    // A 0700 folder lies on the way to the archive, so a server process running as another user
    // cannot enter it.
    const QString zamkniety = katalog.sciezka() + QStringLiteral("/zamknięty");
    ASSERT_TRUE(QDir().mkpath(zamkniety));
    ASSERT_TRUE(UstawPrawaLinuksa(zamkniety, 0700));
    wejscie.archiwum = zamkniety + QStringLiteral("/Kopie zapasowe");
    const QString lipa =
        programSerwowany(QStringLiteral("Lipa"), QStringLiteral("LI"), QStringLiteral("lipa.fdb"),
                         QStringLiteral("CREATE TABLE P (ID INTEGER, N VARCHAR(40));"
                                        "INSERT INTO P VALUES (1, 'Zięba Łucja');"));
    lista.dodaj(NazwaWyswietlana(lipa), lipa);
    // Each run is recorded as whether "-se" was passed and its exit code.
    QList<std::pair<bool, int>> przebiegi;
    obserwowany.poUruchomieniu = [&](const ZlecenieUruchomienia& z, int kod) {
        przebiegi << std::pair{z.argumenty.contains(QStringLiteral("-se")), kod};
    };

    // The job must recover from the first failure without reporting an error.
    const WynikArchiwizacji wynik = archiwizacja().WykonajArchiwizacje(wejscie, lista);
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    // Two runs: the service-manager run fails with code 1, then a client run succeeds with code 0.
    EXPECT_EQ(przebiegi, (QList<std::pair<bool, int>>{{true, 1}, {false, 0}}));
    const QString kopie = wejscie.archiwum + QLatin1Char('/') + Stempel() + QStringLiteral("/LI");
    const QString odtworzona = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");
    // The client-made backup must restore into a working database.
    PrzywrocKopieGbak(kopie + QStringLiteral("/lipa.GDK"), odtworzona);
    EXPECT_TRUE(
        ZapytanieSql(odtworzona, QStringLiteral("SELECT N FROM P;")).contains(QStringLiteral("Zięba")));
    const QString log = dziennik.tekst();
    // The failed run's complaint is left out of the log; only the run that made the file is shown.
    EXPECT_FALSE(log.contains(QStringLiteral("cannot open backup file"))) << log.toStdString();
    // Exactly one run's closing message is in the log.
    EXPECT_EQ(log.count(QStringLiteral("gbak:closing file, committing, and finishing")), 1);
    // The client route also leaves no ACL entries on the copy folder.
    EXPECT_FALSE(MaWpisyAcl(kopie));
}

// A list that holds one konfig.ini twice (an old settings file; the add command refuses it now), the
// second time spelt another way: the program is archived once and the log says so, with no failure
// and no message box.
TEST_F(ArchiwizacjaNaSerwerzeTest, PowtorzonyPlikNaLiscieZarchiwizowanyRaz)
{
    const QString lipa =
        programSerwowany(QStringLiteral("Lipa"), QStringLiteral("LI"), QStringLiteral("lipa.fdb"),
                         QStringLiteral("CREATE TABLE P (ID INTEGER);"));
    const QString klon =
        programSerwowany(QStringLiteral("Klon"), QStringLiteral("KL"), QStringLiteral("klon.fdb"),
                         QStringLiteral("CREATE TABLE T (ID INTEGER);"));
    ZapiszPlik(QFileInfo(lipa).path() + QStringLiteral("/raporty/marzec.txt"), "raport");
    // The same konfig.ini as lipa, reached through Klon/.. and ./, so only a normalised path
    // comparison finds it equal.
    const QString lipaInaczej = biuro + QStringLiteral("/Klon/../Lipa/./konfig.ini");
    // The list holds lipa, klon, the other spelling of lipa, and lipa again: two repeats of one
    // file.
    for (const QString& plik : {lipa, klon, lipaInaczej, lipa})
        lista.dodaj(NazwaWyswietlana(plik), plik);
    QStringList kopie;
    // Records the output file name of each gbak run.
    obserwowany.poUruchomieniu = [&](const ZlecenieUruchomienia& z, int) {
        kopie << QFileInfo(z.argumenty.last()).fileName();
    };

    const WynikArchiwizacji wynik = archiwizacja().WykonajArchiwizacje(wejscie, lista);
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(komunikaty.pokazane.isEmpty()) << komunikaty.teksty().join(QLatin1Char('\n')).toStdString();
    // One backup per distinct program, in first-seen order.
    EXPECT_EQ(kopie, QStringList({"lipa.GDK.tmp", "klon.GDK.tmp"}));
    const QString stempel = wejscie.archiwum + QLatin1Char('/') + Stempel();
    // Exactly two copy folders, one for each distinct program.
    EXPECT_EQ(QDir(stempel).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"KL", "LI"}));
    EXPECT_EQ(QDir(stempel + QStringLiteral("/LI")).entryList(QDir::Files, QDir::Name),
              QStringList({"lipa.GDK", "log_archiwum.txt", "pliki_programu.zip", "raporty.zip"}));
    // The line about the repeat names lipa's path in native form, and it must appear exactly once.
    const QString linia = TEKST_POWTORZONY_NA_LISCIE.arg(QDir::toNativeSeparators(lipa));
    EXPECT_EQ(dziennik.wpisy().count(linia), 1) << dziennik.tekst().toStdString();
    // A repeat is not logged as an error.
    EXPECT_FALSE(dziennik.tekst().contains(QStringLiteral("BŁĄD")));
    // The repeat line is also in LI's saved log file.
    EXPECT_TRUE(CzytajPlik(stempel + QStringLiteral("/LI/log_archiwum.txt")).contains(TekstIni(linia)));
}

namespace {

struct PrzypadekNieudanejKopii
{
    // Used as the run's name in the suite.
    const char* opis;
    const char* haslo;
    bool bazaIstnieje;
    bool przezSerwer = false;
};

class NieudanaKopiaNaSerwerzeTest : public ArchiwizacjaNaSerwerzeTest,
                                    public ::testing::WithParamInterface<PrzypadekNieudanejKopii>
{
};

} // namespace

TEST_P(NieudanaKopiaNaSerwerzeTest, TekstGbakWLoguKrokNieudanyIZadnegoPliku)
{
    // Read before anything is built, because przezSerwer must be set before archiwizacja() is
    // called.
    const PrzypadekNieudanejKopii& p = GetParam();
    przezSerwer = p.przezSerwer;
    const QString lipa =
        programSerwowany(QStringLiteral("lipa"), QStringLiteral("LI"), QStringLiteral("lipa.fdb"),
                         QStringLiteral("CREATE TABLE P (ID INTEGER);"));
    // konfig.ini in the same program folder is rewritten to name brak.fdb, which was never
    // created.
    if (!p.bazaIstnieje)
        UtworzKonfigProgramu(QFileInfo(lipa).path(), QStringLiteral("LI"), QStringLiteral("localhost"),
                             QFileInfo(lipa).path() + QStringLiteral("/bazy"), QStringLiteral("brak.fdb"));
    // The database file name that the log lines below must name.
    const QString baza = p.bazaIstnieje ? QStringLiteral("lipa.fdb") : QStringLiteral("brak.fdb");
    lista.dodaj(NazwaWyswietlana(lipa), lipa);
    wejscie.haslo = QString::fromUtf8(p.haslo);
    // Reports are off, so the log lines around the database step are not mixed with reports lines.
    wejscie.raporty = false;
    bool gbakSkonczyl = false;
    // Each gbak run must end with code 1 and leave no file under the final name.
    obserwowany.poUruchomieniu = [&](const ZlecenieUruchomienia& z, int kod) {
        gbakSkonczyl = true;
        EXPECT_EQ(kod, 1);
        EXPECT_FALSE(QFileInfo::exists(z.argumenty.last().chopped(4)));
    };
    const WynikArchiwizacji wynik = archiwizacja().WykonajArchiwizacje(wejscie, lista);
    // Fatal if gbak never ran: otherwise the checks below would pass on an empty log.
    ASSERT_TRUE(gbakSkonczyl);

    const QString linia = QStringLiteral("Nie utworzono kopii bazy danych: gbak zakończył pracę z kodem 1.");
    EXPECT_FALSE(wynik.bezBledow);
    // Each error is prefixed with the program's display name and a colon.
    EXPECT_EQ(wynik.bledy, QStringList{QStringLiteral("Lipa: ") + linia});
    // What gbak says about it is in the log, then the file it was to make, then the failure.
    const QStringList wpisy = dziennik.wpisy();
    // The order checked is: database line, gbak's own text, the file it was to make, then the
    // failure line.
    const qsizetype i = wpisy.indexOf(QStringLiteral("Przetwarzam bazę danych: localhost:") +
                                      QFileInfo(lipa).path() + QStringLiteral("/bazy") + SEP() + baza);
    ASSERT_GE(i, 0);
    EXPECT_FALSE(wpisy.at(i + 1).isEmpty());
    // The file line names the final backup name in the copy folder: the base name without its last
    // four characters plus ".GDK".
    EXPECT_EQ(wpisy.at(i + 2), QStringLiteral("Tworzę plik archiwalny: ") + stan.KatalogKopii + SEP() +
                                   baza.chopped(4) + QStringLiteral(".GDK"));
    EXPECT_EQ(wpisy.at(i + 3), linia);
    EXPECT_TRUE(
        wpisy.contains(QStringLiteral("Zakończono archiwizację plików programu: 05.03.2024 07:30:00")));
    // No file with GDK in its name, hidden or system ones included, is left: neither the temporary
    // nor the final name.
    EXPECT_EQ(QDir(stan.KatalogKopii)
                  .entryList({QStringLiteral("*.GDK*")}, QDir::Files | QDir::Hidden | QDir::System),
              QStringList());
    // The failure reaches the saved log.
    EXPECT_TRUE(CzytajPlik(stan.KatalogKopii + QStringLiteral("/log_archiwum.txt")).contains(TekstIni(linia)));
}

// A wrong password and a missing database, each on both routes. The missing-database cases use the
// password the client-route test below shows as the default.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, NieudanaKopiaNaSerwerzeTest,
    ::testing::Values(PrzypadekNieudanejKopii{"zle_haslo", "złe hasło", true},
                      PrzypadekNieudanejKopii{"brak_bazy", "budzikowy", false},
                      PrzypadekNieudanejKopii{"zle_haslo_przez_serwer", "złe hasło", true, true},
                      PrzypadekNieudanejKopii{"brak_bazy_przez_serwer", "budzikowy", false, true}),
    [](const ::testing::TestParamInfo<PrzypadekNieudanejKopii>& i) { return std::string(i.param.opis); });

TEST_F(ArchiwizacjaNaSerwerzeTest, PustyWpisLokalizacjiIBrakRaportow)
{
    // konfig.ini with only a name: no server, folder or database, so the source gbak gets is just
    // a colon and a separator.
    const QString plik = UtworzKonfigProgramu(biuro + QStringLiteral("/pusty"), QStringLiteral("BU"));
    lista.dodaj(NazwaWyswietlana(plik), plik);
    const WynikArchiwizacji wynik = archiwizacja().WykonajArchiwizacje(wejscie, lista);
    EXPECT_FALSE(wynik.bezBledow); // gbak cannot back up ":/"
    // The empty server and folder leave only the colon and the system separator in the database
    // line.
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Przetwarzam bazę danych: :") + SEP()));
    // With an empty database name the backup takes the program code, BU.GDK, as NazwaKopii does
    // for an empty base name.
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Tworzę plik archiwalny: ") + stan.KatalogKopii +
                                          SEP() + QStringLiteral("BU.GDK")));
    // No reports folder: both lines all the same, and no archive is made of nothing.
    EXPECT_TRUE(
        dziennik.wpisy().contains(QStringLiteral("Zakończono archiwizację raportów: 05.03.2024 07:30:00")));
    // With no reports folder, no archive is made.
    EXPECT_FALSE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/raporty.zip")));
    // The log is still saved in the copy folder.
    EXPECT_TRUE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/log_archiwum.txt")));
}

// The restore with the real gbak, run through the real command runner from a tool folder laid out as
// installed, against backups made by gbak from databases of the local Firebird server.
#include "restore/Przywracanie.h"

#include "engine/ZadaniaKonsoli.h"

#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/WidokPrzywracaniaTestowy.h"
#include "doubles/ZapisDziennikaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "programs/Gbak.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/ZastepczyGbak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <tuple>

namespace zapasnik::testy {
namespace {

// The script for the source database: one table with two rows whose names carry Polish letters, so
// the checks that look for these names in a restored database also show that non-ASCII text came
// through the backup and the restore unchanged.
const QString TABELA =
    QStringLiteral("CREATE TABLE KONTRAHENCI (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(60));\n"
                   "INSERT INTO KONTRAHENCI VALUES (1, 'Zakład Usług Różnych');\n"
                   "INSERT INTO KONTRAHENCI VALUES (2, 'Źródło Łąk Spółka z o.o.');\n");

// A backup as an archive job makes it: gbak -b from the served database through the server.
void KopiaGbak(const QString& baza, const QString& kopia)
{
    // Used only from this thread: waitForFinished below blocks until gbak ends, so no event loop
    // is needed.
    QProcess p;
    // Standard output and standard error share one channel, so readAll on a failure returns
    // everything gbak printed, in the order it printed it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "localhost:" prefix makes gbak read the database through the server, as SYSDBA with
    // HASLO_SERWERA; the backup file named by kopia is written by gbak itself.
    p.start(QStringLiteral(ZAPASNIK_GBAK),
            {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), HASLO_SERWERA, QStringLiteral("localhost:") + baza, kopia});
    p.closeWriteChannel(); // nothing to read: under Wine the bridge hands on the input up to its end
    // Waits at most 120000 ms, two minutes; a timeout fails the assertion before the exit code is
    // looked at.
    ASSERT_TRUE(p.waitForFinished(120000));
    // A nonzero exit code prints gbak's merged output as the failure message.
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// Each test gets its own temporary folder, a folder the server can reach, an installed-style tool
// folder, a source database with its gbak backup and a restore input pointing at a target that
// does not exist yet; the parameterized fixtures below derive from it and share all of this.
class PrzywracanieGbakTest : public ::testing::Test
{
protected:
    // The steps run in order: checks, tool folder, working folder, backup folder, source database,
    // backup. The backup must follow UtworzBaze, because gbak reads the source through the server.
    void SetUp() override
    {
        // ZAPASNIK_GBAK is fixed at configure time; an empty value means gbak was not found. FAIL
        // returns from SetUp, and gtest then does not run the test body.
        if (QStringLiteral(ZAPASNIK_GBAK).isEmpty())
            FAIL() << "gbak not found at configure time";
        // Every test needs the server, both to make the backup and to open the restored database
        // afterwards.
        if (!SerwerFirebirdDziala())
            FAIL() << "the local Firebird server is not running: scripts/firebird-server.sh start";
        // Both folders must exist before any path is built from them.
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(m_serwer.isValid());

        // The tool's folder as installed: a blank in its name and gbak in its gbak subfolder.
        katalogNarzedzia = m_tmp.filePath(QStringLiteral("Program Files/Zapaśnik"));
        // The path has a blank and a Polish letter, so the real runner is run with such a tool
        // path.
        ASSERT_TRUE(UtworzKatalogNarzedzia(katalogNarzedzia));

        // Saved before the change so TearDown can put it back; if SetUp stopped before this line
        // the value stays empty and TearDown leaves the working folder alone.
        m_poprzedniKatalog = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(m_tmp.filePath(QStringLiteral("biezacy"))));
        // The restore writes log_ostatni.txt by a relative name, so it lands in this fresh folder;
        // the first test looks for it there.
        ASSERT_TRUE(QDir::setCurrent(m_tmp.filePath(QStringLiteral("biezacy"))));
        // The restore is expected to write log_przywracania.txt into this folder, the one holding
        // the backup.
        stan.KatalogKopii = m_tmp.filePath(QStringLiteral("Kopie zapasowe/2024.03.05_07.30.00/FK"));
        ASSERT_TRUE(QDir().mkpath(stan.KatalogKopii));

        // The source sits in the server's folder so that KopiaGbak can name it through
        // "localhost:".
        const QString zrodlo = m_serwer.sciezka() + QStringLiteral("/zrodlo.fdb");
        UtworzBaze(zrodlo, TABELA);
        // The backup's name also carries a blank and Polish letters.
        wejscie.kopia = stan.KatalogKopii + QStringLiteral("/Księgowość kopia.GDK");
        KopiaGbak(zrodlo, wejscie.kopia);
        // The target is in the same folder as the source; it does not exist until a test creates
        // it.
        wejscie.baza = m_serwer.sciezka() + QStringLiteral("/Baza odtworzona źdźbło.GDB");
        // The server's password, the one KopiaGbak and ZapytanieSql use as well.
        wejscie.haslo = HASLO_SERWERA;
        // An existing file is replaced without a question; the tests of the question set it back.
        wejscie.zastepowanie = ZastepowanieBazy::Zastap;
    }

    // Puts back the working folder SetUp changed.
    void TearDown() override
    {
        if (!m_poprzedniKatalog.isEmpty())
            QDir::setCurrent(m_poprzedniKatalog);
    }

    // A new Przywracanie is built on each call from the fixture's members, so a test can change
    // wejscie, limitBezczynnosci or the tool folder before it calls this.
    WynikPrzywracania przywroc(UruchamiaczPolecen& uruchamiacz)
    {
        // The real log writer, so the log files are written to disk; both live only for the call,
        // which is as long as przywracanie lives.
        const SystemowyZapisDziennika zapisDziennika;
        const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
        Przywracanie przywracanie({.zegar = zegar,
                                   .uruchamiacz = uruchamiacz,
                                   .komunikaty = komunikaty,
                                   .dziennik = dziennik,
                                   .widok = widok,
                                   .stan = stan,
                                   .formaty = formaty,
                                   .katalogNarzedzia = katalogNarzedzia,
                                   .zapisDziennika = zapisDziennika,
                                   .dostepSerwera = dostepSerwera,
                                   .limitBezczynnosci = limitBezczynnosci});
        // The input is passed at the moment of the call, after whatever the test set in wejscie.
        return przywracanie.PrzywrocKopie(wejscie);
    }

    // The restored rows, read by the server: the restored file must be one it can open as it is.
    QString wierszeZOdtworzonejBazy() const { return Wiersze(wejscie.baza); }

    // Takes any path, so it reads both the target and the kept old database.
    static QString Wiersze(const QString& baza)
    {
        return ZapytanieSql(baza, QStringLiteral("SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID;"));
    }

    // A database the server made earlier at the target, with other rows.
    void utworzStaraBaze(const QString& baza) const
    {
        // The old database has a single row, ID 7 'Stary Młyn', which is not in the backup;
        // finding it later shows the old file is still the one at the target.
        UtworzBaze(baza,
                   QStringLiteral("CREATE TABLE KONTRAHENCI (ID INTEGER NOT NULL PRIMARY KEY, NAZWA "
                                  "VARCHAR(60));\nINSERT INTO KONTRAHENCI VALUES (7, 'Stary Młyn');\n"));
    }

    // The files in the target's folder besides the source database.
    QStringList plikiObokBazy() const
    {
        // Hidden and system files are listed too, so no leftover file of the restore can slip past
        // the comparisons.
        QStringList pliki =
            QFileInfo(wejscie.baza).dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
        // zrodlo.fdb is left out of every listing; other databases a test makes in this folder,
        // such as duza.fdb, stay in it, and the tests that make them compare against a listing
        // taken after.
        pliki.removeAll(QStringLiteral("zrodlo.fdb"));
        return pliki;
    }

    // A negative owner is accepted only on Windows; elsewhere it fails the check but the value is
    // still returned.
    static long long Wlasciciel(const QString& plik)
    {
        // Compared below between the restored file and one the server made, to show both belong to
        // the same user.
        const long long wlasciciel = WlascicielPliku(plik);
        EXPECT_TRUE(wlasciciel >= 0 || NaWindows()) << plik.toStdString();
        return wlasciciel;
    }

    // m_serwer is private, so the derived fixtures reach the server's folder through this.
    KatalogDlaSerwera& katalogSerwera() { return m_serwer; }

    // The served program's own database named as the target, with a row added after the backup.
    void bazaProgramuZWierszemPoKopii()
    {
        // The target is now the served source database itself, which already exists and which the
        // server has open.
        wejscie.baza = m_serwer.sciezka() + QStringLiteral("/zrodlo.fdb");
        // COMMIT makes the row lasting and visible to the later connections that read it.
        ZapytanieSql(wejscie.baza, QStringLiteral("INSERT INTO KONTRAHENCI VALUES (3, 'Dopisany po kopii');\nCOMMIT;"));
        // The row must be there before the restore, so its absence afterwards shows the database
        // was replaced.
        ASSERT_TRUE(Wiersze(wejscie.baza).contains(WIERSZ_PO_KOPII));
    }

    // The name the replaced database is kept under at the test clock's time.
    QString zachowanaBaza() const
    {
        // The kept name is the absolute target path plus a fixed suffix with the test clock's
        // time: for ".../zrodlo.fdb" it is
        // ".../zrodlo.fdb.przed_przywroceniem_2024.03.05_07.30.00".
        return QFileInfo(wejscie.baza).absoluteFilePath() + QStringLiteral(".przed_przywroceniem_2024.03.05_07.30.00");
    }

    // Added only after the backup, so a database holding it is the old one and one without it was
    // restored.
    static inline const QString WIERSZ_PO_KOPII = QStringLiteral("Dopisany po kopii");

    QString katalogNarzedzia;
    // The production limit by default; the stalled-gbak test lowers it to 300 ms before calling
    // przywroc.
    std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_PRZYWRACANIA;
    WejsciePrzywracania wejscie;
    StanZadan stan;
    ZegarTestowy zegar;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokPrzywracaniaTestowy widok;
    // The time format handed to the restore as formaty.
    const Formaty formaty{QStringLiteral("HH:mm:ss")};

private:
    QTemporaryDir m_tmp;
    KatalogDlaSerwera m_serwer;
    QString m_poprzedniKatalog;
};

// The plain case: no database at the target, the real gbak, the real runner.
TEST_F(PrzywracanieGbakTest, RestoresABackupIntoANewDatabaseFileThatTheServerOpens)
{
    SystemowyUruchamiacz uruchamiacz;

    // SetUp set Zastap, but with no file at the target there is nothing to replace and nothing to
    // ask.
    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    EXPECT_TRUE(wynik.udane());
    // No message box at all on success; on failure the texts shown are printed.
    EXPECT_TRUE(komunikaty.pokazane.isEmpty()) << komunikaty.teksty().join('\n').toStdString();
    // A successful run writes 15 log entries, with gbak's output at index 7.
    ASSERT_EQ(dziennik.wpisy().size(), 15);
    // gbak's verbose output, as it printed it, is line 8.
    EXPECT_TRUE(dziennik.wpisy()[7].contains(QStringLiteral("gbak:"))) << dziennik.wpisy()[7].toStdString();
    EXPECT_TRUE(dziennik.wpisy()[7].contains(QStringLiteral("finishing, closing, and going home")));
    const QString wiersze = wierszeZOdtworzonejBazy();
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Zakład Usług Różnych"))) << wiersze.toStdString();
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Źródło Łąk Spółka z o.o.")));
    // The restore log lands in the backup's folder and the last-run log in the working folder set
    // in SetUp.
    EXPECT_TRUE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
}

// The target here is not a database but 4096 bytes of 'x', and Zastap from SetUp lets it be
// replaced.
TEST_F(PrzywracanieGbakTest, ReplacesAnExistingDatabaseFile)
{
    // gbak itself refuses to create over an existing file; the restored database takes its name and
    // the old file stays beside it.
    ZapiszPlik(wejscie.baza, QByteArray(4096, 'x'));
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    // Success shows gbak did not meet the existing file.
    EXPECT_TRUE(wynik.udane());
    EXPECT_FALSE(dziennik.wpisy().value(7).contains(QStringLiteral("already exists")));
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Zakład Usług Różnych")));
    // Exactly two files remain: the restored database and the kept old file; no temporary file is
    // left behind.
    EXPECT_EQ(plikiObokBazy(),
              (QStringList{QFileInfo(wejscie.baza).fileName(), QFileInfo(zachowanaBaza()).fileName()}));
    // The kept file is byte for byte the 4096 'x' bytes, so the old file was moved aside, not
    // rewritten.
    EXPECT_EQ(CzytajPlik(zachowanaBaza()), QByteArray(4096, 'x'));
}

// The window's question before a restore replaces a database: the answer given (Yes or No).
class ZastepowanieBazyTest : public PrzywracanieGbakTest, public ::testing::WithParamInterface<bool>
{
};

// The parameter is the answer: true for Yes, false for No.
TEST_P(ZastepowanieBazyTest, TheDatabaseIsReplacedOnlyAfterYesAndKeptBesideIt)
{
    const bool tak = GetParam();
    // The target is now a database the server already serves, holding a row the backup lacks.
    bazaProgramuZWierszemPoKopii();
    // Overrides SetUp's Zastap so the question is asked.
    wejscie.zastepowanie = ZastepowanieBazy::Pytaj;
    // KomunikatyTestowe gives this single answer to the question.
    komunikaty.odpowiedzi = {tak};
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    ASSERT_FALSE(komunikaty.pokazane.isEmpty());
    // A question whose default answer is No.
    EXPECT_TRUE(komunikaty.pokazane[0].pytanie);
    EXPECT_TRUE(komunikaty.pokazane[0].domyslnieNie);
    // The text names the target by its absolute path with native separators and the kept file by
    // its name alone.
    EXPECT_EQ(komunikaty.pokazane[0].tekst,
              PYTANIE_ZASTAPIC_BAZE.arg(QDir::toNativeSeparators(QFileInfo(wejscie.baza).absoluteFilePath()),
                                        QFileInfo(zachowanaBaza()).fileName()));
    // Only the question is shown: no error box follows either answer.
    EXPECT_EQ(komunikaty.pokazane.size(), 1) << komunikaty.teksty().join('\n').toStdString();
    if (tak) {
        EXPECT_TRUE(wynik.udane());
        EXPECT_EQ(wynik.zachowanaBaza, zachowanaBaza());
        const QString odtworzone = Wiersze(wejscie.baza);
        EXPECT_TRUE(odtworzone.contains(QStringLiteral("Źródło Łąk Spółka z o.o."))) << odtworzone.toStdString();
        // The row added after the backup is gone from the restored database.
        EXPECT_FALSE(odtworzone.contains(WIERSZ_PO_KOPII));
        // The way back: the replaced database, row added after the backup and all, one the server opens.
        EXPECT_TRUE(Wiersze(zachowanaBaza()).contains(WIERSZ_PO_KOPII));
        EXPECT_TRUE(dziennik.wpisy().contains(
            TEKST_ZACHOWANO_BAZE.arg(QDir::toNativeSeparators(zachowanaBaza()))))
            << dziennik.wpisy().join('\n').toStdString();
        // zrodlo.fdb is the target and is filtered out, so only the kept file shows in the
        // listing.
        EXPECT_EQ(plikiObokBazy(), QStringList{QFileInfo(zachowanaBaza()).fileName()});
    } else {
        // After No the run ends as BazaIstnieje, and the database still holds the row added after
        // the backup.
        EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::BazaIstnieje);
        EXPECT_TRUE(Wiersze(wejscie.baza).contains(WIERSZ_PO_KOPII));
        // The log holds exactly one entry, the note that the restore was abandoned.
        EXPECT_EQ(dziennik.wpisy(), QStringList{TEKST_ZANIECHANO_PRZYWRACANIA.arg(QDir::toNativeSeparators(
                                        QFileInfo(wejscie.baza).absoluteFilePath()))});
        // Nothing new appears at the target and no restore log is written.
        EXPECT_EQ(plikiObokBazy(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")));
    }
}

// Bool gives false and true; the lambda names the instances "Nie" and "Tak".
INSTANTIATE_TEST_SUITE_P(Odpowiedz, ZastepowanieBazyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Tak" : "Nie"; });

// Yes is answered, but the kept name is taken before the old database can be moved to it.
TEST_F(PrzywracanieGbakTest, WhenTheOldDatabaseCannotBeKeptNothingIsReplaced)
{
    bazaProgramuZWierszemPoKopii();
    wejscie.zastepowanie = ZastepowanieBazy::Pytaj;
    // The hook below runs as each message is shown; it writes only when the message is the
    // question.
    komunikaty.odpowiedzi = {true};
    // Something takes the name the question gave while the question waits for its answer.
    komunikaty.przyKomunikacie = [this](const PokazanyKomunikat& k) {
        // The file takes the kept name while the question is open.
        if (k.pytanie)
            ZapiszPlik(zachowanaBaza(), "plik użytkownika");
    };
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    // The restore fails, and the served database still holds the row added after the backup.
    EXPECT_FALSE(wynik.udane());
    EXPECT_TRUE(Wiersze(wejscie.baza).contains(WIERSZ_PO_KOPII));
    // The file that took the name is left untouched, and it is the only file besides the target.
    EXPECT_EQ(CzytajPlik(zachowanaBaza()), QByteArray("plik użytkownika"));
    EXPECT_EQ(plikiObokBazy(), QStringList{QFileInfo(zachowanaBaza()).fileName()});
    // The reason names the kept path with native separators and OPIS_NAZWA_ZAJETA as the cause.
    const QString powod =
        TEKST_PRZYWRACANIE_NIEUDANE.arg(POWOD_ZACHOWANIE.arg(QDir::toNativeSeparators(zachowanaBaza()), OPIS_NAZWA_ZAJETA));
    // Two messages: the question, then the failure.
    ASSERT_EQ(komunikaty.pokazane.size(), 2);
    // In the box the reason and the line about the old database are split by CRLF; the log below
    // joins them with a space.
    EXPECT_EQ(komunikaty.pokazane[1].tekst, powod + QStringLiteral("\r\n") + TEKST_STARA_BAZA_BEZ_ZMIAN);
    EXPECT_TRUE(dziennik.wpisy().contains(powod + QLatin1Char(' ') + TEKST_STARA_BAZA_BEZ_ZMIAN))
        << dziennik.wpisy().join('\n').toStdString();
}

// Ways a backup file can be damaged.
enum class Uszkodzenie
{
    // Obcieta: only the first half of the file is kept.
    Obcieta,   // cut off halfway: gbak asks for the next volume and gives up
    // Nadpisana: 400 bytes starting a third of the way in become 'U'; the size stays the same.
    Nadpisana, // a run of bytes in the middle overwritten
};

// Lets gtest print the parameter by its name.
void PrintTo(Uszkodzenie u, std::ostream* os)
{
    *os << (u == Uszkodzenie::Obcieta ? "Obcieta" : "Nadpisana");
}

// The damage kind combined with whether a database already sits at the target, giving four cases.
class UszkodzonaKopiaTest : public PrzywracanieGbakTest,
                            public ::testing::WithParamInterface<std::tuple<Uszkodzenie, bool>>
{
};

TEST_P(UszkodzonaKopiaTest, FailsAndLeavesTheOldDatabaseAsItWas)
{
    // bylaBaza: an old database is made at the target before the restore.
    const auto [uszkodzenie, bylaBaza] = GetParam();
    // Enough rows that the damage falls among them, past the point where gbak has created the database.
    UtworzBaze(katalogSerwera().sciezka() + QStringLiteral("/duza.fdb"),
               QStringLiteral(
                   "CREATE TABLE KONTRAHENCI (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(60));\n"
                   "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
                   "INSERT INTO KONTRAHENCI VALUES (:I, 'wiersz numer ' || :I); I = I + 1; END END^\n"
                   "SET TERM ;^\n"));
    // The backup of the 20000-row database overwrites the one SetUp made at wejscie.kopia.
    KopiaGbak(katalogSerwera().sciezka() + QStringLiteral("/duza.fdb"), wejscie.kopia);
    QByteArray kopia = CzytajPlik(wejscie.kopia);
    // For a backup of 30000 bytes, truncating keeps bytes 0 to 14999, while overwriting replaces
    // bytes 10000 to 10399.
    if (uszkodzenie == Uszkodzenie::Obcieta)
        kopia.truncate(kopia.size() / 2);
    else
        kopia.replace(kopia.size() / 3, 400, QByteArray(400, 'U'));
    // The damaged bytes go back under the same name, which is the backup the restore reads.
    ZapiszPlik(wejscie.kopia, kopia);
    if (bylaBaza)
        utworzStaraBaze(wejscie.baza);
    // Taken after duza.fdb and any old database exist, so the listing after the run is compared
    // with exactly these files.
    const QStringList plikiPrzed = plikiObokBazy();
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    EXPECT_FALSE(wynik.udane());
    // gbak's own exit code, 1, is carried in the result.
    EXPECT_EQ(wynik.kodNarzedzia, 1);
    // The old database is the server's as before; no partial database is left beside it.
    EXPECT_EQ(plikiObokBazy(), plikiPrzed);
    if (bylaBaza) {
        EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Stary Młyn")));
    }
    // One message only, starting with the exit code and what happened to the target, then gbak's
    // text.
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(komunikaty.pokazane[0].tekst.startsWith(
        QStringLiteral("Przywracanie nie powiodło się: program gbak zakończył pracę z błędem (kod 1).\r\n") +
        (bylaBaza ? TEKST_STARA_BAZA_BEZ_ZMIAN : TEKST_BAZA_NIE_POWSTALA)))
        << komunikaty.pokazane[0].tekst.toStdString();
    // gbak's own error lines are part of the box.
    EXPECT_TRUE(komunikaty.pokazane[0].tekst.contains(QStringLiteral("ERROR:")));
    // The log has the same reason as the box, with a space in place of CRLF.
    EXPECT_TRUE(dziennik.wpisy().contains(
        QStringLiteral("Przywracanie nie powiodło się: program gbak zakończył pracę z błędem (kod 1). ") +
        (bylaBaza ? TEKST_STARA_BAZA_BEZ_ZMIAN : TEKST_BAZA_NIE_POWSTALA)));
}

// Combine makes the four instances: two damage kinds, each with and without an old database.
INSTANTIATE_TEST_SUITE_P(Uszkodzenia, UszkodzonaKopiaTest,
                         ::testing::Combine(::testing::Values(Uszkodzenie::Obcieta, Uszkodzenie::Nadpisana),
                                            ::testing::Bool()));

// A mode given to the target's folder, and whether the restore must refuse it.
struct PrzypadekFolderu
{
    const char* nazwa;
    // POSIX permission bits for the folder, written in octal.
    int prawa;
    bool odmowa; // refused: the server could not reach a database there
};

void PrintTo(const PrzypadekFolderu& p, std::ostream* os)
{
    *os << p.nazwa;
}

class FolderBazyTest : public PrzywracanieGbakTest, public ::testing::WithParamInterface<PrzypadekFolderu>
{
};

// The target sits in a subfolder whose mode decides what the server can do there.
TEST_P(FolderBazyTest, TheRestoredDatabaseIsOneTheServerOpens)
{
    // Only the 0777 case runs on Windows; the others need POSIX modes.
    if (GetParam().prawa != 0777)
        ZAPASNIK_POMIN_NA_WINDOWS("a folder closed to the server's account needs POSIX modes");
    // With 0755 the server can enter but not create, so the file must be handed to its user, which
    // only root can do.
    if (GetParam().prawa == 0755 && !PrawaRoota())
        GTEST_SKIP() << "only root can hand a file to the server's user";
    const QString folder = katalogSerwera().sciezka() + QStringLiteral("/bazy biura");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode is set after mkpath so the umask cannot change it.
    ASSERT_TRUE(UstawPrawa(folder, GetParam().prawa));
    wejscie.baza = folder + QStringLiteral("/odtworzona.fdb");
    // A database the server made, whose owner is the reference for the ownership check below.
    utworzStaraBaze(katalogSerwera().sciezka() + QStringLiteral("/wzor.fdb"));
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    // In the refused case nothing is restored, the message names the folder, and no file appears
    // at the target.
    if (GetParam().odmowa) {
        EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::Odmowa);
        EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_SERWER_BEZ_DOSTEPU.arg(folder)});
        EXPECT_FALSE(QFileInfo::exists(wejscie.baza));
        return;
    }
    EXPECT_TRUE(wynik.udane()) << komunikaty.teksty().join('\n').toStdString();
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    // The restored file belongs to the same user as the one the server made.
    EXPECT_EQ(Wlasciciel(wejscie.baza), Wlasciciel(katalogSerwera().sciezka() + QStringLiteral("/wzor.fdb")));
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Źródło Łąk Spółka z o.o.")));
    // The folder holds only the restored database: nothing temporary is left there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("odtworzona.fdb")});
}

// Three modes: open to all, enter-only for others, and owner-only, which the restore refuses.
INSTANTIATE_TEST_SUITE_P(Foldery, FolderBazyTest,
                         ::testing::Values(PrzypadekFolderu{"SerwerTworzy", 0777, false},
                                           PrzypadekFolderu{"SerwerTylkoWchodzi", 0755, false},
                                           PrzypadekFolderu{"SerwerNieWchodzi", 0700, true}));

TEST_F(PrzywracanieGbakTest, AStalledGbakIsEndedAndItsFileRemoved)
{
    // A stand-in for gbak that writes the start of the database and then hangs.
    UtworzZastepczyGbak(katalogNarzedzia, "ostatni=${CEL#localhost:}\n"
                                          "printf 'czesc bazy' > \"$ostatni\"\n"
                                          "exec sleep 600\n");
    // An old database is at the target, so the stalled run's partial file must not take its place.
    utworzStaraBaze(wejscie.baza);
    // 300 ms, the figure the expected message quotes.
    limitBezczynnosci = std::chrono::milliseconds(300);
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    // The runner's code for a stopped process, not an exit code of gbak.
    EXPECT_EQ(wynik.kodNarzedzia, platforma::KOD_ZATRZYMANY);
    EXPECT_FALSE(wynik.udane());
    // The partial file is gone and the old database is still the target, still opened by the
    // server.
    EXPECT_EQ(plikiObokBazy(), QStringList{QFileInfo(wejscie.baza).fileName()});
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Stary Młyn")));
    EXPECT_EQ(
        komunikaty.teksty(),
        QStringList{QStringLiteral("Przywracanie nie powiodło się: program gbak przez 300 ms nie zrobił "
                                   "żadnych postępów i został zatrzymany.\r\n") +
                    TEKST_STARA_BAZA_BEZ_ZMIAN});
}

// With gbak removed the run cannot start, and the target never appears.
TEST_F(PrzywracanieGbakTest, WithoutGbakInTheToolsFolderShowsTheErrorBoxAndLogsEmptyOutput)
{
    // The path of gbak inside the tool folder, the one UtworzKatalogNarzedzia made.
    ASSERT_TRUE(QFile::remove(SciezkaGbak(katalogNarzedzia)));
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    EXPECT_FALSE(wynik.udane());
    EXPECT_FALSE(QFileInfo::exists(wejscie.baza));
    // The only box is TEKST_BRAK_BAZY.
    EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_BRAK_BAZY});
    ASSERT_EQ(dziennik.wpisy().size(), 16); // the reason follows line nine
    // gbak printed nothing, so its slot in the log is empty.
    EXPECT_EQ(dziennik.wpisy()[7], QString());
}

// The command-line entry point, with the real runner and server access check but a log writer that
// only records paths.
TEST_F(PrzywracanieGbakTest, CommandLineRestoreExitsByTheDatabaseFile)
{
    SystemowyUruchamiacz uruchamiacz;
    QStringList zapisane;
    QString tekstWyjscia, tekstBledow;
    QTextStream wyjscie(&tekstWyjscia), bledy(&tekstBledow);
    // Where the logs go is recorded, not written.
    const ZapisDziennikaTestowy zapisDziennika(
        [&](const Dziennik&, const QString& plik) { zapisane << plik; });
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    // The command line needs no window, message box or state, only these.
    const ZaleznosciWierszaPolecen zaleznosci{.uruchamiacz = uruchamiacz,
                                              .zegar = zegar,
                                              .formaty = formaty,
                                              .zapisDziennika = zapisDziennika,
                                              .dostepSerwera = dostepSerwera};

    // Odmow refuses to replace, but there is no file at the target yet; an empty string goes where
    // the cases below pass HASLO_SERWERA.
    const int kod = PrzywrocZWierszaPolecen(wejscie.kopia, wejscie.baza, ZastepowanieBazy::Odmow, QString(),
                                            katalogNarzedzia, wyjscie, bledy, zaleznosci);

    // 0 on success; otherwise standard error is printed.
    EXPECT_EQ(kod, 0) << tekstBledow.toStdString();
    EXPECT_TRUE(tekstWyjscia.contains(QStringLiteral("finishing, closing, and going home")));
    // Two log paths in order: the restore log beside the backup, then log_ostatni.txt by its
    // relative name.
    EXPECT_EQ(zapisane, (QStringList{QFileInfo(wejscie.kopia).absolutePath() + SEP() +
                                         QStringLiteral("log_przywracania.txt"),
                                     QStringLiteral("log_ostatni.txt")}));
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Źródło Łąk Spółka z o.o.")));
}

// One command-line run: how the target is named, whether replacing is allowed, whether the backup
// is damaged, and the outcome expected.
struct PrzypadekWierszaPolecen
{
    const char* nazwa;
    const char* przedrostek; // before the database's absolute path
    bool zastap;             // --zastap: the existing database may be replaced
    bool uszkodzona;         // the backup is cut off
    // The exit code expected from PrzywrocZWierszaPolecen.
    int kod;
    const char* naBledach; // a part of standard error; empty: nothing there
};

void PrintTo(const PrzypadekWierszaPolecen& p, std::ostream* os)
{
    *os << p.nazwa;
}

class WierszPolecenGbakTest : public PrzywracanieGbakTest,
                              public ::testing::WithParamInterface<PrzypadekWierszaPolecen>
{
};

// Each case starts from an old database at the target.
TEST_P(WierszPolecenGbakTest, ExitCodeAndReasonMatchWhatHappened)
{
    const PrzypadekWierszaPolecen& p = GetParam();
    if (p.uszkodzona) {
        const QByteArray kopia = CzytajPlik(wejscie.kopia);
        // Cut in half, as in the Obcieta case above.
        ZapiszPlik(wejscie.kopia, kopia.left(kopia.size() / 2));
    }
    // The target always exists, so every case meets a database to replace or keep.
    utworzStaraBaze(wejscie.baza);
    SystemowyUruchamiacz uruchamiacz;
    QString tekstWyjscia, tekstBledow;
    QTextStream wyjscie(&tekstWyjscia), bledy(&tekstBledow);
    // The log writer ignores what it is given; nothing is written to disk.
    const ZapisDziennikaTestowy zapisDziennika([](const Dziennik&, const QString&) {});
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    const ZaleznosciWierszaPolecen zaleznosci{.uruchamiacz = uruchamiacz,
                                              .zegar = zegar,
                                              .formaty = formaty,
                                              .zapisDziennika = zapisDziennika,
                                              .dostepSerwera = dostepSerwera};

    // The prefix goes before the absolute path: "localhost:" names the local server, "serwer:"
    // another computer.
    const int kod = PrzywrocZWierszaPolecen(wejscie.kopia, QString::fromUtf8(p.przedrostek) + wejscie.baza,
                                            p.zastap ? ZastepowanieBazy::Zastap : ZastepowanieBazy::Odmow,
                                            HASLO_SERWERA, katalogNarzedzia, wyjscie, bledy, zaleznosci);

    // Standard error is printed on a wrong code.
    EXPECT_EQ(kod, p.kod) << tekstBledow.toStdString();
    // An empty naBledach means standard error must stay empty.
    if (*p.naBledach) {
        EXPECT_TRUE(tekstBledow.contains(QString::fromUtf8(p.naBledach))) << tekstBledow.toStdString();
    } else {
        EXPECT_EQ(tekstBledow, QString());
    }
    // The server opens what is there: the restored rows after a success, the old ones otherwise.
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(kod == 0 ? QStringLiteral("Źródło Łąk Spółka z o.o.")
                                                            : QStringLiteral("Stary Młyn")));
    // A replaced database stays beside it, named in the log; nothing else is left there.
    QStringList pliki{QFileInfo(wejscie.baza).fileName()};
    // Only a successful run keeps the old database beside the target and names it on standard
    // output.
    if (kod == 0) {
        pliki << QFileInfo(zachowanaBaza()).fileName();
        EXPECT_TRUE(Wiersze(zachowanaBaza()).contains(QStringLiteral("Stary Młyn")));
        EXPECT_TRUE(tekstWyjscia.contains(TEKST_ZACHOWANO_BAZE.arg(QDir::toNativeSeparators(zachowanaBaza()))))
            << tekstWyjscia.toStdString();
    }
    // Besides the target, the only file left is the kept one after a success; after a failure
    // there is none.
    EXPECT_EQ(plikiObokBazy(), pliki);
}

// Five cases: a bare path and a localhost path succeed; without --zastap, with a damaged backup
// and with another computer the code is 1.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, WierszPolecenGbakTest,
    ::testing::Values(PrzypadekWierszaPolecen{"Sciezka", "", true, false, 0, ""},
                      PrzypadekWierszaPolecen{"LokalnySerwer", "localhost:", true, false, 0, ""},
                      PrzypadekWierszaPolecen{"BezZastap", "", false, false, 1, "już istnieje. Przywracanie "
                                              "nie zostało rozpoczęte.\nAby go zastąpić, dodaj opcję --zastap"},
                      PrzypadekWierszaPolecen{
                          "UszkodzonaKopia", "", true, true, 1,
                          "Przywracanie nie powiodło się: program gbak zakończył pracę z błędem (kod 1).\n"
                          "Dotychczasowy plik bazy danych pozostał bez zmian.\nKomunikat programu gbak:\n"},
                      PrzypadekWierszaPolecen{"InnyKomputer", "serwer:", false, false, 1,
                                              "Podany plik bazy leży na innym komputerze."}));

} // namespace
} // namespace zapasnik::testy

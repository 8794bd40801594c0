// The restore with the real gbak, run through the real command runner from a tool folder laid out as
// installed, against backups made by gbak from databases of the local Firebird server.
#include "restore/Przywracanie.h"

#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/ZegarTestowy.h"
#include "restore/WidokPrzywracaniaTestowy.h"
#include "support/Firebird.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zapasnik::testy {
namespace {

const QString TABELA =
    QStringLiteral("CREATE TABLE KONTRAHENCI (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(60));\n"
                   "INSERT INTO KONTRAHENCI VALUES (1, 'Zakład Usług Różnych');\n"
                   "INSERT INTO KONTRAHENCI VALUES (2, 'Źródło Łąk Spółka z o.o.');\n");

// A backup as an archive job makes it: gbak -b from the served database through the server.
void KopiaGbak(const QString& baza, const QString& kopia)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(FIREBIRD_GBAK),
            {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), HASLO_SERWERA, QStringLiteral("localhost:") + baza, kopia});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

class PrzywracanieGbakTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStringLiteral(FIREBIRD_GBAK).isEmpty())
            FAIL() << "gbak not found at configure time";
        if (!SerwerFirebirdDziala())
            FAIL() << "the local Firebird server is not running: scripts/firebird-server.sh start";
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(m_serwer.isValid());

        // The tool's folder as installed: a blank in its name and gbak in its gbak subfolder.
        katalogNarzedzia = m_tmp.filePath(QStringLiteral("Program Files/Zapaśnik"));
        ASSERT_TRUE(QDir().mkpath(katalogNarzedzia + QStringLiteral("/gbak")));
        ASSERT_TRUE(
            QFile::link(QStringLiteral(FIREBIRD_GBAK), katalogNarzedzia + QStringLiteral("/gbak/gbak")));

        m_poprzedniKatalog = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(m_tmp.filePath(QStringLiteral("biezacy"))));
        ASSERT_TRUE(QDir::setCurrent(m_tmp.filePath(QStringLiteral("biezacy"))));
        stan.KatalogKopii = m_tmp.filePath(QStringLiteral("Kopie zapasowe/2024.03.05_07.30.00/FK"));
        ASSERT_TRUE(QDir().mkpath(stan.KatalogKopii));

        const QString zrodlo = m_serwer.sciezka() + QStringLiteral("/zrodlo.fdb");
        UtworzBaze(zrodlo, TABELA);
        wejscie.kopia = stan.KatalogKopii + QStringLiteral("/Księgowość kopia.GDK");
        KopiaGbak(zrodlo, wejscie.kopia);
        wejscie.baza = m_serwer.sciezka() + QStringLiteral("/Baza odtworzona źdźbło.GDB");
        wejscie.haslo = HASLO_SERWERA;
    }

    void TearDown() override
    {
        if (!m_poprzedniKatalog.isEmpty())
            QDir::setCurrent(m_poprzedniKatalog);
    }

    WynikPrzywracania przywroc(UruchamiaczPolecen& uruchamiacz)
    {
        Przywracanie przywracanie({.zegar = zegar,
                                   .uruchamiacz = uruchamiacz,
                                   .komunikaty = komunikaty,
                                   .dziennik = dziennik,
                                   .widok = widok,
                                   .stan = stan,
                                   .formaty = formaty,
                                   .katalogNarzedzia = katalogNarzedzia},
                                  [this] { return wejscie; });
        return przywracanie.PrzywrocKopie();
    }

    // The restored rows, read by the server. gbak was given the bare path, so it ran embedded as this
    // test's user and the file belongs to that user; the server runs as the firebird user and could
    // not open it. The user hands the file to the server by copying it there; here the file is opened
    // up to every user instead (the folder already is), which is what the server needs to attach it.
    QString wierszeZOdtworzonejBazy() const
    {
        EXPECT_EQ(::chmod(QFile::encodeName(wejscie.baza).constData(), 0666), 0);
        return ZapytanieSql(wejscie.baza, QStringLiteral("SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID;"));
    }

    QString katalogNarzedzia;
    WejsciePrzywracania wejscie;
    StanZadan stan;
    ZegarTestowy zegar;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokPrzywracaniaTestowy widok;
    const Formaty formaty{QStringLiteral("HH:mm:ss")};

private:
    QTemporaryDir m_tmp;
    KatalogDlaSerwera m_serwer;
    QString m_poprzedniKatalog;
};

TEST_F(PrzywracanieGbakTest, RestoresABackupIntoANewDatabaseFileThatTheServerOpens)
{
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    EXPECT_TRUE(wynik.udane());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty()) << komunikaty.teksty().join('\n').toStdString();
    ASSERT_EQ(dziennik.wpisy().size(), 15);
    // gbak's verbose output, as it printed it, is line 8.
    EXPECT_TRUE(dziennik.wpisy()[7].contains(QStringLiteral("gbak:"))) << dziennik.wpisy()[7].toStdString();
    EXPECT_TRUE(dziennik.wpisy()[7].contains(QStringLiteral("finishing, closing, and going home")));
    const QString wiersze = wierszeZOdtworzonejBazy();
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Zakład Usług Różnych"))) << wiersze.toStdString();
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Źródło Łąk Spółka z o.o.")));
    EXPECT_TRUE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
}

TEST_F(PrzywracanieGbakTest, ReplacesAnExistingDatabaseFile)
{
    // gbak itself refuses to create over an existing file; the restore deletes it first.
    ZapiszPlik(wejscie.baza, QByteArray(4096, 'x'));
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    EXPECT_TRUE(wynik.udane());
    EXPECT_FALSE(dziennik.wpisy().value(7).contains(QStringLiteral("already exists")));
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Zakład Usług Różnych")));
}

TEST_F(PrzywracanieGbakTest, WithoutGbakInTheToolsFolderShowsTheErrorBoxAndLogsEmptyOutput)
{
    ASSERT_TRUE(QFile::remove(katalogNarzedzia + QStringLiteral("/gbak/gbak")));
    SystemowyUruchamiacz uruchamiacz;

    const WynikPrzywracania wynik = przywroc(uruchamiacz);

    EXPECT_FALSE(wynik.udane());
    EXPECT_FALSE(wynik.bazaIstnieje);
    EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_BRAK_BAZY});
    ASSERT_EQ(dziennik.wpisy().size(), 15);
    EXPECT_EQ(dziennik.wpisy()[7], QString());
}

TEST_F(PrzywracanieGbakTest, CommandLineRestoreExitsByTheDatabaseFile)
{
    SystemowyUruchamiacz uruchamiacz;
    QStringList zapisane;
    QString tekstWyjscia, tekstBledow;
    QTextStream wyjscie(&tekstWyjscia), bledy(&tekstBledow);
    // Where the logs go is recorded, not written.
    const ZaleznosciWierszaPolecen zaleznosci{
        .uruchamiacz = uruchamiacz,
        .zegar = zegar,
        .formaty = formaty,
        .zapiszDziennik = [&](const Dziennik&, const QString& plik) { zapisane << plik; }};

    const int kod = PrzywrocZWierszaPolecen(wejscie.kopia, wejscie.baza, QString(), katalogNarzedzia, wyjscie,
                                            bledy, zaleznosci);

    EXPECT_EQ(kod, 0) << tekstBledow.toStdString();
    EXPECT_TRUE(tekstWyjscia.contains(QStringLiteral("finishing, closing, and going home")));
    EXPECT_EQ(zapisane, (QStringList{QFileInfo(wejscie.kopia).absolutePath() + SEP() +
                                         QStringLiteral("log_przywracania.txt"),
                                     QStringLiteral("log_ostatni.txt")}));
    EXPECT_TRUE(wierszeZOdtworzonejBazy().contains(QStringLiteral("Źródło Łąk Spółka z o.o.")));
}

} // namespace
} // namespace zapasnik::testy

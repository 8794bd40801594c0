// The built tool installed for every user (a folder its user may not write into): the command line
// keeps that user's settings in the user's configuration folder and says where in its help.
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/SystemPlikow.h"
#include "support/System.h"
#include "support/UruchomienieNarzedzia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

using Wynik = WynikNarzedzia;

class MiejsceUstawienTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZAPASNIK_POMIN_NA_WINDOWS("a tool folder its user may not write into needs POSIX modes (Wine does not enforce "
                         "Windows access rights)");
        narzedzie = katalog.sciezka() + QStringLiteral("/opt/Zapasnik");
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        // Installed: the folder is not the user's to write. A test run as root runs the tool as
        // "nobody", for whom root's folder is just that.
        ASSERT_TRUE(UstawPrawa(narzedzie, 0555));
        xdg = katalog.sciezka() + QStringLiteral("/konfiguracja uzytkownika");
    }

    void TearDown() override { UstawPrawa(narzedzie, 0755); }

    // The installed tool as the user runs it: the command line with no display, the window on Qt's
    // offscreen screen.
    void przygotuj(QProcess& p, const QStringList& argumenty, bool okno = false)
    {
        QProcessEnvironment srodowisko = SrodowiskoBezEkranu();
        srodowisko.insert(QStringLiteral("HOME"), katalog.sciezka());
        srodowisko.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg);
        if (okno)
            srodowisko.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(srodowisko);
        p.setWorkingDirectory(katalog.sciezka());
        if (PrawaRoota())
            UruchamiajJakoNikt(p);
        p.setProgram(ProgramWKatalogu(narzedzie));
        p.setArguments(argumenty);
    }

    Wynik uruchom(const QStringList& argumenty)
    {
        QProcess p;
        przygotuj(p, argumenty);
        p.start();
        return ZaczekajNaNarzedzie(p, 60000);
    }

    KatalogDlaSerwera katalog;
    QString narzedzie;
    QString xdg;
};

TEST_F(MiejsceUstawienTest, ZainstalowanyTrzymaUstawieniaUzytkownikaWJegoFolderze)
{
    const QString plik = xdg + QStringLiteral("/zapasnik/konfig.ini");

    const Wynik pomoc = uruchom({QStringLiteral("--help")});
    EXPECT_EQ(pomoc.kod, 0) << pomoc.bledy.toStdString();
    EXPECT_TRUE(pomoc.wyjscie.contains(
        QStringLiteral("Plik ustawień (ten sam dla okna i wiersza poleceń):\n  ") + plik + QLatin1Char('\n')))
        << pomoc.wyjscie.toStdString();

    // The first job writes the default settings there (and finds no program to archive).
    const Wynik zadanie = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(zadanie.kod, 2) << zadanie.bledy.toStdString();
    ASSERT_TRUE(QFile::exists(plik)) << zadanie.bledy.toStdString();
    EXPECT_TRUE(CzytajPlik(plik).contains("[Parametry]\r\nAutomat=N\r\n"));
    EXPECT_FALSE(QFileInfo::exists(narzedzie + QStringLiteral("/konfig.ini")));
    EXPECT_EQ(QFileInfo(xdg + QStringLiteral("/zapasnik")).permissions() & 0x0077, QFileDevice::Permissions{})
        << "the user's settings folder is the user's alone";
}

TEST_F(MiejsceUstawienTest, OknoUzywaTegoSamegoPlikuCoWierszPolecen)
{
    // The window writes its settings at its first start: into the user's folder, as the command line.
    const QString plik = xdg + QStringLiteral("/zapasnik/konfig.ini");
    QProcess okno;
    przygotuj(okno, {}, true);
    okno.start();
    ASSERT_TRUE(okno.waitForStarted(10000));
    QElapsedTimer czas;
    czas.start();
    while (!(QFile::exists(plik) && CzytajPlik(plik).contains("Automat=")) &&
           okno.state() == QProcess::Running && czas.elapsed() < 20000)
        okno.waitForFinished(100);
    okno.terminate();
    if (!okno.waitForFinished(20000)) {
        okno.kill();
        okno.waitForFinished(5000);
    }
    ASSERT_TRUE(QFile::exists(plik)) << QString::fromUtf8(okno.readAllStandardError()).toStdString();
    EXPECT_TRUE(CzytajPlik(plik).contains("[Parametry]\r\nAutomat=N\r\n"))
        << QString::fromUtf8(okno.readAllStandardError()).toStdString();
    EXPECT_FALSE(QFileInfo::exists(narzedzie + QStringLiteral("/konfig.ini")));
}

TEST_F(MiejsceUstawienTest, PrzywracanieZapisujeOstatniLogObokUstawienANieTamSkadUruchomiono)
{
    // A restore that gbak refuses (the backup is no backup) still saves both logs.
    for (const char* k : {"/start", "/kopie", "/bazy"}) {
        const QString folder = katalog.sciezka() + QString::fromUtf8(k);
        ASSERT_TRUE(QDir().mkpath(folder));
        UstawPrawa(folder, 0777);
    }
    const QString kopia = katalog.sciezka() + QStringLiteral("/kopie/lipa.GDK");
    ZapiszPlik(kopia, "to nie jest kopia");
    UstawPrawa(kopia, 0644);

    QProcess p;
    przygotuj(p, {QStringLiteral("--przywroc"), kopia, katalog.sciezka() + QStringLiteral("/bazy/lipa.fdb")});
    p.setWorkingDirectory(katalog.sciezka() + QStringLiteral("/start"));
    p.start();
    const Wynik wynik = ZaczekajNaNarzedzie(p, 60000);

    EXPECT_EQ(wynik.kod, 1) << wynik.bledy.toStdString();
    EXPECT_FALSE(wynik.bledy.contains(QStringLiteral("Nie można zapisać"))) << wynik.bledy.toStdString();
    EXPECT_TRUE(QFileInfo(xdg + QStringLiteral("/zapasnik/log_ostatni.txt")).isFile()) << wynik.bledy.toStdString();
    EXPECT_TRUE(QFileInfo(katalog.sciezka() + QStringLiteral("/kopie/log_przywracania.txt")).isFile());
    EXPECT_EQ(QDir(katalog.sciezka() + QStringLiteral("/start")).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(MiejsceUstawienTest, FolderUstawienNieDoUzyciaZatrzymujeZadanie)
{
    // A file stands where the settings folder should be: no job starts, and the file stays.
    ASSERT_TRUE(QDir().mkpath(xdg));
    ZapiszPlik(xdg + QStringLiteral("/zapasnik"), "nie folder");
    UstawPrawa(xdg, 0777);

    const Wynik zadanie = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(zadanie.kod, 2);
    EXPECT_TRUE(zadanie.bledy.contains(QStringLiteral("Nie można użyć folderu ustawień ") + xdg +
                                       QStringLiteral("/zapasnik")))
        << zadanie.bledy.toStdString();
    EXPECT_EQ(CzytajPlik(xdg + QStringLiteral("/zapasnik")), QByteArray("nie folder"));
}

} // namespace

// `zapasnik --archiwizuj` and the other options, run as the real executable from a tool folder laid
// out as installed, against the local Firebird server.
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

struct Wynik
{
    int kod = -1;
    QString wyjscie;
    QString bledy;
};

class WierszPolecenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik narzędzie");
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    Wynik uruchom(const QStringList& argumenty)
    {
        QProcess p;
        QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
        srodowisko.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(srodowisko);
        // The tool is started from a folder of the test's own: log_ostatni.txt lands there.
        p.setWorkingDirectory(katalog.sciezka());
        p.start(ProgramWKatalogu(narzedzie), argumenty);
        EXPECT_TRUE(p.waitForFinished(180000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The tool's settings listing `programy`, with the password `haslo`.
    void ustawienia(const QStringList& programy, const QString& haslo = {})
    {
        QByteArray tekst = "[Lokalizacja]\r\nArchiwum=" + archiwum.toUtf8() + "\r\nCzy_Usuwac=N\r\n";
        if (!haslo.isEmpty()) {
            QString zakodowane;
            for (QChar c : haslo)
                zakodowane += QChar(char16_t(c.unicode() + 3));
            tekst += "SYSDBA=" + zakodowane.toUtf8() + "\r\n";
        }
        tekst += "[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\n[LISTA]\r\n";
        for (int i = 0; i < programy.size(); ++i)
            tekst += "PROGRAM" + QByteArray::number(i) + "=" + programy[i].toUtf8() + "\r\n";
        ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"), tekst);
    }

    QString programSerwowany()
    {
        const QString folder = katalog.sciezka() + QStringLiteral("/Klon Magazyn");
        QDir().mkpath(folder + QStringLiteral("/bazy"));
        QFile::setPermissions(folder + QStringLiteral("/bazy"), QFileDevice::Permissions(0x7777));
        UtworzBaze(folder + QStringLiteral("/bazy/klon.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER);"));
        ZapiszPlik(folder + QStringLiteral("/raporty/r.txt"), "raport");
        return UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                                    folder + QStringLiteral("/bazy"), QStringLiteral("klon.fdb"));
    }

    QStringList folderyKopii() const
    {
        QStringList wynik;
        for (const QString& stempel : QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            wynik << archiwum + QLatin1Char('/') + stempel + QStringLiteral("/KL");
        return wynik;
    }

    KatalogDlaSerwera katalog;
    QString narzedzie;
    QString archiwum;
};

} // namespace

TEST_F(WierszPolecenTest, ArchiwizujRobiKopieIKonczySieZerem)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()});
    const QByteArray ustawieniaPrzed = CzytajPlik(narzedzie + QStringLiteral("/konfig.ini"));
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 0) << w.bledy.toStdString();
    EXPECT_TRUE(
        w.wyjscie.startsWith(QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******\n")));
    EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("gbak:closing file, committing, and finishing")));
    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    for (const char* plik : {"klon.GDK", "raporty.zip", "pliki_programu.zip", "log_archiwum.txt"})
        EXPECT_TRUE(QFileInfo(kopie[0] + QLatin1Char('/') + QLatin1String(plik)).isFile()) << plik;
    // The log on standard output is the saved log, line for line.
    QString zapisany = QString::fromUtf8(CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt")));
    EXPECT_EQ(w.wyjscie, zapisany.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The job from the command line does not write the settings file.
    EXPECT_EQ(CzytajPlik(narzedzie + QStringLiteral("/konfig.ini")), ustawieniaPrzed);
}

TEST_F(WierszPolecenTest, ZleHasloDajeJedynkeITekstGbakWLogu)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()}, QStringLiteral("zlehaslo"));
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 1);
    // The connection check warns on standard error before the job.
    EXPECT_TRUE(w.bledy.contains(QStringLiteral("Archiwizacja bazy programu Klon nie została wykonana.")))
        << w.bledy.toStdString();
    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    const QString log = QString::fromUtf8(CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Your user name and password are not defined")))
        << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(kopie[0] + QStringLiteral("/klon.GDK")));
}

TEST_F(WierszPolecenTest, PustaListaDajeDwojkeIKomunikat)
{
    ustawienia({});
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, QStringLiteral("Lista programów do archiwizacji jest pusta.\n"));
    EXPECT_FALSE(QFileInfo::exists(archiwum));
}

TEST_F(WierszPolecenTest, PierwszyStartZapisujeDomyslneUstawienia)
{
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 2);
    const QByteArray ustawienia = CzytajPlik(narzedzie + QStringLiteral("/konfig.ini"));
    EXPECT_TRUE(ustawienia.startsWith("[Harmonogram]\r\nPn=T\r\n"));
    EXPECT_TRUE(ustawienia.contains("[Parametry]\r\nAutomat=N\r\n"));
}

struct PrzypadekOpcji
{
    QStringList argumenty;
    int kod;
    const char* wTekscie;
};

class OpcjeTest : public WierszPolecenTest, public ::testing::WithParamInterface<PrzypadekOpcji>
{
};

TEST_P(OpcjeTest, KodWyjsciaIOpis)
{
    const Wynik w = uruchom(GetParam().argumenty);
    EXPECT_EQ(w.kod, GetParam().kod);
    EXPECT_TRUE((w.wyjscie + w.bledy).contains(QString::fromUtf8(GetParam().wTekscie)))
        << (w.wyjscie + w.bledy).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Opcje, OpcjeTest,
    ::testing::Values(
        PrzypadekOpcji{{QStringLiteral("--help")}, 0, "zapasnik --archiwizuj"},
        PrzypadekOpcji{{QStringLiteral("--nieznana")}, 2, "Nieznana opcja: --nieznana"},
        PrzypadekOpcji{{QStringLiteral("--archiwizuj"), QStringLiteral("x")}, 2, "nie przyjmuje argumentów"},
        PrzypadekOpcji{
            {QStringLiteral("--przywroc"), QStringLiteral("a.GDK")}, 2, "wymaga dwóch argumentów"}));

TEST_F(WierszPolecenTest, SprawdzIPrzywrocZWierszaPolecen)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()});
    const Wynik sprawdzenie = uruchom({QStringLiteral("--sprawdz")});
    EXPECT_EQ(sprawdzenie.kod, 0) << sprawdzenie.bledy.toStdString();
    EXPECT_TRUE(sprawdzenie.wyjscie.startsWith(QStringLiteral("Klon\nSerwer: localhost\n")))
        << sprawdzenie.wyjscie.toStdString();
    EXPECT_TRUE(sprawdzenie.wyjscie.contains(QStringLiteral("Połączenie zostało nawiązane pomyślnie.")));

    ASSERT_EQ(uruchom({QStringLiteral("--archiwizuj")}).kod, 0);
    const QString kopia = folderyKopii().value(0) + QStringLiteral("/klon.GDK");
    const QString baza = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");
    const Wynik przywrocenie = uruchom({QStringLiteral("--przywroc"), kopia, baza});
    EXPECT_EQ(przywrocenie.kod, 0) << przywrocenie.bledy.toStdString();
    EXPECT_TRUE(przywrocenie.wyjscie.startsWith(
        QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******\n")));
    EXPECT_TRUE(QFileInfo(baza).isFile());
    EXPECT_TRUE(QFileInfo(kopia).isFile());
    // The restore log lies beside the backup, the last one in the folder the tool was started from.
    EXPECT_TRUE(QFileInfo(QFileInfo(kopia).path() + QStringLiteral("/log_przywracania.txt")).isFile());
    EXPECT_TRUE(QFileInfo(katalog.sciezka() + QStringLiteral("/log_ostatni.txt")).isFile());

    // The database path naming the backup itself is refused, and the backup stays.
    const Wynik odmowa = uruchom({QStringLiteral("--przywroc"), kopia, kopia});
    EXPECT_EQ(odmowa.kod, 1);
    EXPECT_TRUE(QFileInfo(kopia).isFile());
}

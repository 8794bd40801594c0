// Finished copies sent to a second place through rclone, against real servers on loopback ports (sshd
// through rclone's sftp, smbd through its smb): the job of the built tool with the local Firebird server
// sends and checks its copies; a server that is away or refuses the login is a failed step that loses
// nothing, and the next job sends what waited; the destination's test says what is wrong; no secret
// shows on a command line or in the logs.
#include "SerweryZdalne.h"

#include "support/DrukowanieTestow.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramSerwowany.h"
#include "support/ProgramyLinuksa.h"
#include "support/System.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"

#include "programs/HistoriaKopii.h"
#include "programs/UruchamiaczPolecen.h"
#include "remote/Wysylanie.h"
#include "settings/PlikUstawien.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

using Wynik = WynikNarzedzia;

// The files under `katalog` (relative paths) with their contents.
QMap<QString, QByteArray> Zawartosc(const QString& katalog)
{
    QMap<QString, QByteArray> pliki;
    QDirIterator it(katalog, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString plik = it.next();
        pliki.insert(QDir(katalog).relativeFilePath(plik), CzytajPlik(plik));
    }
    return pliki;
}

// What the remote holds: the folders under the destination (stamp/kind, and anything else).
QStringList FolderyZdalne(const QString& katalogDanych)
{
    QStringList foldery;
    for (const QString& stempel :
         QDir(katalogDanych).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& rodzaj : QDir(katalogDanych + QLatin1Char('/') + stempel)
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            foldery << stempel + QLatin1Char('/') + rodzaj;
    return foldery;
}

class WysylanieKopiiTest : public ::testing::TestWithParam<RodzajSerwera>
{
protected:
    void SetUp() override
    {
        UruchomSerwerTestu(GetParam(), katalog.sciezka(), serwer, konfiguracja);
        if (IsSkipped() || HasFatalFailure())
            return;
        narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    Wynik uruchom(const QStringList& argumenty)
    {
        return UruchomNarzedzie(narzedzie, katalog.sciezka(), argumenty);
    }

    // konfig.ini of one served program with its database on the local server, sending to the server.
    void ustawienia(const QString& dodatkowe = {})
    {
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        const QString katalogProgramu = katalog.sciezka() + QStringLiteral("/Klon");
        // Something to send besides the backup, big enough for a transfer to take a moment.
        ZapiszPlik(katalogProgramu + QStringLiteral("/raporty/r.bin"), DaneLosowe(1 << 20, 26));
        const QString program = UtworzProgramSerwowany(katalogProgramu);
        ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"),
                   TekstIni(QStringLiteral("[Lokalizacja]\r\nArchiwum=") + archiwum +
                            QStringLiteral("\r\nCzy_Usuwac=N\r\n[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=N\r\n"
                                           "[Dodatkowe]\r\nKopiaZdalna=") +
                            serwer->cel() + QStringLiteral("\r\nKonfiguracjaRclone=") + konfiguracja +
                            QStringLiteral("\r\n") + dodatkowe + QStringLiteral("[LISTA]\r\nPROGRAM0=") +
                            program + QStringLiteral("\r\n")));
    }

    // The copy folders of the archive folder, stamp/kind, oldest first.
    QStringList folderyLokalne() const { return FolderyZdalne(archiwum); }

    // Every sent folder matches its local copy file by file (the mark of sending is the archive's own).
    void sprawdzWyslane(const QStringList& foldery)
    {
        EXPECT_EQ(FolderyZdalne(serwer->katalogDanych()), foldery);
        for (const QString& folder : foldery) {
            const QMap<QString, QByteArray> lokalne = Zawartosc(archiwum + QLatin1Char('/') + folder);
            EXPECT_FALSE(lokalne.isEmpty());
            EXPECT_EQ(Zawartosc(serwer->katalogDanych() + QLatin1Char('/') + folder), lokalne)
                << folder.toStdString();
            const QStringList czesci = folder.split(QLatin1Char('/'));
            EXPECT_TRUE(CzyWyslana(archiwum, {czesci.at(0), czesci.at(1)})) << folder.toStdString();
        }
    }

    // A copy the sending failed on: whole on the disk (its backup and its reports' archive as the job
    // made them), waiting, its history record failed for `powod` (any when empty), and on the remote
    // no folder under its own name.
    void sprawdzNiewyslana(const QString& folder, const QString& powod)
    {
        const QString lokalny = archiwum + QLatin1Char('/') + folder;
        EXPECT_GT(QFileInfo(lokalny + QStringLiteral("/baza.GDK")).size(), 0);
        const QStringList zip = QDir(lokalny).entryList({QStringLiteral("*.zip")}, QDir::Files);
        EXPECT_FALSE(zip.isEmpty()) << Zawartosc(lokalny).keys().join(QLatin1Char(' ')).toStdString();
        const QStringList czesci = folder.split(QLatin1Char('/'));
        EXPECT_FALSE(CzyWyslana(archiwum, {czesci.at(0), czesci.at(1)}));
        EXPECT_EQ(KopieDoWyslania(archiwum), (QList<KopiaDoWyslania>{{czesci.at(0), czesci.at(1)}}));
        for (const QString& zdalny : FolderyZdalne(serwer->katalogDanych()))
            EXPECT_TRUE(zdalny.endsWith(ROZSZERZENIE_CZESCIOWEJ)) << zdalny.toStdString();
        const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
        ASSERT_EQ(historia.size(), 1);
        EXPECT_EQ(historia.first().wyslanie, WynikKroku::Blad);
        EXPECT_FALSE(historia.first().udany());
        if (!powod.isEmpty())
            EXPECT_EQ(historia.first().powodWyslania, powod);
        else
            EXPECT_FALSE(historia.first().powodWyslania.isEmpty());
    }

    KatalogDlaSerwera katalog;
    std::unique_ptr<SerwerZdalny> serwer;
    QString narzedzie;
    QString archiwum;
    QString konfiguracja;
};

} // namespace

// A job sends its copy and checks it; the copy fetched back from the remote restores the rows.
TEST_P(WysylanieKopiiTest, ZadanieWysylaISprawdzaKopieAKopiaZDalekaSiePrzywraca)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia();
    const Wynik zadanie = uruchom({QStringLiteral("--archiwizuj")});
    SprawdzZadanieZSerwerem(zadanie);
    const QStringList foldery = folderyLokalne();
    ASSERT_EQ(foldery.size(), 1);
    sprawdzWyslane(foldery);
    EXPECT_TRUE(zadanie.wyjscie.contains(TEKST_WYSYLANIE_START.arg(serwer->cel())))
        << zadanie.wyjscie.toStdString();
    EXPECT_TRUE(zadanie.wyjscie.contains(QStringLiteral("Wysłano i sprawdzono kopię ") + foldery.first()));
    EXPECT_TRUE(zadanie.wyjscie.contains(TEKST_WYSYLANIE_KONIEC.arg(1).arg(1)));

    // Nothing waits now: the next sending finds it all sent.
    const Wynik wyslij = uruchom({QStringLiteral("--wyslij")});
    EXPECT_EQ(wyslij.kod, 0) << wyslij.wyjscie.toStdString() << wyslij.bledy.toStdString();
    EXPECT_TRUE(wyslij.wyjscie.contains(TEKST_WYSYLANIE_NIC));

    const QString pobrane = katalog.sciezka() + QStringLiteral("/pobrane");
    QString wyjscie;
    ASSERT_EQ(Wykonaj(QStringLiteral("/usr/bin/rclone"),
                      {QStringLiteral("--config"), konfiguracja, QStringLiteral("copy"),
                       SciezkaZdalna(serwer->cel(), foldery.first()), pobrane},
                      &wyjscie),
              0)
        << wyjscie.toStdString();
    const QString baza = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");
    const Wynik przywrocenie =
        uruchom({QStringLiteral("--przywroc"), pobrane + QStringLiteral("/baza.GDK"), baza});
    ASSERT_EQ(przywrocenie.kod, 0) << przywrocenie.wyjscie.toStdString() << przywrocenie.bledy.toStdString();
    OddajSerwerowi(baza);
    EXPECT_TRUE(ZapytanieSql(baza, QStringLiteral("SELECT OPIS FROM T WHERE ID = 1;"))
                    .contains(QStringLiteral("zażółć gęślą jaźń")));
}

// The server away: the job's sending fails as a step of its own (exit 1), the local copy stays whole
// and nothing on the remote looks like a sent copy; with the server back the next job sends both
// copies, the older first.
TEST_P(WysylanieKopiiTest, SerwerNiedostepnyKopiaCzekaINastepneZadanieJaWysyla)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia();
    serwer->zatrzymaj();
    const Wynik nieudane = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(nieudane.kod, 1) << nieudane.wyjscie.toStdString() << nieudane.bledy.toStdString();
    const QStringList pierwsze = folderyLokalne();
    ASSERT_EQ(pierwsze.size(), 1);
    const QString nieWyslano =
        TEKST_NIE_WYSLANO.arg(pierwsze.first(), QStringLiteral("serwer nie przyjmuje "
                                                               "połączeń (czy jest włączony?)"));
    EXPECT_TRUE(nieudane.wyjscie.contains(nieWyslano)) << nieudane.wyjscie.toStdString();
    EXPECT_TRUE(nieudane.bledy.contains(QStringLiteral("Nie wysłano kopii ") + pierwsze.first()))
        << nieudane.bledy.toStdString();
    EXPECT_FALSE(
        CzyWyslana(archiwum, {pierwsze.first().section(QLatin1Char('/'), 0, 0), QStringLiteral("KL")}));
    EXPECT_GT(QFileInfo(archiwum + QLatin1Char('/') + pierwsze.first() + QStringLiteral("/baza.GDK")).size(),
              0);
    sprawdzNiewyslana(pierwsze.first(), QStringLiteral("serwer nie przyjmuje połączeń (czy jest włączony?)"));

    ASSERT_TRUE(serwer->uruchom().isEmpty());
    // A second apart, so the two jobs' stamps differ.
    QThread::msleep(1100);
    const Wynik nastepne = uruchom({QStringLiteral("--archiwizuj")});
    SprawdzZadanieZSerwerem(nastepne);
    const QStringList foldery = folderyLokalne();
    ASSERT_EQ(foldery.size(), 2);
    sprawdzWyslane(foldery);
    const qsizetype starsza =
        nastepne.wyjscie.indexOf(QStringLiteral("Wysłano i sprawdzono kopię ") + foldery.at(0));
    const qsizetype nowsza =
        nastepne.wyjscie.indexOf(QStringLiteral("Wysłano i sprawdzono kopię ") + foldery.at(1));
    EXPECT_GE(starsza, 0) << nastepne.wyjscie.toStdString();
    EXPECT_GT(nowsza, starsza);
    EXPECT_TRUE(KopieDoWyslania(archiwum).isEmpty());
    // Both records now tell of a sent copy: the newest sending record of each stands for it.
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 2);
    for (const WpisHistorii& w : historia) {
        EXPECT_EQ(w.wyslanie, WynikKroku::Wykonano) << w.stempel.toStdString();
        EXPECT_TRUE(w.udany());
    }
}

// A login the server refuses is named plainly; the copy waits. No secret (the server's password, its
// obscured form in rclone's configuration, the configuration's password) is on any process's command
// line while rclone runs, nor in the tool's output or the logs it saved.
TEST_P(WysylanieKopiiTest, ZleLogowanieISekretyPozaWierszemPolecen)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    const QString hasloKonfiguracji = QStringLiteral("Haslo-Konfiguracji-Rclone-5X");
    // The configuration's password stands in the settings file scrambled, as the tool keeps passwords.
    ustawienia(QStringLiteral("LimitPasma=2M\r\nHasloRclone=") +
               QString::fromStdString(ZapisHasla(hasloKonfiguracji)) + QStringLiteral("\r\n"));
    ZapiszPlik(konfiguracja, serwer->konfiguracjaRclone(true).toUtf8());

    const QStringList sekrety{serwer->haslo(), serwer->hasloObsfukowane(), hasloKonfiguracji};
    QStringList widziane; // rclone's command lines
    QStringList zSekretem;
    QProcess p;
    p.setProcessEnvironment(SrodowiskoBezEkranu());
    p.setWorkingDirectory(katalog.sciezka());
    p.start(ProgramWKatalogu(narzedzie), {QStringLiteral("--archiwizuj")});
    ASSERT_TRUE(p.waitForStarted(10000));
    while (!p.waitForFinished(5)) {
        for (const QString& proces : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile plik(QStringLiteral("/proc/") + proces + QStringLiteral("/cmdline"));
            if (!plik.open(QIODevice::ReadOnly))
                continue;
            const QString wiersz = QString::fromUtf8(plik.readAll()).replace(QChar(0), QChar(' '));
            // rclone of this job alone (others may run on the machine at the time).
            if (wiersz.contains(QStringLiteral("rclone")) && wiersz.contains(archiwum) && !widziane.contains(wiersz))
                widziane << wiersz;
            for (const QString& sekret : sekrety)
                if (wiersz.contains(sekret))
                    zSekretem << wiersz;
        }
    }
    const Wynik zadanie{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                        QString::fromUtf8(p.readAllStandardError())};
    EXPECT_EQ(zadanie.kod, 1) << zadanie.wyjscie.toStdString() << zadanie.bledy.toStdString();
    EXPECT_TRUE(zadanie.wyjscie.contains(QStringLiteral("serwer odrzucił logowanie")))
        << zadanie.wyjscie.toStdString();
    EXPECT_EQ(KopieDoWyslania(archiwum).size(), 1);
    EXPECT_TRUE(FolderyZdalne(serwer->katalogDanych()).isEmpty());

    EXPECT_FALSE(widziane.isEmpty()) << "rclone was never seen running";
    EXPECT_TRUE(zSekretem.isEmpty()) << zSekretem.join(QLatin1Char('\n')).toStdString();
    for (const QString& rclone : widziane)
        EXPECT_TRUE(rclone.contains(QStringLiteral("--bwlimit 2M")) ||
                    !rclone.contains(QStringLiteral(" copy ")))
            << rclone.toStdString();
    QString logi = zadanie.wyjscie + zadanie.bledy;
    QDirIterator it(archiwum, {QStringLiteral("*.txt"), QStringLiteral("*.csv")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        logi += QString::fromLocal8Bit(CzytajPlik(it.next()));
    for (const QString& sekret : sekrety)
        EXPECT_FALSE(logi.contains(sekret)) << sekret.toStdString();
}

// The remote's disk fills up halfway through the copy: the sending is a failed step that names the
// cause, the local copy stays whole and waits, the history says why, and nothing on the remote looks
// like a sent copy (at most the partial folder, under a name of its own).
TEST_P(WysylanieKopiiTest, PelnyDyskNaSerwerzeKopiaCzeka)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia();
    // Less than the reports' archive alone (1 MiB of random bytes).
    if (const QString brak = serwer->ograniczMiejsce(512 * 1024); !brak.isEmpty())
        GTEST_SKIP() << brak.toStdString();
    const Wynik zadanie = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(zadanie.kod, 1) << zadanie.wyjscie.toStdString() << zadanie.bledy.toStdString();
    const QStringList foldery = folderyLokalne();
    ASSERT_EQ(foldery.size(), 1);
    const QString powod = QStringLiteral("brak miejsca w miejscu docelowym");
    EXPECT_TRUE(zadanie.wyjscie.contains(TEKST_NIE_WYSLANO.arg(foldery.first(), powod)))
        << zadanie.wyjscie.toStdString();
    sprawdzNiewyslana(foldery.first(), powod);
}

// The server goes down while the copy is on its way (slowed by the bandwidth limit so the cut comes
// in the middle): a failed step, the local copy whole and waiting, no folder on the remote that looks
// sent; with the server back the next job sends both copies, and no partial folder is left behind.
TEST_P(WysylanieKopiiTest, SerwerPadaWTrakcieWysylaniaNastepneZadanieWysyla)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia(QStringLiteral("LimitPasma=256k\r\n"));
    QProcess p;
    p.setProcessEnvironment(SrodowiskoBezEkranu());
    p.setWorkingDirectory(katalog.sciezka());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ProgramWKatalogu(narzedzie), {QStringLiteral("--archiwizuj")});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The cut comes once some bytes of the copy have reached the partial folder.
    bool wTrakcie = false;
    while (!wTrakcie && !p.waitForFinished(20)) {
        QDirIterator it(serwer->katalogDanych(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().contains(ROZSZERZENIE_CZESCIOWEJ + QLatin1Char('/')) && it.fileInfo().size() > 0)
                wTrakcie = true;
    }
    ASSERT_TRUE(wTrakcie) << "the job ended before its copy was on its way: "
                          << QString::fromUtf8(p.readAll()).toStdString();
    serwer->przerwij();
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString wyjscie = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 1) << wyjscie.toStdString();
    const QStringList pierwsze = folderyLokalne();
    ASSERT_EQ(pierwsze.size(), 1);
    EXPECT_TRUE(wyjscie.contains(QStringLiteral("BŁĄD: nie wysłano kopii ") + pierwsze.first() + QLatin1Char(':')))
        << wyjscie.toStdString();
    sprawdzNiewyslana(pierwsze.first(), {});

    ASSERT_TRUE(serwer->uruchom().isEmpty());
    // A second apart, so the two jobs' stamps differ.
    QThread::msleep(1100);
    const Wynik nastepne = uruchom({QStringLiteral("--archiwizuj")});
    SprawdzZadanieZSerwerem(nastepne);
    const QStringList foldery = folderyLokalne();
    ASSERT_EQ(foldery.size(), 2);
    sprawdzWyslane(foldery);
    EXPECT_TRUE(KopieDoWyslania(archiwum).isEmpty());
    for (const WpisHistorii& w : CzytajHistorie(archiwum))
        EXPECT_EQ(w.wyslanie, WynikKroku::Wykonano) << w.stempel.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Serwery, WysylanieKopiiTest,
                         ::testing::Values(RodzajSerwera::Sftp, RodzajSerwera::Smb),
                         [](const ::testing::TestParamInfo<RodzajSerwera>& info) {
                             return info.param == RodzajSerwera::Sftp ? std::string("Sftp")
                                                                      : std::string("Smb");
                         });

// Jobs of several `zapasnik --archiwizuj` processes (two cron lines, two instances with their own
// settings) into one archive folder take turns: each has its own copy folder, its whole log, its check
// and its history records; a later job neither deletes the backup an earlier one is writing nor starts
// before it ends. The command line waits up to its limit (exit code 3 after it) and ends on a stop
// request while it waits. The real executable from tool folders laid out as installed.
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/Sygnaly.h"
#include "support/System.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"
#include "support/ZastepczyGbak.h"

#include "archive/Archiwizacja.h"
#include "platform/BlokadaKatalogu.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTime>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

using Wynik = WynikNarzedzia;

// Waits for every started tool, reading the output of all of them as it comes (a job blocked on a full
// pipe would hold the archive folder for good), and gives back their exit codes and output.
QList<Wynik> ZaczekajNaWszystkie(const QList<QProcess*>& procesy, int limitMs = 180000)
{
    QList<Wynik> wyniki(procesy.size());
    // The output is taken as text once whole (a read may end inside a character).
    QList<QByteArray> wyjscia(procesy.size()), bledy(procesy.size());
    QElapsedTimer czas;
    czas.start();
    for (bool dzialaja = true; dzialaja && czas.elapsed() < limitMs;) {
        dzialaja = false;
        for (qsizetype i = 0; i < procesy.size(); ++i) {
            QProcess& p = *procesy[i];
            if (p.state() != QProcess::NotRunning)
                p.waitForFinished(20);
            dzialaja = dzialaja || p.state() != QProcess::NotRunning;
            wyjscia[i] += p.readAllStandardOutput();
            bledy[i] += p.readAllStandardError();
        }
    }
    for (qsizetype i = 0; i < procesy.size(); ++i) {
        QProcess& p = *procesy[i];
        wyniki[i].wyjscie = TekstNarzedzia(wyjscia[i]);
        wyniki[i].bledy = TekstNarzedzia(bledy[i]);
        EXPECT_EQ(p.state(), QProcess::NotRunning) << "a tool still runs";
        wyniki[i].kod =
            p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    return wyniki;
}

// Waits until the wall clock is at the start of a second, so that two jobs started now start in the
// same second.
void NaPoczatkuSekundy()
{
    while (QTime::currentTime().msec() > 50)
        QThread::msleep(5);
}

class ZadaniaWJednymArchiwumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* nazwa : {"/Zapasnik", "/Zapasnik drugi"}) {
            narzedzia << katalog.sciezka() + QLatin1String(nazwa);
            ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzia.last(), true));
        }
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    // The settings of the tool folder `narzedzie`: the archive folder, the database and report steps,
    // the check of a backup when `weryfikuj`.
    void ustawienia(const QString& narzedzie, const QStringList& programy, bool weryfikuj = false)
    {
        // Paths as the system writes them, in the system's INI encoding.
        QString tekst = QStringLiteral("[Lokalizacja]\r\nArchiwum=") + QDir::toNativeSeparators(archiwum) +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=N\r\n");
        if (weryfikuj)
            tekst += QStringLiteral("[Dodatkowe]\r\nWeryfikuj=T\r\n");
        tekst += QStringLiteral("[LISTA]\r\n");
        for (int i = 0; i < programy.size(); ++i)
            tekst += QStringLiteral("PROGRAM%1=%2\r\n").arg(i).arg(QDir::toNativeSeparators(programy[i]));
        ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"), TekstIni(tekst));
    }

    // A served program with its reports; with a real database on the local server when `zBaza`.
    QString programSerwowany(bool zBaza)
    {
        const QString folder = katalog.sciezka() + QStringLiteral("/Klon");
        QDir().mkpath(folder + QStringLiteral("/bazy"));
        UstawPrawaLinuksa(folder + QStringLiteral("/bazy"), 0777);
        if (zBaza) {
            UtworzBaze(folder + QStringLiteral("/bazy/baza.fdb"),
                       QStringLiteral("CREATE TABLE T (ID INTEGER, OPIS VARCHAR(40));"));
            ZapytanieSql(folder + QStringLiteral("/bazy/baza.fdb"),
                         QStringLiteral("INSERT INTO T VALUES (1, 'zażółć gęślą jaźń'); COMMIT;"));
        }
        ZapiszPlik(folder + QStringLiteral("/raporty/r.txt"), "raport");
        return UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                                    QDir::toNativeSeparators(folder + QStringLiteral("/bazy")),
                                    QStringLiteral("baza.fdb"));
    }

    std::unique_ptr<QProcess> start(const QString& narzedzie, const QStringList& argumenty)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(SrodowiskoBezEkranu());
        p->setWorkingDirectory(katalog.sciezka());
        p->start(ProgramWKatalogu(narzedzie), argumenty);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QStringList stemple() const
    {
        return QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Every file under the archive folder whose name ends so.
    QStringList plikiKonczaceSie(const QString& koncowka) const
    {
        return PlikiKonczaceSie(archiwum, koncowka);
    }

    // The saved log of a copy folder as standard output shows it.
    QString log(const QString& stempel) const
    {
        // Saved in the system's ANSI code page.
        return QString::fromLocal8Bit(
                   CzytajPlik(archiwum + QLatin1Char('/') + stempel + QStringLiteral("/KL/log_archiwum.txt")))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    // Starts `zapasnik --archiwizuj` from each tool folder at once, at the start of a wall-clock second,
    // and waits for all of them. The jobs start within a fraction of a second of each other, so of three
    // at least two start in one second.
    QList<Wynik> uruchomNaraz(const QStringList& zFolderow,
                              const QStringList& argumenty = {QStringLiteral("--archiwizuj")})
    {
        NaPoczatkuSekundy();
        std::vector<std::unique_ptr<QProcess>> procesy;
        QList<QProcess*> wskazniki;
        for (const QString& narzedzie : zFolderow) {
            procesy.push_back(start(narzedzie, argumenty));
            wskazniki << procesy.back().get();
        }
        return ZaczekajNaWszystkie(wskazniki);
    }

    QString liniaCzekania() const { return TEKST_CZEKAM_NA_ARCHIWUM + QDir::toNativeSeparators(archiwum); }

    KatalogDlaSerwera katalog;
    QStringList narzedzia;
    QString archiwum;
};

} // namespace

// Three jobs started together (two instances under different settings folders, one of them twice as two
// cron lines would), each with the check of its backup; at least two of them start in one second: three
// copy folders, each log whole and its own job's, every check passes, every record is there.
TEST_F(ZadaniaWJednymArchiwumTest, ZadaniaNarazMajaSwojeFolderyLogiWeryfikacjeIHistorie)
{
    if (!KlientFirebirdDostepny())
        GTEST_SKIP() << WERYFIKACJA_BEZ_KLIENTA;
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    const QString program = programSerwowany(true);
    for (const QString& narzedzie : narzedzia) {
        ustawienia(narzedzie, {program}, true);
        // gbak a second slower to start, so that the two jobs surely overlap.
        UtworzZastepczyGbak(narzedzie, "[ \"$1\" = \"-b\" ] && sleep 1\nexec " ZAPASNIK_GBAK_LINUKSA " \"$@\"\n");
    }

    // With gbak's whole output on the terminal: each job's output before its closing summary is its log.
    QList<Wynik> wyniki = uruchomNaraz({narzedzia[0], narzedzia[1], narzedzia[0]},
                                       {QStringLiteral("--archiwizuj"), QStringLiteral("--szczegoly")});
    for (Wynik& w : wyniki) {
        const qsizetype podsumowanie =
            w.wyjscie.lastIndexOf(QStringLiteral("\nPodsumowanie: 1 program, bez błędów"));
        EXPECT_GT(podsumowanie, 0) << w.wyjscie.toStdString();
        if (podsumowanie > 0)
            w.wyjscie.truncate(podsumowanie + 1);
    }

    for (const Wynik& w : wyniki)
        SprawdzZadanieZSerwerem(w);
    const QStringList foldery = stemple();
    ASSERT_EQ(foldery.size(), 3) << foldery.join(' ').toStdString();
    QSet<QString> logi;
    for (const QString& stempel : foldery) {
        const QString l = log(stempel);
        EXPECT_TRUE(l.contains(TEKST_WERYFIKACJA_UDANA)) << l.toStdString();
        EXPECT_TRUE(l.endsWith(QStringLiteral("******* Zakończono zadanie archiwizacji danych *******\n")))
            << l.toStdString();
        EXPECT_GT(QFileInfo(archiwum + QLatin1Char('/') + stempel + QStringLiteral("/KL/baza.GDK")).size(),
                  0);
        logi << l;
    }
    // Each saved log is exactly what its own job wrote.
    EXPECT_EQ(logi, (QSet<QString>{wyniki[0].wyjscie, wyniki[1].wyjscie, wyniki[2].wyjscie}));
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 3);
    QStringList zapisane;
    for (const WpisHistorii& w : historia) {
        EXPECT_EQ(w.weryfikacja, WynikKroku::Wykonano);
        EXPECT_TRUE(w.udany());
        zapisane << w.stempel;
    }
    zapisane.sort();
    EXPECT_EQ(zapisane, foldery);
    EXPECT_TRUE(plikiKonczaceSie(QStringLiteral(".tmp")).isEmpty());
}

// Two cron lines of one settings folder, the second job started while the first one's gbak writes its
// backup: the second waits (its log says so) and removes nothing of the first, which ends well.
TEST_F(ZadaniaWJednymArchiwumTest, PozniejszeZadanieCzekaINieUsuwaKopiiWToku)
{
    ustawienia(narzedzia[0], {programSerwowany(false)});
    UtworzZastepczyGbak(narzedzia[0], "[ \"$1\" = \"-b\" ] || exit 0\n"
                                      "printf 'kopia bazy' > \"$CEL\"\n"
                                      "sleep 3\n");
    auto pierwszy = start(narzedzia[0], {QStringLiteral("--archiwizuj")});
    QElapsedTimer czas;
    czas.start();
    while (plikiKonczaceSie(QStringLiteral(".GDK.tmp")).isEmpty() && czas.elapsed() < 60000 &&
           pierwszy->state() != QProcess::NotRunning)
        QThread::msleep(20);
    ASSERT_FALSE(plikiKonczaceSie(QStringLiteral(".GDK.tmp")).isEmpty()) << "the first gbak did not start";
    auto drugi = start(narzedzia[0], {QStringLiteral("--archiwizuj")});
    const QList<Wynik> wyniki = ZaczekajNaWszystkie({pierwszy.get(), drugi.get()});
    const Wynik& w1 = wyniki[0];
    const Wynik& w2 = wyniki[1];

    SprawdzZadanieZSerwerem(w1);
    SprawdzZadanieZSerwerem(w2);
    EXPECT_TRUE(w2.wyjscie.startsWith(liniaCzekania() + QLatin1Char('\n'))) << w2.wyjscie.toStdString();
    for (const Wynik& w : {w1, w2})
        EXPECT_FALSE(w.wyjscie.contains(QStringLiteral("Usunięto"))) << w.wyjscie.toStdString();
    const QStringList foldery = stemple();
    ASSERT_EQ(foldery.size(), 2);
    for (const QString& stempel : foldery)
        EXPECT_EQ(CzytajPlik(archiwum + QLatin1Char('/') + stempel + QStringLiteral("/KL/baza.GDK")),
                  "kopia bazy");
    EXPECT_EQ(CzytajHistorie(archiwum).size(), 2);
}

// ---- The command line's wait for a job that holds the archive folder (here: this test)

namespace {

class CzekanieWierszaPolecenTest : public ZadaniaWJednymArchiwumTest
{
protected:
    void SetUp() override
    {
        ZadaniaWJednymArchiwumTest::SetUp();
        ustawienia(narzedzia[0], {programSerwowany(false)});
        UtworzZastepczyGbak(narzedzia[0], "[ \"$1\" = \"-b\" ] && printf 'kopia bazy' > \"$CEL\"\nexit 0\n");
        ASSERT_TRUE(QDir().mkpath(archiwum));
        ASSERT_EQ(blokada.sprobuj(), platforma::WynikBlokady::Wzieta);
    }

    // Starts the job and returns once it says it waits.
    std::unique_ptr<QProcess> czekajacy(const QStringList& argumenty)
    {
        auto p = start(narzedzia[0], argumenty);
        QElapsedTimer czas;
        czas.start();
        while (!wyjscie.contains(liniaCzekania()) && czas.elapsed() < 60000 &&
               p->state() != QProcess::NotRunning) {
            p->waitForReadyRead(50);
            wyjscie += QString::fromUtf8(p->readAllStandardOutput());
        }
        EXPECT_TRUE(wyjscie.contains(liniaCzekania())) << wyjscie.toStdString();
        return p;
    }

    // Nothing of the job in the archive folder.
    void archiwumNietkniete() const
    {
        EXPECT_TRUE(stemple().isEmpty()) << stemple().join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(archiwum + QLatin1Char('/') + PLIK_HISTORII));
    }

    platforma::BlokadaKatalogu blokada{(katalog.sciezka() + QStringLiteral("/archiwum")).toStdString()};
    QString wyjscie;
};

} // namespace

TEST_F(CzekanieWierszaPolecenTest, PoLimicieKodTrzyIKomunikat)
{
    const Wynik w = ZaczekajNaNarzedzie(*start(
        narzedzia[0], {QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj"), QStringLiteral("0")}));
    EXPECT_EQ(w.kod, 3) << w.wyjscie.toStdString() << w.bledy.toStdString();
    const QString komunikat = QStringLiteral("Zadania archiwizacji nie wykonano: inne zadanie archiwizacji w "
                                             "katalogu %1 nie zakończyło się w ciągu 0 min.")
                                  .arg(QDir::toNativeSeparators(archiwum));
    EXPECT_TRUE(w.bledy.contains(komunikat + QLatin1Char('\n'))) << w.bledy.toStdString();
    EXPECT_EQ(w.wyjscie, liniaCzekania() + QLatin1Char('\n') + komunikat + QLatin1Char('\n'));
    archiwumNietkniete();
}

TEST_F(CzekanieWierszaPolecenTest, CzekaDoZwolnieniaIRobiKopie)
{
    auto p = czekajacy({QStringLiteral("--archiwizuj")});
    // It waits, not fails: a while later it still runs and has written nothing.
    EXPECT_FALSE(p->waitForFinished(1500));
    archiwumNietkniete();
    blokada.zwolnij();
    const Wynik w = ZaczekajNaNarzedzie(*p);
    SprawdzZadanieZSerwerem(w);
    ASSERT_EQ(stemple().size(), 1);
    EXPECT_EQ(CzytajPlik(archiwum + QLatin1Char('/') + stemple().first() + QStringLiteral("/KL/baza.GDK")),
              "kopia bazy");
    EXPECT_TRUE(log(stemple().first()).startsWith(liniaCzekania() + QLatin1Char('\n')));
    EXPECT_EQ(CzytajHistorie(archiwum).size(), 1);
}

TEST_F(CzekanieWierszaPolecenTest, PrzerwanieWCzasieCzekaniaKonczyZadanie)
{
    ZAPASNIK_POMIN_NA_WINDOWS("POSIX signals (on Windows a console's Ctrl+C, Ctrl+Break and close stand for them: "
                     "tests/platform, Przerwanie)");
    auto p = czekajacy({QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj"), QStringLiteral("30")});
    p->terminate(); // SIGTERM
    const Wynik w = ZaczekajNaNarzedzie(*p, 20000);
    EXPECT_EQ(w.kod, 128 + SYGNAL_TERM) << w.bledy.toStdString();
    EXPECT_TRUE(w.bledy.contains(QStringLiteral("Zadanie zostało przerwane."))) << w.bledy.toStdString();
    EXPECT_TRUE((wyjscie + w.wyjscie).endsWith(QStringLiteral("\n\n") + TEKST_PRZERWANO + QLatin1Char('\n')))
        << (wyjscie + w.wyjscie).toStdString();
    archiwumNietkniete();
}

// Three processes appending many history records each at the same time (every program of their lists is
// skipped at once, so the records come fast): none is lost, none is torn, no blank line.
TEST_F(ZadaniaWJednymArchiwumTest, ProcesyNarazNieGubiaWpisowHistorii)
{
    constexpr int PROGRAMOW = 100;
    for (const QString& narzedzie : narzedzia) {
        QStringList programy;
        for (int i = 0; i < PROGRAMOW; ++i)
            programy << katalog.sciezka() + QStringLiteral("/brak/%1/konfig.ini").arg(i);
        ustawienia(narzedzie, programy);
    }
    for (const Wynik& w : uruchomNaraz({narzedzia[0], narzedzia[1], narzedzia[0]}))
        EXPECT_EQ(w.kod, 1) << w.bledy.left(2000).toStdString();

    int pominiete = -1;
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum, &pominiete);
    EXPECT_EQ(historia.size(), 3 * PROGRAMOW);
    EXPECT_EQ(pominiete, 0);
    QMap<QString, int> naStempel;
    for (const WpisHistorii& w : historia)
        ++naStempel[w.stempel];
    EXPECT_EQ(naStempel.values(), (QList<int>{PROGRAMOW, PROGRAMOW, PROGRAMOW}));
    const QByteArray tresc = CzytajPlik(archiwum + QLatin1Char('/') + PLIK_HISTORII);
    EXPECT_EQ(tresc.count("\r\n"), 3 * PROGRAMOW + 1);
    EXPECT_FALSE(tresc.contains("\r\n\r\n"));
    EXPECT_TRUE(tresc.startsWith(NaglowekHistorii().toUtf8() + "\r\n"));
}

// "--wyslij" takes its turn in the archive folder as a job does: while another holder keeps the folder's
// lock it waits (here not at all) and gives up with exit 3, nothing sent and the copy still waiting;
// with the folder free it goes on to the sending (which fails here: the destination is not in rclone's
// configuration).
TEST_F(ZadaniaWJednymArchiwumTest, WyslijCzekaNaKatalogArchiwumJakZadanie)
{
    ZAPASNIK_POMIN_NA_WINDOWS("rclone is not available under Wine here");
    const QString rclone = katalog.sciezka() + QStringLiteral("/rclone.conf");
    ZapiszPlik(rclone, "[inny]\ntype = local\n");
    ZapiszPlik(narzedzia.first() + QStringLiteral("/konfig.ini"),
               TekstIni(QStringLiteral("[Lokalizacja]\r\nArchiwum=") + QDir::toNativeSeparators(archiwum) +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n[Dodatkowe]\r\nKopiaZdalna=nas:kopie\r\n"
                                       "KonfiguracjaRclone=") +
                        rclone + QStringLiteral("\r\n")));
    // One whole copy waits to be sent.
    WpisHistorii w;
    w.stempel = QStringLiteral("2024.03.05_07.30.00");
    w.kod = QStringLiteral("KL");
    w.konfiguracja = katalog.sciezka() + QStringLiteral("/Klon/konfig.ini");
    w.baza = WynikKroku::Wykonano;
    w.rozmiarKopii = 5;
    ZapiszPlik(archiwum + QStringLiteral("/2024.03.05_07.30.00/KL/baza.GDK"), "kopia");
    DopiszDoHistorii(archiwum, w);
    const QString znacznik = PlikZnacznikaWyslania(archiwum, w.stempel, w.kod);

    {
        platforma::BlokadaKatalogu blokada{archiwum.toStdString()};
        ASSERT_EQ(blokada.sprobuj(), platforma::WynikBlokady::Wzieta);
        const WynikNarzedzia zajete = UruchomNarzedzie(
            narzedzia.first(), katalog.sciezka(), {QStringLiteral("--wyslij"), QStringLiteral("--czekaj"), QStringLiteral("0")});
        EXPECT_EQ(zajete.kod, 3) << zajete.wyjscie.toStdString() << zajete.bledy.toStdString();
        EXPECT_TRUE(zajete.wyjscie.contains(TEKST_CZEKAM_NA_ARCHIWUM + QDir::toNativeSeparators(archiwum)))
            << zajete.wyjscie.toStdString();
        EXPECT_TRUE(zajete.bledy.contains(QStringLiteral("Kopii nie wysłano: inne zadanie archiwizacji w katalogu ")))
            << zajete.bledy.toStdString();
        // The sending never started.
        EXPECT_FALSE(zajete.wyjscie.contains(QStringLiteral("Wysyłanie kopii do drugiego miejsca")))
            << zajete.wyjscie.toStdString();
        EXPECT_FALSE(QFileInfo::exists(znacznik));
    }

    const WynikNarzedzia wolne = UruchomNarzedzie(
        narzedzia.first(), katalog.sciezka(), {QStringLiteral("--wyslij"), QStringLiteral("--czekaj"), QStringLiteral("0")});
    EXPECT_EQ(wolne.kod, 1) << wolne.wyjscie.toStdString() << wolne.bledy.toStdString();
    EXPECT_TRUE(wolne.wyjscie.contains(QStringLiteral("Wysyłanie kopii do drugiego miejsca: nas:kopie")))
        << wolne.wyjscie.toStdString();
    EXPECT_TRUE(wolne.bledy.contains(QStringLiteral("Nie wysłano kopii 2024.03.05_07.30.00/KL")))
        << wolne.bledy.toStdString();
}

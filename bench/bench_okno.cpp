// The main window's responsiveness during a real archive job: "Archiwizuj teraz" over two served
// programs, one with a database of about 100 MB on the local server and a reports tree of about
// 200 MB, the other naming a server that takes the TCP connection and never answers. Prints the
// longest stretch in which the window's event loop did not run (target: at most 50 ms).
//
//   bench_okno [number of runs] [--gbak-czeka-na-serwer]
//
// The median of the longest stalls over the runs (default 3) decides PASS or FAIL; a run whose job did
// not produce its backup, its reports archive and both logs fails whatever its times. The option keeps
// the silent server silent to gbak too (see MilczacySerwer): every run then takes three minutes longer.
//
// The data is made once under the build folder (bench-dane) and reused; delete that folder to make it
// anew. Needs the local Firebird server (scripts/firebird-server.sh start). Runs on the offscreen
// platform unless DISPLAY is set.
//
// How the stall is measured: a 5 ms precise QTimer lives on the window's thread, and every time it
// fires it notes the steady clock. A timer is served only when the event loop (the application's own
// or any nested one) gets to run, the same moment input and paint events are served, so the gap between
// two consecutive firings is the time the window could not answer, to within the timer's 5 ms period.
// A 0 ms timer would measure the same but keep a core busy, which on a small machine slows gbak and the
// ZIP writer down and so hides part of what is measured. The job is started as a click starts it (the
// action triggered from a queued call), and its end is taken from the window itself: the archive
// command disabled while the job runs and enabled again afterwards, and both programs' copy folders
// holding their log. That holds whether the job runs inside the trigger or on a thread of its own.

#include "DaneLawki.h"
#include "PomiarProcesu.h"

#include "app/Aplikacja.h"
#include "connection/KlientFbclient.h"
#include "doubles/GlowneDialogiTestowe.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/PulpitTestowy.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "ui/Glowne.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace zapasnik;
using namespace zapasnik::testy;
using ZegarMonotoniczny = std::chrono::steady_clock;

namespace {

using namespace zapasnik::lawka;

constexpr double CEL_MS = 50.0; // the longest stall wanted
constexpr auto OKRES_SONDY = std::chrono::milliseconds(5);
constexpr auto ODSTEP_SPRAWDZANIA_KONCA = std::chrono::milliseconds(50);
constexpr auto NAJDLUZSZE_ZADANIE = std::chrono::minutes(10); // a job that hangs ends the run as broken
constexpr int WIERSZE_BAZY = 34000;                           // about 3 KB a row: about 100 MB
constexpr const char* WERSJA_DANYCH = "1";                    // changed when the data below changes

const QString NAZWA_BAZY = QStringLiteral("dokumenty.fdb");

double Ms(ZegarMonotoniczny::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// ---------------------------------------------------------------------------------------------------
// The data, made once.

// About 200 MB in 360 files over 24 folders: 100 MB of text, 60 MB of data that does not compress
// (deflated all the same) and 40 MB of "photographs" (stored).
void UtworzRaporty(const QString& raporty)
{
    Losowe los(20240305);
    for (int i = 0; i < 200; ++i)
        ZapiszPlik(raporty + QStringLiteral("/%1/%2/raport_%3.txt").arg(2015 + i / 40).arg(i % 12 + 1).arg(i),
                   Tekst(los, 500 * 1024));
    for (int i = 0; i < 60; ++i)
        ZapiszPlik(raporty + QStringLiteral("/dane/%1/wydruk_%2.dat").arg(i / 20).arg(i),
                   DaneLosowe(los, 1024 * 1024));
    for (int i = 0; i < 100; ++i)
        ZapiszPlik(raporty + QStringLiteral("/skany/%1/skan_%2.JPG").arg(i / 25).arg(i),
                   DaneLosowe(los, 400 * 1024));
}

// Runs an isql script through the local server; false (with isql's output on standard error) on failure.
bool UruchomIsql(const QByteArray& skrypt)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
    if (!isql.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start isql-fb\n");
        return false;
    }
    isql.write(skrypt);
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30 * 60 * 1000)) {
        std::fprintf(stderr, "isql-fb did not finish\n");
        return false;
    }
    const QByteArray wyjscie = isql.readAll();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 ||
        wyjscie.contains("Statement failed") || wyjscie.contains("SQLSTATE")) {
        std::fprintf(stderr, "isql-fb failed:\n%s\n", wyjscie.constData());
        return false;
    }
    return true;
}

// Documents of about 3 KB each (a text of 2000 characters that the record compression cannot shorten).
bool UtworzBazeDokumentow(const QString& sciezka)
{
    const QByteArray skrypt =
        QStringLiteral(
            "CREATE DATABASE 'localhost:%1' USER 'SYSDBA' PASSWORD '%2' DEFAULT CHARACTER SET UTF8;\n"
            "CREATE TABLE DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, NUMER VARCHAR(40), "
            "TRESC VARCHAR(2000));\n"
            "COMMIT;\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %3) DO BEGIN "
            "INSERT INTO DOKUMENTY VALUES (:I, 'FV/' || :I || '/zażółć', "
            "RPAD('', 2000, UUID_TO_CHAR(GEN_UUID()))); I = I + 1; END END^\n"
            "SET TERM ;^\n"
            "COMMIT;\n")
            .arg(sciezka, HASLO_SERWERA)
            .arg(WIERSZE_BAZY)
            .toUtf8();
    return UruchomIsql(skrypt);
}

struct Dane
{
    QString katalog;          // bench-dane
    QString konfigLipy;       // the program on the local server, with the reports
    QString konfigMilczacego; // the program whose server never answers
};

// Makes (or finds made) the data under `katalog`; the silent program's konfig.ini names `port`.
std::optional<Dane> PrzygotujDane(const QString& katalog, quint16 port)
{
    Dane d;
    d.katalog = katalog;
    const QString lipa = katalog + QStringLiteral("/Lipa Biuro");
    const QString bazy = katalog + QStringLiteral("/bazy");
    const QString znacznik = katalog + QStringLiteral("/.gotowe");
    d.konfigLipy = lipa + QStringLiteral("/konfig.ini");

    if (!QFileInfo::exists(znacznik) || CzytajPlik(znacznik) != WERSJA_DANYCH) {
        std::printf("Making the data in %s (once; about 300 MB) ...\n", qPrintable(katalog));
        std::fflush(stdout);
        QDir(lipa).removeRecursively();
        QDir(bazy).removeRecursively();
        // The server runs as its own user: it must be able to enter the folder and create the file in it.
        if (!QDir().mkpath(bazy) || !QFile::setPermissions(bazy, QFileDevice::Permissions(0x7777)) ||
            !QFile::setPermissions(katalog, QFileDevice::Permissions(0x7755))) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(bazy));
            return std::nullopt;
        }
        const auto start = ZegarMonotoniczny::now();
        if (!UtworzBazeDokumentow(bazy + QLatin1Char('/') + NAZWA_BAZY))
            return std::nullopt;
        std::printf("  database: %.1f s\n", Ms(ZegarMonotoniczny::now() - start) / 1000);
        UtworzKonfigProgramu(lipa, QStringLiteral("Lipa"), QStringLiteral("localhost"), bazy, NAZWA_BAZY);
        ZapiszPlik(lipa + QStringLiteral("/lipa.exe"), QByteArray(300 * 1024, 'e'));
        ZapiszPlik(lipa + QStringLiteral("/ustawienia.ini"), "[Lipa]\r\nFirma=Biuro\r\n");
        UtworzRaporty(lipa + QStringLiteral("/raporty"));
        ZapiszPlik(znacznik, WERSJA_DANYCH);
    }
    std::printf("database %.1f MB, reports %.1f MB\n",
                double(QFileInfo(bazy + QLatin1Char('/') + NAZWA_BAZY).size()) / 1e6,
                double(RozmiarDrzewa(lipa + QStringLiteral("/raporty"))) / 1e6);

    // The silent program is written at every start: its server's port is this process's.
    const QString klon = katalog + QStringLiteral("/Klon Biuro");
    d.konfigMilczacego =
        UtworzKonfigProgramu(klon, QStringLiteral("Klon"), QStringLiteral("127.0.0.1/%1").arg(port), bazy,
                             QStringLiteral("klon.fdb"));
    ZapiszPlik(klon + QStringLiteral("/raporty/zestawienie.txt"), "zestawienie\r\n");
    ZapiszPlik(klon + QStringLiteral("/klon.exe"), QByteArray(1000, 'k'));
    return d;
}

// ---------------------------------------------------------------------------------------------------
// A Firebird "server" that takes the TCP connection and never answers: the connection check before the
// job waits for its time-out on it. It listens on a thread of its own, so that it takes connections
// whatever the window's thread is doing.
//
// The first connection of each run (the check's) is held silent. Later ones (gbak's, in the job) are
// closed at once unless `zawszeMilczy`: gbak would otherwise wait out the client's 180 s connect
// time-out in its own process, which tells nothing about the window and makes every run three minutes
// longer. A server that went away between the check and the backup is as real a case.
class MilczacySerwer
{
public:
    explicit MilczacySerwer(bool zawszeMilczy) : m_zawszeMilczy(zawszeMilczy)
    {
        std::promise<quint16> obietnica;
        auto port = obietnica.get_future();
        m_watek = std::thread([this, o = std::move(obietnica)]() mutable { dzialaj(o); });
        m_port = port.get();
    }
    ~MilczacySerwer()
    {
        m_koniec = true;
        m_watek.join();
    }

    quint16 port() const { return m_port; } // 0: it could not listen
    void nowyPrzebieg() { ++m_przebieg; }
    int przyjete() const { return m_przyjete; }

private:
    void dzialaj(std::promise<quint16>& obietnica)
    {
        QTcpServer serwer;
        if (!serwer.listen(QHostAddress::LocalHost, 0)) {
            obietnica.set_value(0);
            return;
        }
        obietnica.set_value(serwer.serverPort());
        std::vector<std::unique_ptr<QTcpSocket>> trzymane;
        int przebieg = m_przebieg;
        while (!m_koniec) {
            if (!serwer.waitForNewConnection(100))
                continue;
            while (QTcpSocket* gniazdo = serwer.nextPendingConnection()) {
                ++m_przyjete;
                if (przebieg != m_przebieg) {
                    trzymane.clear();
                    przebieg = m_przebieg;
                }
                if (m_zawszeMilczy || trzymane.empty()) {
                    trzymane.emplace_back(gniazdo);
                } else {
                    gniazdo->abort();
                    delete gniazdo;
                }
            }
        }
    }

    const bool m_zawszeMilczy;
    quint16 m_port = 0;
    std::atomic<bool> m_koniec{false};
    std::atomic<int> m_przebieg{0};
    std::atomic<int> m_przyjete{0};
    std::thread m_watek;
};

// ---------------------------------------------------------------------------------------------------
// One run: a fresh tool folder and archive folder, the window over them, the job, the measurement.

struct Przerwa
{
    double odS = 0; // seconds from the click
    double ms = 0;
};

// A second probe on a thread of its own, outside the window: it notes when the whole process (or the
// virtual machine under it) did not run. A stall of the window's loop that this probe shared at the
// same moment is the machine's, not the window's.
class SondaMaszyny
{
public:
    using Odcinek = std::pair<ZegarMonotoniczny::time_point, ZegarMonotoniczny::time_point>;

    void start()
    {
        m_dziala = true;
        m_watek = std::thread([this] {
            auto poprzedni = ZegarMonotoniczny::now();
            while (m_dziala) {
                std::this_thread::sleep_for(OKRES_SONDY);
                const auto teraz = ZegarMonotoniczny::now();
                if (teraz - poprzedni > 2 * OKRES_SONDY) {
                    const std::lock_guard<std::mutex> blokada(m_blokada);
                    m_przerwy.emplace_back(poprzedni + OKRES_SONDY, teraz);
                }
                poprzedni = teraz;
            }
        });
    }
    std::vector<Odcinek> stop()
    {
        m_dziala = false;
        if (m_watek.joinable())
            m_watek.join();
        const std::lock_guard<std::mutex> blokada(m_blokada);
        return m_przerwy;
    }

private:
    std::atomic<bool> m_dziala{false};
    std::thread m_watek;
    std::mutex m_blokada;
    std::vector<Odcinek> m_przerwy;
};

// The part of the window's stall [od, do] in which the machine probe did not run either.
double CzescWspolna(const SondaMaszyny::Odcinek& przerwa, const std::vector<SondaMaszyny::Odcinek>& maszyny)
{
    ZegarMonotoniczny::duration wspolna{0};
    for (const auto& [od, doK] : maszyny) {
        const auto a = std::max(od, przerwa.first);
        const auto b = std::min(doK, przerwa.second);
        if (b > a)
            wspolna += b - a;
    }
    return Ms(wspolna);
}

struct WynikPrzebiegu
{
    double najdluzszaMs = 0;
    double najdluzszaWlasnaMs = 0; // the longest stall less what the machine probe shared of it
    double p99Ms = 0;
    double zadanieS = 0;
    std::size_t pomiarow = 0;
    std::vector<Przerwa> najdluzsze; // the longest few over the target
    int polaczeniaMilczacego = 0;    // connections the silent server took
    bool zakonczone = false;         // the window showed the job's end
    bool zadanieDziala = false;
    QStringList uwagi; // what was wrong with the job's result
    QStringList komunikaty;
};

QStringList PlikiWDrzewie(const QString& katalog, const QString& wzor)
{
    QStringList wynik;
    QDirIterator it(katalog, {wzor}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        wynik << it.next();
    return wynik;
}

void SprawdzWynikZadania(const QString& archiwum, WynikPrzebiegu& w)
{
    const QStringList logi = PlikiWDrzewie(archiwum, QStringLiteral("log_archiwum.txt"));
    if (logi.size() != 2)
        w.uwagi << QStringLiteral("%1 copy-folder logs instead of 2").arg(logi.size());
    const QStringList kopie = PlikiWDrzewie(archiwum, QStringLiteral("*.GDK"));
    if (kopie.size() != 1 || QFileInfo(kopie.value(0)).size() <= 0 ||
        QFileInfo(kopie.value(0)).fileName() != QStringLiteral("dokumenty.GDK"))
        w.uwagi
            << QStringLiteral("no non-empty dokumenty.GDK (found: %1)").arg(kopie.join(QStringLiteral(", ")));
    const QString raportyLipy = QFileInfo(kopie.value(0)).dir().filePath(QStringLiteral("raporty.zip"));
    if (kopie.isEmpty() || QFileInfo(raportyLipy).size() <= 0)
        w.uwagi << QStringLiteral("no non-empty raporty.zip beside the database backup");
    w.zadanieDziala = w.zakonczone && w.uwagi.isEmpty();
}

WynikPrzebiegu Przebieg(const Dane& d, MilczacySerwer& milczacy)
{
    WynikPrzebiegu w;
    milczacy.nowyPrzebieg();
    const int przyjetePrzed = milczacy.przyjete();
    const QString archiwum = d.katalog + QStringLiteral("/kopie");
    QDir(archiwum).removeRecursively();
    QDir().mkpath(archiwum);

    QTemporaryDir narzedzia(d.katalog + QStringLiteral("/narzedzie-XXXXXX"));
    QTemporaryDir konfiguracja(d.katalog + QStringLiteral("/konfiguracja-XXXXXX"));
    if (!narzedzia.isValid() || !konfiguracja.isValid() || !UtworzKatalogNarzedzia(narzedzia.path())) {
        w.uwagi << QStringLiteral("cannot make the tool's folder with gbak");
        return w;
    }
    // The start-with-the-system entry (written with the settings) goes to a home of the run's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfiguracja.path()));
    ZapiszPlik(
        narzedzia.filePath(QStringLiteral("konfig.ini")),
        "[Opcje]\nBaza=T\nRaporty=T\nPliki=T\nAutoStart=N\nPokazujWiadomosci=T\n[Lokalizacja]\nArchiwum=" +
            QFile::encodeName(archiwum) +
            "\nCzy_Usuwac=N\nIle_Dni_Usuwac=7\nMinimalizuj=N\n[Parametry]\nAutomat=N\n[LISTA]\nPROGRAM0=" +
            QFile::encodeName(d.konfigLipy) + "\nPROGRAM1=" + QFile::encodeName(d.konfigMilczacego) + "\n");

    // Message boxes are answered at once (a real one would stop the job until someone clicks), and
    // recorded; everything else is the real thing: the clock, gbak's runner, the Firebird client.
    KomunikatyTestowe komunikaty;
    GlowneDialogiTestowe dialogi;
    const ZegarSystemowy zegar;
    SystemowyUruchamiacz uruchamiacz;
    KlientFbclient klient;
    const PulpitTestowy pulpit; // no link opens
    TFGlowne okno({.katalogNarzedzia = narzedzia.path(),
                   .sciezkaProgramu = ProgramWKatalogu(narzedzia.path()),
                   .komunikaty = komunikaty,
                   .dialogi = dialogi,
                   .zegar = zegar,
                   .uruchamiacz = uruchamiacz,
                   .klientFirebird = klient,
                   .pulpit = pulpit,
                   .timer = false, // no schedule: nothing but the job runs
                   .trayDostepny = true});
    okno.FormCreate();
    okno.show();
    QAction* archiwizuj = okno.findChild<QAction*>(QStringLiteral("aArchiwizuj"));
    if (!archiwizuj || okno.lista().liczba() != 2) {
        w.uwagi << QStringLiteral("the window has no archive command or does not list both programs");
        return w;
    }

    std::vector<double> przerwy;
    std::vector<Przerwa> dlugie; // the gaps over the target, with where they began
    przerwy.reserve(1 << 16);
    std::optional<ZegarMonotoniczny::time_point> poprzedni;
    ZegarMonotoniczny::time_point start{};
    ZegarMonotoniczny::time_point ostatnieSprawdzenie{};
    bool wystartowalo = false;
    bool widzianoWylaczone = false;
    QEventLoop petla;
    QTimer sonda;
    sonda.setTimerType(Qt::PreciseTimer);
    sonda.setInterval(OKRES_SONDY);
    std::vector<SondaMaszyny::Odcinek> dlugieOdcinki;
    SondaMaszyny maszyna;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const auto teraz = ZegarMonotoniczny::now();
        if (poprzedni && wystartowalo) {
            const double ms = Ms(teraz - *poprzedni);
            przerwy.push_back(ms);
            if (teraz - *poprzedni > 2 * OKRES_SONDY)
                dlugieOdcinki.emplace_back(*poprzedni + OKRES_SONDY, teraz);
            if (ms > CEL_MS)
                dlugie.push_back({std::max(0.0, Ms(*poprzedni - start) / 1000), ms});
        }
        poprzedni = teraz;
        if (!wystartowalo)
            return;
        if (!okno.archiwizujDostepne())
            widzianoWylaczone = true;
        if (teraz - ostatnieSprawdzenie < ODSTEP_SPRAWDZANIA_KONCA)
            return;
        ostatnieSprawdzenie = teraz;
        // The job's end as the window knows it; the files are checked after the measurement, so the
        // probe itself does no file-system work while the job writes hundreds of megabytes.
        const bool koniec = widzianoWylaczone && okno.archiwizujDostepne() && !okno.zadanieTrwa();
        if (koniec || teraz - start > NAJDLUZSZE_ZADANIE) {
            w.zakonczone = koniec;
            w.zadanieS = Ms(teraz - start) / 1000;
            sonda.stop();
            petla.quit();
        }
    });

    // The window settles (shown, painted), then the probe starts and the click is queued behind it.
    QTimer::singleShot(300, &okno, [&] {
        sonda.start();
        QTimer::singleShot(20, archiwizuj, [&] {
            maszyna.start();
            start = ZegarMonotoniczny::now();
            wystartowalo = true;
            archiwizuj->trigger();
        });
    });
    petla.exec();
    const std::vector<SondaMaszyny::Odcinek> przerwyMaszyny = maszyna.stop();
    for (const auto& odcinek : dlugieOdcinki) {
        const double wlasna =
            Ms(odcinek.second - odcinek.first) + Ms(OKRES_SONDY) - CzescWspolna(odcinek, przerwyMaszyny);
        w.najdluzszaWlasnaMs = std::max(w.najdluzszaWlasnaMs, wlasna);
    }

    w.pomiarow = przerwy.size();
    std::sort(dlugie.begin(), dlugie.end(), [](const Przerwa& a, const Przerwa& b) { return a.ms > b.ms; });
    dlugie.resize(std::min<std::size_t>(dlugie.size(), 5));
    w.najdluzsze = dlugie;
    if (!przerwy.empty()) {
        std::sort(przerwy.begin(), przerwy.end());
        w.najdluzszaMs = przerwy.back();
        const auto indeks = std::size_t(std::ceil(0.99 * double(przerwy.size()))) - 1;
        w.p99Ms = przerwy[std::min(indeks, przerwy.size() - 1)];
    }
    for (const auto& k : komunikaty.pokazane)
        w.komunikaty << k.tekst.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
    if (!w.zakonczone)
        w.uwagi << QStringLiteral("the window did not show the job's end");
    SprawdzWynikZadania(archiwum, w);
    w.polaczeniaMilczacego = milczacy.przyjete() - przyjetePrzed;
    okno.hide();
    QDir(archiwum).removeRecursively(); // about 300 MB a run
    return w;
}

// The same probe with no job at all, for as long: the stalls the machine itself causes (other
// processes, the virtual machine's scheduler). A job's figure means something only beside this one.
double NajdluzszaPrzerwaBezZadania(std::chrono::milliseconds jakDlugo)
{
    double najdluzsza = 0;
    std::optional<ZegarMonotoniczny::time_point> poprzedni;
    const auto start = ZegarMonotoniczny::now();
    QEventLoop petla;
    QTimer sonda;
    sonda.setTimerType(Qt::PreciseTimer);
    sonda.setInterval(OKRES_SONDY);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const auto teraz = ZegarMonotoniczny::now();
        if (poprzedni)
            najdluzsza = std::max(najdluzsza, Ms(teraz - *poprzedni));
        poprzedni = teraz;
        if (teraz - start > jakDlugo)
            petla.quit();
    });
    sonda.start();
    petla.exec();
    return najdluzsza;
}

} // namespace

int main(int argc, char** argv)
{
    int przebiegi = 3;
    bool zawszeMilczy = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--gbak-czeka-na-serwer") {
            zawszeMilczy = true;
        } else if (const int n = std::atoi(argv[i]); n > 0) {
            przebiegi = n;
        } else {
            std::fprintf(stderr, "usage: bench_okno [number of runs] [--gbak-czeka-na-serwer]\n");
            return 2;
        }
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UstawFormatyProcesu();
    QApplication aplikacja(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    if (QString(ZAPASNIK_GBAK).isEmpty()) {
        std::fprintf(stderr, "gbak not found\n");
        return 2;
    }
    if (!SerwerFirebirdDziala()) {
        std::fprintf(stderr, "the local Firebird server does not answer: scripts/firebird-server.sh start\n");
        return 2;
    }
    MilczacySerwer milczacy(zawszeMilczy);
    if (milczacy.port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 2;
    }
    const auto dane = PrzygotujDane(QStringLiteral(ZAPASNIK_DANE_BENCH), milczacy.port());
    if (!dane)
        return 2;
    std::printf("silent server: 127.0.0.1/%u (%s)\n", unsigned(milczacy.port()),
                zawszeMilczy ? "silent to every connection"
                             : "silent to the check, closes gbak's connection");

    std::vector<double> najdluzsze;
    std::vector<double> wlasne;
    std::vector<double> tlo;
    bool wszystkieDzialaja = true;
    for (int i = 1; i <= przebiegi; ++i) {
        const WynikPrzebiegu w = Przebieg(*dane, milczacy);
        std::printf("run %d: longest stall %.1f ms, 99th percentile %.1f ms, job %.1f s, %zu gaps; job %s\n",
                    i, w.najdluzszaMs, w.p99Ms, w.zadanieS, w.pomiarow,
                    w.zadanieDziala ? "worked (dokumenty.GDK and raporty.zip made, both logs written)"
                                    : "BROKEN");
        std::printf("  the silent server took %d connection(s)\n", w.polaczeniaMilczacego);
        for (const Przerwa& p : w.najdluzsze)
            std::printf("  stall of %.1f ms from %.2f s after the click\n", p.ms, p.odS);
        for (const QString& u : w.uwagi)
            std::printf("  problem: %s\n", qPrintable(u));
        for (const QString& k : w.komunikaty)
            std::printf("  message box: %s\n", qPrintable(k));
        std::fflush(stdout);
        const double bezZadania =
            NajdluzszaPrzerwaBezZadania(std::chrono::milliseconds(qint64(std::min(w.zadanieS, 20.0) * 1000)));
        std::printf("  the same probe with no job, as long: longest stall %.1f ms\n", bezZadania);
        std::fflush(stdout);
        tlo.push_back(bezZadania);
        std::printf("  the longest stall less what a probe outside the window shared of it: %.1f ms\n",
                    w.najdluzszaWlasnaMs);
        wlasne.push_back(w.najdluzszaWlasnaMs);
        najdluzsze.push_back(w.najdluzszaMs);
        wszystkieDzialaja = wszystkieDzialaja && w.zadanieDziala;
    }

    std::printf("median of the longest stalls with no job (the machine's own): %.1f ms\n", Mediana(tlo));
    std::printf("median of the longest stalls less what the outside probe shared: %.1f ms (%s the target)\n",
                Mediana(wlasne), Mediana(wlasne) <= CEL_MS ? "within" : "over");
    const double mediana = Mediana(najdluzsze);
    const bool wCelu = mediana <= CEL_MS;
    std::printf("median of the longest stalls over %d runs: %.1f ms (target at most %.0f ms): %s\n",
                przebiegi, mediana, CEL_MS,
                wszystkieDzialaja ? (wCelu ? "PASS" : "FAIL") : "FAIL (the job did not work)");
    return wszystkieDzialaja && wCelu ? 0 : 1;
}

// What the job's progress costs the job: a real archive job (the backup of a database of about 40 MB on
// the local server, written by the server as the tool asks it, beside the ZIP archives of about 80 MB of
// reports and the program's files) run with a view that takes every progress report as the window does
// and with one that takes none, alternately, and the medians of their wall times side by side.
//
//   bench_postep [number of runs of each]   (default 5, after one warm-up of each)
//
// The view that takes the progress does what the main window does with it, and more often: every
// report (the window hears of a step's growing bytes at most every 250 ms) is handed to the thread of a
// running Qt event loop, where its text is made and set on a label and on a tray-like tooltip text.
// The other view keeps the base class's empty progress call: the job computes its progress all the
// same (the sizes it watches are what it needs to end a gbak that hangs), so the difference is what
// the relay to a window adds. A run whose job reports a failure fails the benchmark whatever its
// times.
//
// The data is made once under the build folder (bench-postep) and reused; delete that folder to make
// it anew. Needs the local Firebird server (scripts/firebird-server.sh start). Runs on the offscreen
// platform unless DISPLAY is set.

#include "DaneLawki.h"

#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "core/Zegar.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "engine/StanNaPasku.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace zapasnik;
using namespace zapasnik::testy;
using namespace zapasnik::lawka;
using ZegarMonotoniczny = std::chrono::steady_clock;

namespace {

constexpr int WIERSZE_BAZY = 13000;        // about 3 KB a row: about 40 MB
constexpr const char* WERSJA_DANYCH = "1"; // changed when the data below changes

struct Dane
{
    QString katalogNarzedzia;
    QString konfig;
};

// Makes (or finds made) the served program, its database and its reports under `katalog`.
bool PrzygotujDane(const QString& katalog, Dane& d)
{
    d.katalogNarzedzia = katalog + QStringLiteral("/Zapasnik");
    const QString program = katalog + QStringLiteral("/Lipa Biuro");
    const QString bazy = katalog + QStringLiteral("/bazy");
    const QString znacznik = katalog + QStringLiteral("/.gotowe");
    d.konfig = program + QStringLiteral("/konfig.ini");
    if (QFileInfo::exists(znacznik) && CzytajPlik(znacznik) == WERSJA_DANYCH)
        return true;

    std::printf("Making the data in %s (once; about 120 MB) ...\n", qPrintable(katalog));
    std::fflush(stdout);
    QDir(katalog).removeRecursively();
    // The server runs as its own user: it must be able to enter the folders and create the file.
    if (!QDir().mkpath(bazy) || !QFile::setPermissions(bazy, QFileDevice::Permissions(0x7777)) ||
        !QFile::setPermissions(katalog, QFileDevice::Permissions(0x7755)))
        return false;
    try {
        UtworzBaze(bazy + QStringLiteral("/lipa.fdb"),
                   QStringLiteral("CREATE TABLE DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, "
                                  "TRESC VARCHAR(2000));\nCOMMIT;\nSET TERM ^;\n"
                                  "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                  "INSERT INTO DOKUMENTY VALUES (:I, RPAD('', 2000, "
                                  "UUID_TO_CHAR(GEN_UUID()))); I = I + 1; END END^\nSET TERM ;^\n")
                       .arg(WIERSZE_BAZY));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    UtworzKonfigProgramu(program, QStringLiteral("Lipa"), QStringLiteral("localhost"), bazy,
                         QStringLiteral("lipa.fdb"));
    ZapiszPlik(program + QStringLiteral("/lipa.exe"), QByteArray(300 * 1024, 'e'));
    Losowe los(20240305);
    for (int i = 0; i < 100; ++i)
        ZapiszPlik(program + QStringLiteral("/raporty/%1/raport_%2.txt").arg(2015 + i / 20).arg(i),
                   Tekst(los, 500 * 1024));
    for (int i = 0; i < 30; ++i)
        ZapiszPlik(program + QStringLiteral("/raporty/dane/wydruk_%1.dat").arg(i),
                   DaneLosowe(los, 1024 * 1024));
    if (!UtworzKatalogNarzedzia(d.katalogNarzedzia))
        return false;
    ZapiszPlik(znacznik, WERSJA_DANYCH);
    return true;
}

// The job's view without its progress: the base class's empty progress call.
class WidokBezPostepu : public WidokZadania
{
public:
    void pokazPostep(const QString&) override {}
    void ukryjPostep() override {}
    void ustawArchiwizujDostepne(bool) override {}
    bool archiwizujDostepne() const override { return false; }
};

// The job's view as the window takes its progress: each report handed to the event loop's thread and
// shown there as the status bar's label and the tray's tooltip text.
class WidokZPostepem final : public WidokBezPostepu
{
public:
    explicit WidokZPostepem(QLabel& etykieta) : m_etykieta(etykieta) {}
    void pokazPrzebieg(const PostepZadania& postep) override
    {
        ++m_raporty;
        QMetaObject::invokeMethod(
            &m_etykieta,
            [this, postep] {
                const QString tekst = TekstPostepu(postep);
                m_etykieta.setText(tekst);
                m_etykieta.setVisible(true);
                m_podpowiedz = QStringLiteral("Zapasnik\n") + tekst;
                ++m_pokazane;
            },
            Qt::QueuedConnection);
    }
    int raporty() const { return m_raporty; }
    int pokazane() const { return m_pokazane; }

private:
    QLabel& m_etykieta;
    QString m_podpowiedz;
    std::atomic<int> m_raporty{0};
    int m_pokazane = 0;
};

struct Przebieg
{
    double sekundy = 0;
    bool udany = false;
    int raporty = 0;  // progress reports the job gave the view
    int pokazane = 0; // of them, shown on the event loop's thread
};

// One job over the program into a new archive folder, on a worker thread while this thread's event
// loop runs (as the window's does).
Przebieg Zadanie(const QString& katalog, const Dane& d, bool zPostepem)
{
    const QString archiwum = katalog + QStringLiteral("/Kopie");
    QDir(archiwum).removeRecursively();

    ZegarSystemowy zegar;
    SystemowyUruchamiacz uruchamiacz;
    ZipLibzip zip;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    KrokiPrzedZadaniemTestowe kroki;
    StanZadan stan;
    Formaty formaty;
    const SystemoweTworzenieBlokadyArchiwum blokadaArchiwum;
    ListaProgramow lista;
    lista.dodaj(QStringLiteral("Lipa"), d.konfig);
    WejscieArchiwizacji wejscie;
    wejscie.archiwum = archiwum;
    wejscie.usuwacKopie = false;
    QLabel etykieta;
    WidokBezPostepu bezPostepu;
    WidokZPostepem zPostepemWidok(etykieta);
    WidokZadania& widok = zPostepem ? static_cast<WidokZadania&>(zPostepemWidok) : bezPostepu;

    Archiwizacja::Zaleznosci z{zegar, uruchamiacz, zip,     komunikaty,      dziennik,          widok,
                               kroki, stan,        formaty, blokadaArchiwum, d.katalogNarzedzia};
    z.kopiaPrzezSerwer = true;
    z.zipObokBazy = true;
    Archiwizacja archiwizacja(z);

    Przebieg p;
    QEventLoop petla;
    std::atomic<bool> koniec{false};
    WynikArchiwizacji wynik;
    const auto start = ZegarMonotoniczny::now();
    std::thread watek([&] {
        wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
        koniec = true;
        QMetaObject::invokeMethod(
            &petla, [&petla] { petla.quit(); }, Qt::QueuedConnection);
    });
    if (!koniec)
        petla.exec();
    watek.join();
    p.sekundy = std::chrono::duration<double>(ZegarMonotoniczny::now() - start).count();
    QCoreApplication::processEvents(); // the reports still queued
    p.udany = wynik.uruchomiono && wynik.bezBledow;
    if (!p.udany)
        std::fprintf(stderr, "the job failed: %s\n", qPrintable(wynik.bledy.join(QLatin1Char('\n'))));
    p.raporty = zPostepemWidok.raporty();
    p.pokazane = zPostepemWidok.pokazane();
    QDir(archiwum).removeRecursively();
    return p;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int przebiegi = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikacja(argc, argv);
    if (!SerwerFirebirdDziala()) {
        std::fprintf(stderr, "the local Firebird server does not answer: scripts/firebird-server.sh start\n");
        return 2;
    }
    const QString katalog = QStringLiteral(ZAPASNIK_DANE_BENCH);
    Dane d;
    if (!PrzygotujDane(katalog, d)) {
        std::fprintf(stderr, "cannot make the data in %s\n", qPrintable(katalog));
        return 2;
    }

    bool wszystkieUdane = Zadanie(katalog, d, false).udany && Zadanie(katalog, d, true).udany; // warm-up
    std::vector<double> bez, z;
    std::vector<double> raporty;
    for (int i = 0; i < przebiegi; ++i) {
        // Alternately, each first in turn, so that a slow moment of the machine falls on both.
        for (const bool zPostepem : {i % 2 == 0, i % 2 != 0}) {
            const Przebieg p = Zadanie(katalog, d, zPostepem);
            wszystkieUdane = wszystkieUdane && p.udany;
            std::printf("run %d, progress %s: %.2f s", i + 1, zPostepem ? "on " : "off", p.sekundy);
            if (zPostepem) {
                std::printf(" (%d reports, %d shown)", p.raporty, p.pokazane);
                raporty.push_back(p.raporty);
                z.push_back(p.sekundy);
            } else {
                bez.push_back(p.sekundy);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    const double mBez = Mediana(bez), mZ = Mediana(z);
    std::printf("\nmedians of %d runs each:\n", przebiegi);
    std::printf("  progress off: %.2f s\n", mBez);
    std::printf("  progress on:  %.2f s (%.0f reports)\n", mZ, Mediana(raporty));
    std::printf("  on / off:     %.3f\n", mZ / mBez);
    if (!wszystkieUdane) {
        std::printf("FAIL: a job failed\n");
        return 1;
    }
    return 0;
}

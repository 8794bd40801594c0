// The reports archive of a large served program: our ZIP writer against Info-ZIP's zip on the same
// tree, in the same run.
//
//   bench_zip [tree folder]      (default /tmp/zapasnik_bench_zip; the tree is made once, ~300 MB)
//
// Prints both wall times, their ratio (ours / zip; target at most 1.0), both archive sizes, both
// peak memories (target for ours: under 32 MiB) and the longest stretch without a call of the pump.
// Each writer runs in a process of its own, so that its peak memory is its own.

#include "DaneLawki.h"

#include "archive/ZipLibzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zapasnik;
using Zegar = std::chrono::steady_clock;

namespace {

using namespace zapasnik::lawka;

// The extensions ZipLibzip stores without compression, for zip's -n.
const char* const BEZ_KOMPRESJI =
    ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:"
    ".jar:.jpg:.jpeg:.7zp:.mp3:.wmv:.wma:.dvr-ms:.avi";

void Zapisz(const QString& sciezka, const QByteArray& dane)
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly) || f.write(dane) != dane.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sciezka));
        std::exit(2);
    }
}

void UtworzDrzewo(const QString& drzewo)
{
    const QString znacznik = drzewo + QStringLiteral("/.gotowe");
    if (QFileInfo::exists(znacznik))
        return;
    std::printf("Making the tree in %s ...\n", qPrintable(drzewo));
    std::fflush(stdout);
    QDir(drzewo + QStringLiteral("/raporty")).removeRecursively();
    const QString raporty = drzewo + QStringLiteral("/raporty/");
    Losowe los(20240305);
    for (int i = 0; i < 200; ++i) // 100 MB of text
        Zapisz(raporty + QStringLiteral("tekst/%1/raport_%2.txt").arg(i / 50).arg(i), Tekst(los, 500 * 1024));
    for (int i = 0; i < 20; ++i) // 100 MB of data that does not compress
        Zapisz(raporty + QStringLiteral("dane/dane_%1.dat").arg(i), DaneLosowe(los, 5 * 1024 * 1024));
    for (int i = 0; i < 40; ++i) // 80 MB of "photographs", stored
        Zapisz(raporty + QStringLiteral("zdjecia/zdjecie_%1.jpg").arg(i), DaneLosowe(los, 2 * 1024 * 1024));
    for (int i = 0; i < 5000; ++i) // 20 MB in small files
        Zapisz(raporty + QStringLiteral("drobne/%1/wydruk_%2.txt").arg(i / 250).arg(i),
               Tekst(los, 1024 + qsizetype(los.nastepna() % 6144)));
    Zapisz(znacznik, "");
}

// One writer, in a child process: "--nasz <tree> <archive> <results file>".
int NaszZapis(const QString& drzewo, const QString& archiwum, const QString& wyniki)
{
    auto poprzednia = Zegar::now();
    Zegar::duration najdluzsza{};
    long wywolan = 0;
    ZipLibzip pisarz([&] {
        const auto teraz = Zegar::now();
        najdluzsza = std::max(najdluzsza, teraz - poprzednia);
        poprzednia = teraz;
        ++wywolan;
    });
    const WynikZip wynik =
        pisarz.dodajDoArchiwum(archiwum, drzewo, {drzewo + QStringLiteral("/raporty/*.*")});
    najdluzsza = std::max(najdluzsza, Zegar::now() - poprzednia);
    for (const QString& problem : wynik.problemy)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(najdluzsza).count();
    Zapisz(wyniki, QByteArray::number(qlonglong(ms)) + ' ' + QByteArray::number(qlonglong(wywolan)));
    return wynik.zapisano ? 0 : 1;
}

struct Pomiar
{
    double sekundy = 0;
    double sekundyProcesora = 0; // user + system
    long pamiecKiB = 0;
    int kod = -1;
};

Pomiar Uruchom(const std::vector<std::string>& argumenty, const QString& katalogRoboczy)
{
    std::vector<char*> argv;
    for (const std::string& a : argumenty)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const QByteArray katalog = QFile::encodeName(katalogRoboczy);
    std::fflush(nullptr);
    const auto poczatek = Zegar::now();
    const pid_t dziecko = fork();
    if (dziecko == 0) {
        if (chdir(katalog.constData()) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Pomiar pomiar;
    int stan = 0;
    rusage zuzycie{};
    if (dziecko > 0 && wait4(dziecko, &stan, 0, &zuzycie) == dziecko) {
        pomiar.sekundy = std::chrono::duration<double>(Zegar::now() - poczatek).count();
        pomiar.pamiecKiB = zuzycie.ru_maxrss;
        pomiar.sekundyProcesora = double(zuzycie.ru_utime.tv_sec + zuzycie.ru_stime.tv_sec) +
                                  double(zuzycie.ru_utime.tv_usec + zuzycie.ru_stime.tv_usec) / 1e6;
        pomiar.kod = WIFEXITED(stan) ? WEXITSTATUS(stan) : -1;
    }
    return pomiar;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    const QStringList argumenty = aplikacja.arguments();
    if (argumenty.size() == 5 && argumenty[1] == QLatin1String("--nasz"))
        return NaszZapis(argumenty[2], argumenty[3], argumenty[4]);

    const QString drzewo =
        QDir(argumenty.size() > 1 ? argumenty[1] : QStringLiteral("/tmp/zapasnik_bench_zip")).absolutePath();
    UtworzDrzewo(drzewo);
    const QString wyniki = drzewo + QStringLiteral("/wyniki");
    QDir(wyniki).removeRecursively();
    QDir().mkpath(wyniki);
    const QString nasze = wyniki + QStringLiteral("/nasze.zip");
    const QString infozip = wyniki + QStringLiteral("/infozip.zip");
    const QString plikPomiaru = wyniki + QStringLiteral("/pompa.txt");

    const std::string ja = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    const Pomiar nasz =
        Uruchom({ja, "--nasz", QFile::encodeName(drzewo).toStdString(),
                 QFile::encodeName(nasze).toStdString(), QFile::encodeName(plikPomiaru).toStdString()},
                drzewo);
    const Pomiar zip = Uruchom(
        {"zip", "-r", "-6", "-q", "-n", BEZ_KOMPRESJI, QFile::encodeName(infozip).toStdString(), "raporty"},
        drzewo);

    QFile pompa(plikPomiaru);
    const QByteArray pomiarPompy = pompa.open(QIODevice::ReadOnly) ? pompa.readAll() : QByteArray("? ?");
    const QList<QByteArray> czesci = pomiarPompy.split(' ');

    std::printf("tree:                %s\n", qPrintable(drzewo));
    std::printf(
        "ZipLibzip:           %.2f s (processor %.2f s), %lld bytes, peak memory %.1f MiB (exit %d)\n",
        nasz.sekundy, nasz.sekundyProcesora, qlonglong(QFileInfo(nasze).size()), nasz.pamiecKiB / 1024.0,
        nasz.kod);
    std::printf(
        "zip -r -6 -n ...:    %.2f s (processor %.2f s), %lld bytes, peak memory %.1f MiB (exit %d)\n",
        zip.sekundy, zip.sekundyProcesora, qlonglong(QFileInfo(infozip).size()), zip.pamiecKiB / 1024.0,
        zip.kod);
    std::printf("ratio ours/zip:      %.3f wall, %.3f processor (target at most 1.0)\n",
                zip.sekundy > 0 ? nasz.sekundy / zip.sekundy : 0.0,
                zip.sekundyProcesora > 0 ? nasz.sekundyProcesora / zip.sekundyProcesora : 0.0);
    std::printf("peak memory target:  %s (under 32 MiB)\n", nasz.pamiecKiB < 32 * 1024 ? "met" : "MISSED");
    std::printf("pump:                %s calls, longest gap %s ms\n", czesci.value(1).constData(),
                czesci.value(0).constData());
    return nasz.kod == 0 && zip.kod == 0 ? 0 : 1;
}

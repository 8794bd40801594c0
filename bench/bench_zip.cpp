// The reports archive of a large served program: our ZIP writer (its workers on every core) against
// Info-ZIP's zip and 7-Zip on the same data, in the same run.
//
//   bench_zip [--duzy] [--przebiegi N] [folder]
//   bench_zip --ponownie [--przebiegi N] [folder]
//
// Without --duzy the data is a tree of ~300 MB (text, data that does not compress, photographs, 5000
// small files); with --duzy one text-like file of 2 GB. The folder defaults to /tmp/zapasnik_bench_zip
// (or /tmp/zapasnik_bench_zip_duzy); the data are made once and kept. Every writer runs N times
// (default 5), each run in a process of its own so that its peak memory is its own; the medians of
// the wall times, processor times, archive sizes and peak memories are printed, with the ratio ours /
// Info-ZIP (target at most 0.5 on two cores), our size against Info-ZIP's (target within 2%), our peak
// memory (target at most 64 MiB) and the longest stretch without a progress report.
//
// With --ponownie (the second job of the same program): each run archives the tree, archives it again
// with that archive as the earlier one (a) as it is and (b) with every tenth file changed, and runs
// Info-ZIP's zip -r -6 on the same tree; the medians and the ratios (a) / Info-ZIP (target at most 0.1)
// and (b) / Info-ZIP (target at most 0.15) are printed, with our peak memory (target at most 64 MiB).
// Its tree is made under /tmp/zapasnik_bench_zip_ponownie, and changed by the runs.

#include "DaneLawki.h"
#include "PomiarProcesu.h"

#include "archive/ZipLibzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zapasnik;
using Zegar = std::chrono::steady_clock;

namespace {

using namespace zapasnik::lawka;

// The extensions ZipLibzip stores without compression, for zip's -n.
const char* const BEZ_KOMPRESJI =
    ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:"
    ".jar:.jpg:.jpeg:.7zp:.mp3:.wmv:.wma:.dvr-ms:.avi";

void UtworzDrzewo(const QString& drzewo)
{
    const QString znacznik = drzewo + QStringLiteral("/.gotowe");
    if (QFileInfo::exists(znacznik))
        return;
    std::printf("Making the tree in %s ...\n", qPrintable(drzewo));
    std::fflush(stdout);
    QDir(drzewo + QStringLiteral("/raporty")).removeRecursively();
    Losowe los(20240305);
    // 100 MB of text, 100 MB of data that does not compress, 80 MB of photographs, 20 MB in small files
    UtworzRaporty(drzewo + QStringLiteral("/raporty"), los, {200, 50, 20, 40});
    ZapiszDane(znacznik, "");
}

// One text-like file of 2 GB, written a few MiB at a time.
void UtworzDuzyPlik(const QString& drzewo)
{
    const QString znacznik = drzewo + QStringLiteral("/.gotowe");
    if (QFileInfo::exists(znacznik))
        return;
    std::printf("Making the 2 GB file in %s ...\n", qPrintable(drzewo));
    std::fflush(stdout);
    QDir(drzewo + QStringLiteral("/raporty")).removeRecursively();
    QDir().mkpath(drzewo + QStringLiteral("/raporty"));
    QFile plik(drzewo + QStringLiteral("/raporty/ksiega_glowna.txt"));
    if (!plik.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(plik.fileName()));
        std::exit(2);
    }
    Losowe los(20240306);
    const qint64 rozmiar = qint64(2) << 30;
    for (qint64 zapisane = 0; zapisane < rozmiar;) {
        const QByteArray kawalek = Tekst(los, qsizetype(std::min<qint64>(8 << 20, rozmiar - zapisane)));
        if (plik.write(kawalek) != kawalek.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(plik.fileName()));
            std::exit(2);
        }
        zapisane += kawalek.size();
    }
    plik.close();
    ZapiszDane(znacznik, "");
}

// One writer, in a child process: "--nasz <tree> <archive> <results file> [<earlier archive>]".
int NaszZapis(const QString& drzewo, const QString& archiwum, const QString& wyniki,
              const QString& wczesniejsze = {})
{
    // The longest stretch without a progress report, and how many there were.
    class Przerwy final : public PostepZip
    {
    public:
        void zapisano(quint64) override
        {
            const auto teraz = Zegar::now();
            najdluzsza = std::max(najdluzsza, teraz - poprzednia);
            poprzednia = teraz;
            ++wywolan;
        }
        Zegar::time_point poprzednia = Zegar::now();
        Zegar::duration najdluzsza{};
        long wywolan = 0;
    } przerwy;
    ZipLibzip pisarz;
    pisarz.wskazWczesniejszeArchiwum(wczesniejsze);
    const WynikZip wynik = pisarz.dodajDoArchiwum(archiwum, drzewo, {drzewo + QStringLiteral("/raporty/*.*")},
                                                  BEZ_PRZERWANIA, przerwy);
    const Zegar::duration najdluzsza = przerwy.najdluzsza;
    const long wywolan = przerwy.wywolan;
    for (const QString& problem : wynik.problemy)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(najdluzsza).count();
    ZapiszDane(wyniki, QByteArray::number(qlonglong(ms)) + ' ' + QByteArray::number(qlonglong(wywolan)) +
                           ' ' + QByteArray::number(wynik.przejete));
    return wynik.zapisano ? 0 : 1;
}

// The medians of one writer's runs; the exit code is the worst one.
Pomiar Mediany(const std::vector<Pomiar>& pomiary)
{
    Pomiar m;
    std::vector<double> s, p, r, b;
    for (const Pomiar& x : pomiary) {
        s.push_back(x.sekundy);
        p.push_back(x.sekundyProcesora);
        r.push_back(x.pamiecMiB);
        b.push_back(x.bajty);
        m.kod = std::max(m.kod, x.kod);
    }
    m.sekundy = Mediana(s);
    m.sekundyProcesora = Mediana(p);
    m.pamiecMiB = Mediana(r);
    m.bajty = Mediana(b);
    return m;
}

void Wypisz(const char* nazwa, const Pomiar& m)
{
    std::printf("%-28s %8.2f s  processor %7.2f s  %13.0f bytes  peak %7.1f MiB  (exit %d)\n", nazwa,
                m.sekundy, m.sekundyProcesora, m.bajty, m.pamiecMiB, m.kod);
}

// A path as an argument of a command line.
std::string Argument(const QString& sciezka)
{
    return QFile::encodeName(sciezka).toStdString();
}

// One writer's run in a process of its own (in the tree's folder), with the size of the archive it
// wrote.
Pomiar Zmierz(const std::vector<std::string>& argv, const QString& drzewo, const QString& archiwum)
{
    Pomiar p = Uruchom(argv, drzewo);
    p.bajty = double(QFileInfo(archiwum).size());
    return p;
}

std::vector<std::string> InfoZip(const QString& archiwum)
{
    return {"zip", "-r", "-6", "-q", "-n", BEZ_KOMPRESJI, Argument(archiwum), "raporty"};
}

std::vector<std::string> SiedemZip(const QString& archiwum)
{
    return {"7z", "a", "-tzip", "-mx=5", "-mmt=on", "-bd", Argument(archiwum), "raporty"};
}

// Our writer in a child process of this program (NaszZapis), which leaves its report in `raport`.
std::vector<std::string> Nasz(const QString& drzewo, const QString& archiwum, const QString& raport,
                              const QString& wczesniejsze = {})
{
    std::vector<std::string> argv{Argument(QCoreApplication::applicationFilePath()), "--nasz",
                                  Argument(drzewo), Argument(archiwum), Argument(raport)};
    if (!wczesniejsze.isEmpty())
        argv.push_back(Argument(wczesniejsze));
    return argv;
}

// What our writer's child process reported.
struct RaportNaszego
{
    double najdluzszaPrzerwaMs = 0;
    long raportowPostepu = 0;
    int przejete = 0;
};

RaportNaszego CzytajRaport(const QString& raport)
{
    QFile plik(raport);
    const QList<QByteArray> czesci =
        (plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray()).split(' ');
    return {czesci.value(0).toDouble(), czesci.value(1).toLong(), czesci.value(2).toInt()};
}

int Ponownie(const QString& drzewo, int przebiegi)
{
    UtworzDrzewo(drzewo);
    const QString wyniki = drzewo + QStringLiteral("/wyniki");
    const QString pierwsze = wyniki + QStringLiteral("/pierwsze.zip");
    const QString drugie = wyniki + QStringLiteral("/drugie.zip");
    const QString infozip = wyniki + QStringLiteral("/infozip.zip");
    const QString plikPomiaru = wyniki + QStringLiteral("/pompa.txt");
    auto nasz = [&](const QString& archiwum, const QString& wczesniejsze, int& przejete) {
        const Pomiar p = Zmierz(Nasz(drzewo, archiwum, plikPomiaru, wczesniejsze), drzewo, archiwum);
        przejete = CzytajRaport(plikPomiaru).przejete;
        return p;
    };

    std::vector<Pomiar> pierwszy, bezZmian, zeZmianami, zip;
    int przejeteA = 0, przejeteB = 0, zmienione = 0;
    for (int i = 0; i < przebiegi; ++i) {
        std::printf("run %d of %d ...\n", i + 1, przebiegi);
        std::fflush(stdout);
        QDir(wyniki).removeRecursively();
        QDir().mkpath(wyniki);
        zip.push_back(Zmierz(InfoZip(infozip), drzewo, infozip));
        QFile::remove(infozip);
        int przejete = 0;
        pierwszy.push_back(nasz(pierwsze, {}, przejete));
        bezZmian.push_back(nasz(drugie, pierwsze, przejeteA));
        QFile::remove(drugie);
        zmienione = ZmienCoDziesiatyPlik(drzewo + QStringLiteral("/raporty"), i);
        zeZmianami.push_back(nasz(drugie, pierwsze, przejeteB));
    }
    const Pomiar p = Mediany(pierwszy), a = Mediany(bezZmian), b = Mediany(zeZmianami), z = Mediany(zip);
    std::printf("\ndata:                        %s (tree of ~300 MB), medians of %d runs\n",
                qPrintable(drzewo), przebiegi);
    Wypisz("ZipLibzip, first job:", p);
    Wypisz("(a) again, unchanged:", a);
    Wypisz("(b) again, 10% changed:", b);
    Wypisz("zip -r -6 -n ...:", z);
    std::printf("entries taken over:          (a) %d, (b) %d; files changed for (b): %d\n", przejeteA,
                przejeteB, zmienione);
    const double ra = z.sekundy > 0 ? a.sekundy / z.sekundy : 0.0;
    const double rb = z.sekundy > 0 ? b.sekundy / z.sekundy : 0.0;
    std::printf("ratio (a)/Info-ZIP:          %.3f wall (target at most 0.1: %s)\n", ra,
                ra > 0 && ra <= 0.1 ? "met" : "MISSED");
    std::printf("ratio (b)/Info-ZIP:          %.3f wall (target at most 0.15: %s)\n", rb,
                rb > 0 && rb <= 0.15 ? "met" : "MISSED");
    std::printf("ratio first job/Info-ZIP:    %.3f wall\n", z.sekundy > 0 ? p.sekundy / z.sekundy : 0.0);
    if (z.sekundyProcesora > 0)
        std::printf("processor (a), (b)/Info-ZIP: %.3f, %.3f\n", a.sekundyProcesora / z.sekundyProcesora,
                    b.sekundyProcesora / z.sekundyProcesora);
    const double pamiec = std::max({p.pamiecMiB, a.pamiecMiB, b.pamiecMiB});
    std::printf("peak memory target:          %s (%.1f MiB, at most 64 MiB)\n",
                pamiec <= 64 ? "met" : "MISSED", pamiec);
    return p.kod == 0 && a.kod == 0 && b.kod == 0 && z.kod == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    QStringList argumenty = aplikacja.arguments();
    if (argumenty.size() == 5 && argumenty[1] == QLatin1String("--nasz"))
        return NaszZapis(argumenty[2], argumenty[3], argumenty[4]);
    if (argumenty.size() == 6 && argumenty[1] == QLatin1String("--nasz"))
        return NaszZapis(argumenty[2], argumenty[3], argumenty[4], argumenty[5]);

    argumenty.removeFirst();
    bool duzy = false;
    bool ponownie = false;
    int przebiegi = 5;
    QString folder;
    while (!argumenty.isEmpty()) {
        const QString a = argumenty.takeFirst();
        if (a == QLatin1String("--duzy"))
            duzy = true;
        else if (a == QLatin1String("--ponownie"))
            ponownie = true;
        else if (a == QLatin1String("--przebiegi") && !argumenty.isEmpty())
            przebiegi = std::max(1, argumenty.takeFirst().toInt());
        else
            folder = a;
    }
    if (folder.isEmpty())
        folder = duzy       ? QStringLiteral("/tmp/zapasnik_bench_zip_duzy")
                 : ponownie ? QStringLiteral("/tmp/zapasnik_bench_zip_ponownie")
                            : QStringLiteral("/tmp/zapasnik_bench_zip");
    const QString drzewo = QDir(folder).absolutePath();
    if (ponownie)
        return Ponownie(drzewo, przebiegi);
    if (duzy)
        UtworzDuzyPlik(drzewo);
    else
        UtworzDrzewo(drzewo);
    const QString wyniki = drzewo + QStringLiteral("/wyniki");
    const QString nasze = wyniki + QStringLiteral("/nasze.zip");
    const QString infozip = wyniki + QStringLiteral("/infozip.zip");
    const QString siedem = wyniki + QStringLiteral("/7zip.zip");
    const QString plikPomiaru = wyniki + QStringLiteral("/pompa.txt");
    std::vector<Pomiar> nasz, zip, sz;
    std::vector<double> przerwy;
    long wywolanPompy = 0;
    for (int i = 0; i < przebiegi; ++i) {
        std::printf("run %d of %d ...\n", i + 1, przebiegi);
        std::fflush(stdout);
        QDir(wyniki).removeRecursively();
        QDir().mkpath(wyniki);
        // The order turns from run to run, so that no writer always finds the data in the cache first.
        const std::array<int, 3> kolejnosc = i % 3 == 0   ? std::array<int, 3>{0, 1, 2}
                                             : i % 3 == 1 ? std::array<int, 3>{1, 2, 0}
                                                          : std::array<int, 3>{2, 0, 1};
        for (int ktory : kolejnosc) {
            if (ktory == 0) {
                nasz.push_back(Zmierz(Nasz(drzewo, nasze, plikPomiaru), drzewo, nasze));
                const RaportNaszego raport = CzytajRaport(plikPomiaru);
                przerwy.push_back(raport.najdluzszaPrzerwaMs);
                wywolanPompy = raport.raportowPostepu;
            } else if (ktory == 1) {
                zip.push_back(Zmierz(InfoZip(infozip), drzewo, infozip));
            } else {
                sz.push_back(Zmierz(SiedemZip(siedem), drzewo, siedem));
            }
            QFile::remove(nasze);
            QFile::remove(infozip);
            QFile::remove(siedem);
        }
    }
    const Pomiar n = Mediany(nasz), z = Mediany(zip), s = Mediany(sz);

    std::printf("\ndata:                        %s (%s), medians of %d runs\n", qPrintable(drzewo),
                duzy ? "one 2 GB text-like file" : "tree of ~300 MB", przebiegi);
    Wypisz("ZipLibzip (workers):", n);
    Wypisz("zip -r -6 -n ...:", z);
    Wypisz("7z a -tzip -mx=5 -mmt=on:", s);
    const double wall = z.sekundy > 0 ? n.sekundy / z.sekundy : 0.0;
    const double rozmiar = z.bajty > 0 ? n.bajty / z.bajty : 0.0;
    std::printf("ratio ours/Info-ZIP:         %.3f wall (target at most 0.5), %.3f processor\n", wall,
                z.sekundyProcesora > 0 ? n.sekundyProcesora / z.sekundyProcesora : 0.0);
    std::printf("ratio ours/7-Zip:            %.3f wall, %.3f processor\n",
                s.sekundy > 0 ? n.sekundy / s.sekundy : 0.0,
                s.sekundyProcesora > 0 ? n.sekundyProcesora / s.sekundyProcesora : 0.0);
    std::printf("size ours/Info-ZIP:          %.4f (target within 2%%: %s)\n", rozmiar,
                rozmiar > 0 && rozmiar <= 1.02 ? "met" : "MISSED");
    std::printf("wall time target:            %s\n", wall > 0 && wall <= 0.5 ? "met" : "MISSED");
    std::printf("peak memory target:          %s (at most 64 MiB)\n", n.pamiecMiB <= 64 ? "met" : "MISSED");
    std::printf("progress:                    %ld reports, longest gap %.0f ms (median)\n", wywolanPompy,
                Mediana(przerwy));
    return n.kod == 0 && z.kod == 0 && s.kod == 0 ? 0 : 1;
}

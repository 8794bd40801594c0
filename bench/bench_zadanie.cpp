// A whole archive job on a real office against the tools it replaces: `zapasnik --archiwizuj` on one
// served program (a database of about 300 MB on the local server, a reports tree of about 250 MB),
// against gbak receiving the backup itself plus Info-ZIP's zip of the same files, run one after the
// other, in the same run.
//
//   bench_zadanie [number of runs]      (default 3; each tool once more first, to warm the caches)
//   bench_zadanie --ponownie [number of runs]
//
// Prints the median wall time of each, the sum of gbak and zip, the ratio job / sum (target at most
// 0.5) and the job's peak memory. The data is made once under the build folder (bench-zadanie) and
// reused; the local Firebird server must run (scripts/bench-zadanie.sh starts it).
//
// With --ponownie (the second job): each run makes a first job into an empty archive folder, then a
// second one (a) over the same files and a third (b) after every tenth report file changed; the job's
// ZIP steps take the unchanged files' data from the copy before. Then the same two over the tree alone:
// the database step turned off in the tool's settings (Baza=N), so that the job does what zip does. Prints
// their medians beside gbak and zip's, the ratios to zip (targets for the tree alone: (a) at most 0.1,
// (b) at most 0.15) and the peak memory.

#include "DaneLawki.h"
#include "PomiarProcesu.h"

#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zapasnik;
using namespace zapasnik::lawka;

namespace {

const QString HASLO = QStringLiteral("budzikowy");
const int WIERSZE_BAZY = 100000; // about 3 KB each

// The extensions the tool stores without compression, for zip's -n.
const char* const BEZ_KOMPRESJI =
    ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:"
    ".jar:.jpg:.jpeg:.7zp:.mp3:.wmv:.wma:.dvr-ms:.avi";

std::string N(const QString& sciezka)
{
    return QFile::encodeName(sciezka).toStdString();
}

struct Dane
{
    QString program; // the served program's folder
    QString baza;
    QString narzedzie; // the tool's folder
    QString archiwum;
    QString robocze; // where gbak and zip write
};

// The tool's settings: every step of the job, or (`baza` false) the ZIP steps alone, the database step
// off as an office can set it.
void UstawKrokBazy(const Dane& d, bool baza)
{
    testy::ZapiszPlik(d.narzedzie + QStringLiteral("/konfig.ini"),
                      QByteArray("[Opcje]\r\nBaza=") + (baza ? "T" : "N") +
                          "\r\nRaporty=T\r\nPliki=T\r\n[Lokalizacja]\r\nSYSDBA=\r\nArchiwum=" +
                          QFile::encodeName(d.archiwum) +
                          "\r\nCzy_Usuwac=N\r\n[Parametry]\r\nAutomat=N\r\n[LISTA]\r\nPROGRAM0=" +
                          QFile::encodeName(d.program + QStringLiteral("/konfig.ini")) + "\r\n");
}

// Makes (or finds made) the office under `katalog`.
bool Przygotuj(const QString& katalog, Dane& d)
{
    d.program = katalog + QStringLiteral("/Lipa Biuro");
    d.baza = katalog + QStringLiteral("/bazy/dokumenty.fdb");
    d.narzedzie = katalog + QStringLiteral("/Zapasnik");
    d.archiwum = katalog + QStringLiteral("/archiwum");
    d.robocze = katalog + QStringLiteral("/robocze");
    const QString znacznik = katalog + QStringLiteral("/.gotowe");
    if (!QFileInfo::exists(znacznik)) {
        std::printf("Making the office in %s (a few minutes, once) ...\n", qPrintable(katalog));
        std::fflush(stdout);
        QDir(katalog).removeRecursively();
        QDir().mkpath(katalog + QStringLiteral("/bazy"));
        // The server runs as its own user: it reaches the data folder and writes the database's.
        QFile::setPermissions(katalog, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(katalog + QStringLiteral("/bazy"), QFileDevice::Permissions(0x7777));
        const QString sql =
            QStringLiteral("CREATE TABLE DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, NUMER VARCHAR(40), "
                           "TRESC VARCHAR(2000));\nCOMMIT;\nSET TERM ^;\n"
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                           "INSERT INTO DOKUMENTY VALUES (:I, 'FV/' || :I || '/zażółć', "
                           "RPAD('', 2000, UUID_TO_CHAR(GEN_UUID()))); I = I + 1; END END^\nSET TERM ;^\n")
                .arg(WIERSZE_BAZY);
        testy::UtworzBaze(d.baza, sql);
        Losowe los(20261213);
        // 120 MB of text, 60 MB of data that does not compress, 50 MB of photographs, 20 MB in small files
        UtworzRaporty(d.program + QStringLiteral("/raporty"), los, {240, 40, 12, 25});
        testy::ZapiszPlik(d.program + QStringLiteral("/program.exe"),
                          Tekst(los, 3 << 20) + DaneLosowe(los, 2 << 20));
        testy::ZapiszPlik(d.program + QStringLiteral("/ustawienia.ini"), "[Ustawienia]\r\nJezyk=pl\r\n");
        testy::ZapiszPlik(znacznik, "");
    }
    // The program's konfig.ini, the tool's folder and its settings are made anew every time.
    testy::UtworzKonfigProgramu(d.program, QStringLiteral("Lipa"), QStringLiteral("localhost"),
                                QFileInfo(d.baza).path(), QFileInfo(d.baza).fileName());
    QDir(d.narzedzie).removeRecursively();
    if (!testy::UtworzKatalogNarzedzia(d.narzedzie, true))
        return false;
    UstawKrokBazy(d, true);
    QDir(d.robocze).removeRecursively();
    QDir().mkpath(d.robocze);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    const bool ponownie = argc > 1 && std::strcmp(argv[1], "--ponownie") == 0;
    const int przebiegi = argc > 1 + int(ponownie) ? std::max(1, std::atoi(argv[1 + int(ponownie)])) : 3;
    if (!testy::SerwerFirebirdDziala()) {
        std::fprintf(stderr, "the local Firebird server does not answer: scripts/firebird-server.sh start\n");
        return 2;
    }
    Dane d;
    if (!Przygotuj(QStringLiteral(ZAPASNIK_DANE_BENCH), d)) {
        std::fprintf(stderr, "cannot make the tool's folder\n");
        return 2;
    }
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", HASLO.toUtf8());
    const QString kopiaKlienta = d.robocze + QStringLiteral("/klient.GDK");
    const QString kopiaUslugi = d.robocze + QStringLiteral("/usluga.GDK");
    const QString zipRaportow = d.robocze + QStringLiteral("/raporty.zip");
    const QString zipPlikow = d.robocze + QStringLiteral("/pliki_programu.zip");
    QFile::setPermissions(d.robocze, QFileDevice::Permissions(0x7777)); // the service writes there too

    auto gbak = [&] {
        QFile::remove(kopiaKlienta);
        return Uruchom({"gbak", "-b", "-V", "localhost:" + N(d.baza), N(kopiaKlienta)}, d.robocze);
    };
    auto usluga = [&] {
        QFile::remove(kopiaUslugi);
        return Uruchom({"gbak", "-b", "-V", "-se", "localhost:service_mgr", N(d.baza), N(kopiaUslugi)},
                       d.robocze);
    };
    auto zip = [&] {
        QFile::remove(zipRaportow);
        QFile::remove(zipPlikow);
        Pomiar r =
            Uruchom({"zip", "-r", "-6", "-q", "-n", BEZ_KOMPRESJI, N(zipRaportow), "raporty"}, d.program);
        const Pomiar p =
            Uruchom({"zip", "-r", "-6", "-q", N(zipPlikow), ".", "-i", "*.ini", "*.exe"}, d.program);
        r.sekundy += p.sekundy;
        r.kod = r.kod != 0 ? r.kod : p.kod;
        return r;
    };
    auto zadanie = [&] {
        QDir(d.archiwum).removeRecursively();
        return Uruchom({N(testy::ProgramWKatalogu(d.narzedzie)), "--archiwizuj"}, d.narzedzie);
    };

    std::printf("database:   %s, %.0f MB\n", qPrintable(d.baza), QFileInfo(d.baza).size() / 1e6);
    std::printf("reports:    %s, %.0f MB\n", qPrintable(d.program), RozmiarDrzewa(d.program) / 1e6);
    std::printf("runs:       %d (after one warm-up of each)\n", przebiegi);
    std::fflush(stdout);
    if (ponownie) {
        auto jeszczeRaz = [&] {
            return Uruchom({N(testy::ProgramWKatalogu(d.narzedzie)), "--archiwizuj"}, d.narzedzie);
        };
        std::vector<double> g, z, j1, ja, jb, za, zb;
        double pamiec = 0;
        int bledy = 0;
        for (int i = 0; i <= przebiegi; ++i) {
            const Pomiar pg = gbak(), pz = zip(), p1 = zadanie(), pa = jeszczeRaz();
            const int zmienione = ZmienCoDziesiatyPlik(d.program + QStringLiteral("/raporty"), 2 * i);
            const Pomiar pb = jeszczeRaz();
            // The same over the tree alone: the database step off, the copy before is (b)'s.
            UstawKrokBazy(d, false);
            const Pomiar pza = jeszczeRaz();
            ZmienCoDziesiatyPlik(d.program + QStringLiteral("/raporty"), 2 * i + 1);
            const Pomiar pzb = jeszczeRaz();
            UstawKrokBazy(d, true);
            for (const Pomiar* p : {&pg, &pz, &p1, &pa, &pb, &pza, &pzb})
                bledy += p->kod != 0;
            if (i == 0)
                continue;
            g.push_back(pg.sekundy);
            z.push_back(pz.sekundy);
            j1.push_back(p1.sekundy);
            ja.push_back(pa.sekundy);
            jb.push_back(pb.sekundy);
            za.push_back(pza.sekundy);
            zb.push_back(pzb.sekundy);
            pamiec = std::max({pamiec, p1.pamiecMiB, pa.pamiecMiB, pb.pamiecMiB, pza.pamiecMiB, pzb.pamiecMiB});
            std::printf("run %d:      gbak %.2f s, zip %.2f s, first job %.2f s, (a) %.2f s, (b) %.2f s "
                        "(%d files changed); ZIP steps alone (a) %.2f s, (b) %.2f s\n",
                        i, pg.sekundy, pz.sekundy, p1.sekundy, pa.sekundy, pb.sekundy, zmienione, pza.sekundy,
                        pzb.sekundy);
            std::fflush(stdout);
        }
        const double zipM = Mediana(z);
        auto ocena = [](double stosunek, double cel) { return stosunek <= cel ? "met" : "MISSED"; };
        std::printf("gbak (client-side backup):        %.2f s median\n", Mediana(g));
        std::printf("zip -r -6 (reports, program files): %.2f s median\n", zipM);
        std::printf("first job:                        %.2f s median\n", Mediana(j1));
        std::printf("the whole job, its database backup included:\n");
        std::printf("(a) second job, nothing changed:  %.2f s median, ratio to zip %.3f\n", Mediana(ja),
                    Mediana(ja) / zipM);
        std::printf("(b) second job, 10%% changed:      %.2f s median, ratio to zip %.3f\n", Mediana(jb),
                    Mediana(jb) / zipM);
        std::printf("the job over the tree alone (database step off), against zip of the same tree:\n");
        std::printf("(a) second job, nothing changed:  %.2f s median, ratio to zip %.3f (target at most 0.1): %s\n",
                    Mediana(za), Mediana(za) / zipM, ocena(Mediana(za) / zipM, 0.1));
        std::printf("(b) second job, 10%% changed:      %.2f s median, ratio to zip %.3f (target at most 0.15): %s\n",
                    Mediana(zb), Mediana(zb) / zipM, ocena(Mediana(zb) / zipM, 0.15));
        std::printf("peak memory of the jobs:          %.1f MiB (target at most 64 MiB): %s\n", pamiec,
                    pamiec <= 64 ? "met" : "MISSED");
        return bledy == 0 ? 0 : 1;
    }

    std::vector<double> g, u, z, j;
    double pamiec = 0;
    int bledy = 0;
    for (int i = 0; i <= przebiegi; ++i) {
        const Pomiar pg = gbak(), pu = usluga(), pz = zip(), pj = zadanie();
        for (const Pomiar* p : {&pg, &pu, &pz, &pj})
            bledy += p->kod != 0;
        if (pj.kod != 0)
            std::fprintf(stderr, "the job ended with %d\n", pj.kod);
        if (i == 0)
            continue;
        g.push_back(pg.sekundy);
        u.push_back(pu.sekundy);
        z.push_back(pz.sekundy);
        j.push_back(pj.sekundy);
        pamiec = std::max(pamiec, pj.pamiecMiB);
        std::printf("run %d:      gbak %.2f s, service %.2f s, zip %.2f s, job %.2f s\n", i, pg.sekundy,
                    pu.sekundy, pz.sekundy, pj.sekundy);
        std::fflush(stdout);
    }
    const double suma = Mediana(g) + Mediana(z);
    std::printf("gbak (client-side backup):        %.2f s median\n", Mediana(g));
    std::printf("gbak -se (service, for reference): %.2f s median\n", Mediana(u));
    std::printf("zip -r -6 (reports, program files): %.2f s median\n", Mediana(z));
    std::printf("gbak + zip one after the other:   %.2f s\n", suma);
    std::printf("zapasnik --archiwizuj:            %.2f s median, peak memory %.1f MiB\n", Mediana(j),
                pamiec);
    std::printf("ratio job / (gbak + zip):         %.3f (target at most 0.5): %s\n", Mediana(j) / suma,
                Mediana(j) / suma <= 0.5 ? "met" : "MISSED");
    return bledy == 0 ? 0 : 1;
}

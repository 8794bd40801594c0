// The sending step against a plain `rclone copy` of the same copy folder to the same SFTP server
// (OpenSSH's sshd on a loopback port, started here as the remote tests start it): the step copies into
// the partial folder, checks it against the local files (hashes over SSH) and renames it, so it does
// more than the copy; the target is at most 1.1 of the copy's time, medians of alternating runs.
// Run: bench_wysylanie [--przebiegi N] [--mib M] [--luzem] [--pasmo RATE] (as root, as the remote tests):
// --luzem sends a backup and 200 loose files instead of a copy folder as a job leaves it. The target is
// judged over a link of an office's uplink: both transfers limited to 12 MiB/s (rclone's --bwlimit, the
// tool's own bandwidth setting), with the loopback's own speed measured first for reference; --pasmo RATE
// judges at RATE alone ("0": no limit).
#include "DaneLawki.h"
#include "PomiarProcesu.h"

#include "SerweryZdalne.h"

#include "core/Dziennik.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"
#include "programs/UruchamiaczPolecen.h"
#include "remote/Wysylanie.h"
#include "support/Pliki.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

constexpr double NAJWIEKSZY_STOSUNEK = 1.1;
const QString STEMPEL = QStringLiteral("2024.03.05_07.30.00");
const QString KOD = QStringLiteral("KL");

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The archive folder with one whole copy waiting to be sent, `mib` MiB in all. As a job leaves it: the
// database's backup (3/4, data that does not compress), the reports' and the program files' archives and
// the job's log; with `luzem` the backup and 200 loose report files instead (a folder of many files).
void UtworzArchiwum(const QString& archiwum, int mib, bool luzem)
{
    lawka::Losowe los(26);
    const QString rodzaj = archiwum + QLatin1Char('/') + STEMPEL + QLatin1Char('/') + KOD;
    const qsizetype wszystko = qsizetype(mib) * 1024 * 1024;
    const qsizetype kopia = wszystko * 3 / 4;
    ZapiszPlik(rodzaj + QStringLiteral("/baza.GDK"), lawka::DaneLosowe(los, kopia));
    if (luzem) {
        for (int i = 0; i < 200; ++i)
            ZapiszPlik(rodzaj + QStringLiteral("/raporty/r%1.txt").arg(i), lawka::Tekst(los, wszystko / 4 / 200));
    } else {
        const qsizetype plikiProgramu = std::min<qsizetype>(wszystko / 100, 3 << 20);
        ZapiszPlik(rodzaj + QStringLiteral("/raporty.zip"), lawka::DaneLosowe(los, wszystko / 4 - plikiProgramu));
        ZapiszPlik(rodzaj + QStringLiteral("/pliki_programu.zip"), lawka::DaneLosowe(los, plikiProgramu));
        ZapiszPlik(rodzaj + QStringLiteral("/log_archiwum.txt"), lawka::Tekst(los, 3 << 10));
    }
    WpisHistorii w;
    w.stempel = STEMPEL;
    w.kod = KOD;
    w.konfiguracja = archiwum + QStringLiteral("/konfig.ini");
    w.baza = WynikKroku::Wykonano;
    w.rozmiarKopii = kopia;
    DopiszDoHistorii(archiwum, w);
}

// Empties the destination (as its own user would see it) and forgets the mark of sending.
bool Wyczysc(const SerwerZdalny& serwer, const QString& archiwum)
{
    QFile::remove(PlikZnacznikaWyslania(archiwum, STEMPEL, KOD));
    const QString dane = serwer.katalogDanych();
    for (const QString& wpis : QDir(dane).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!QDir(dane + QLatin1Char('/') + wpis).removeRecursively() && !QFile::remove(dane + QLatin1Char('/') + wpis))
            return false;
    return true;
}

// The real runner, timing each rclone command of the step (copy, check, move...) by its name.
class UruchamiaczZCzasem final : public UruchamiaczPolecen
{
public:
    int uruchom(const ZlecenieUruchomienia& zlecenie, QString* wyjscie) override
    {
        static const QStringList POLECENIA{QStringLiteral("copy"), QStringLiteral("check"), QStringLiteral("move"),
                                           QStringLiteral("moveto")};
        QString nazwa = QStringLiteral("?");
        for (const QString& a : zlecenie.argumenty)
            if (POLECENIA.contains(a)) {
                nazwa = a;
                break;
            }
        const auto poczatek = std::chrono::steady_clock::now();
        const int kod = m_uruchamiacz.uruchom(zlecenie, wyjscie);
        czasy[nazwa] += std::chrono::duration<double>(std::chrono::steady_clock::now() - poczatek).count();
        return kod;
    }

    QMap<QString, double> czasy;

private:
    SystemowyUruchamiacz m_uruchamiacz;
};

// One condition's runs: the sending step and then a plain `rclone copy` of the same folder, both at
// `pasmo` (empty: no limit); the first round warms the caches and is not counted. False when a run failed.
struct Porownanie
{
    double krok = 0;  // the sending step's median
    double kopia = 0; // the plain copy's median
};

bool Porownaj(const SerwerZdalny& serwer, const QString& katalog, const QString& konfiguracja,
              const QString& archiwum, const QString& pasmo, int przebiegi, Porownanie& wynikPorownania)
{
    const QString folder = archiwum + QLatin1Char('/') + STEMPEL + QLatin1Char('/') + KOD;
    UruchamiaczZCzasem uruchamiacz;
    Dziennik dziennik;
    const CelWysylania cel{.cel = serwer.cel(), .konfiguracja = konfiguracja, .limitPasma = pasmo};
    std::vector<std::string> zwyklaKopia{"rclone", "--config", konfiguracja.toStdString(), "copy"};
    if (!pasmo.isEmpty())
        zwyklaKopia.insert(zwyklaKopia.end(), {"--bwlimit", pasmo.toStdString()});
    zwyklaKopia.insert(zwyklaKopia.end(),
                       {folder.toStdString(),
                        SciezkaZdalna(serwer.cel(), STEMPEL + QLatin1Char('/') + KOD).toStdString()});
    std::printf("%s:\n", pasmo.isEmpty() ? "loopback, no limit" : qPrintable(QStringLiteral("--bwlimit ") + pasmo));
    std::vector<double> krok;
    std::vector<double> kopia;
    for (int i = 0; i <= przebiegi; ++i) {
        if (!Wyczysc(serwer, archiwum)) {
            std::printf("FAIL: the destination could not be emptied\n");
            return false;
        }
        uruchamiacz.czasy.clear();
        const auto poczatek = std::chrono::steady_clock::now();
        const WynikWysylania wynik =
            Wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik}, cel)
                .wyslijOczekujace(archiwum);
        const double sekundy =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - poczatek).count();
        if (!wynik.bezBledow || wynik.wyslane != 1) {
            std::printf("FAIL: the sending step: %s\n", qPrintable(wynik.bledy.join(QLatin1Char(' '))));
            return false;
        }
        if (!Wyczysc(serwer, archiwum)) {
            std::printf("FAIL: the destination could not be emptied\n");
            return false;
        }
        const lawka::Pomiar zwykla = lawka::Uruchom(zwyklaKopia, katalog);
        if (zwykla.kod != 0) {
            std::printf("FAIL: rclone copy ended with %d\n", zwykla.kod);
            return false;
        }
        if (i == 0)
            continue;
        krok.push_back(sekundy);
        kopia.push_back(zwykla.sekundy);
        QStringList kroki;
        double rclone = 0;
        for (auto it = uruchamiacz.czasy.cbegin(); it != uruchamiacz.czasy.cend(); ++it) {
            kroki << QStringLiteral("%1 %2 s").arg(it.key()).arg(it.value(), 0, 'f', 2);
            rclone += it.value();
        }
        // The rest: finding what waits, the sizes, the mark and the history record.
        kroki << QStringLiteral("rest %1 s").arg(sekundy - rclone, 0, 'f', 2);
        std::printf("run %d: sending step %.2f s (%s), rclone copy %.2f s\n", i, sekundy,
                    qPrintable(kroki.join(QStringLiteral(", "))), zwykla.sekundy);
        std::fflush(stdout);
    }
    wynikPorownania = {Mediana(krok), Mediana(kopia)};
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    int przebiegi = 5;
    int mib = 200;
    bool luzem = false;
    // The link the target is judged over: rclone's --bwlimit for both (the tool's bandwidth setting), 12 MiB/s
    // being an office's uplink of 100 Mbit/s; "0" for none. Without --pasmo the loopback's own speed is
    // measured too, for reference.
    QString pasmo = QStringLiteral("12M");
    bool tezBezLimitu = true;
    const QStringList argumenty = aplikacja.arguments();
    for (qsizetype i = 1; i < argumenty.size(); ++i) {
        if (argumenty.at(i) == QLatin1String("--luzem"))
            luzem = true;
        if (i + 1 == argumenty.size())
            continue;
        if (argumenty.at(i) == QLatin1String("--przebiegi"))
            przebiegi = std::max(1, argumenty.at(i + 1).toInt());
        if (argumenty.at(i) == QLatin1String("--mib"))
            mib = std::max(1, argumenty.at(i + 1).toInt());
        if (argumenty.at(i) == QLatin1String("--pasmo")) {
            pasmo = argumenty.at(i + 1) == QLatin1String("0") ? QString() : argumenty.at(i + 1);
            tezBezLimitu = false;
        }
    }
    if (const QString brak = SerwerZdalny::CzegoBrakuje(); !brak.isEmpty()) {
        std::printf("SKIP: %s\n", qPrintable(brak));
        return 0;
    }
    KatalogDlaSerwera katalog;
    QDir().mkpath(katalog.sciezka() + QStringLiteral("/serwer"));
    SerwerZdalny serwer(RodzajSerwera::Sftp, katalog.sciezka() + QStringLiteral("/serwer"));
    if (const QString blad = serwer.uruchom(); !blad.isEmpty()) {
        std::printf("FAIL: %s\n", qPrintable(blad));
        return 1;
    }
    const QString konfiguracja = katalog.sciezka() + QStringLiteral("/rclone.conf");
    ZapiszPlik(konfiguracja, serwer.konfiguracjaRclone().toUtf8());
    const QString archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    UtworzArchiwum(archiwum, mib, luzem);
    const char* dane = luzem ? "a backup and 200 loose files" : "a copy folder as a job leaves it";

    Porownanie odniesienie;
    if (tezBezLimitu && !pasmo.isEmpty() &&
        !Porownaj(serwer, katalog.sciezka(), konfiguracja, archiwum, QString(), przebiegi, odniesienie))
        return 1;
    Porownanie p;
    if (!Porownaj(serwer, katalog.sciezka(), konfiguracja, archiwum, pasmo, przebiegi, p))
        return 1;
    if (odniesienie.kopia > 0)
        std::printf("%d MiB (%s) to SFTP on loopback at its own speed, medians of %d runs: sending step %.2f s, "
                    "rclone copy %.2f s, ratio %.2f (for reference: the check's hashing and two more rclone "
                    "runs, 0.2-0.3 s each to start and connect, beside a copy of a few seconds)\n",
                    mib, dane, przebiegi, odniesienie.krok, odniesienie.kopia, odniesienie.krok / odniesienie.kopia);
    const double stosunek = p.krok / p.kopia;
    std::printf("%d MiB (%s) to SFTP on loopback%s, medians of %d runs: sending step %.2f s, rclone copy "
                "%.2f s, ratio %.2f (target at most %.1f): %s\n",
                mib, dane, pasmo.isEmpty() ? "" : qPrintable(QStringLiteral(" at --bwlimit ") + pasmo), przebiegi,
                p.krok, p.kopia, stosunek, NAJWIEKSZY_STOSUNEK, stosunek <= NAJWIEKSZY_STOSUNEK ? "PASS" : "FAIL");
    return stosunek <= NAJWIEKSZY_STOSUNEK ? 0 : 1;
}

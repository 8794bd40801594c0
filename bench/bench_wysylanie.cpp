// The sending step against a plain `rclone copy` of the same copy folder to the same SFTP server
// (OpenSSH's sshd on a loopback port, started here as the remote tests start it): the step copies into
// the partial folder, checks it against the local files (hashes over SSH) and renames it, so it does
// more than the copy; the target is at most 1.1 of the copy's time, medians of alternating runs.
// Run: bench_wysylanie [--przebiegi N] [--mib M] (as root, as the remote tests).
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

// The archive folder with one whole copy waiting to be sent: a backup that does not compress and some
// reports, `mib` MiB in all.
void UtworzArchiwum(const QString& archiwum, int mib)
{
    lawka::Losowe los(26);
    const QString rodzaj = archiwum + QLatin1Char('/') + STEMPEL + QLatin1Char('/') + KOD;
    const qsizetype kopia = qsizetype(mib) * 1024 * 1024 * 3 / 4;
    ZapiszPlik(rodzaj + QStringLiteral("/baza.GDK"), lawka::DaneLosowe(los, kopia));
    for (int i = 0; i < 200; ++i)
        ZapiszPlik(rodzaj + QStringLiteral("/raporty/r%1.txt").arg(i),
                   lawka::Tekst(los, qsizetype(mib) * 1024 * 1024 / 4 / 200));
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    int przebiegi = 5;
    int mib = 200;
    const QStringList argumenty = aplikacja.arguments();
    for (qsizetype i = 1; i + 1 < argumenty.size(); ++i) {
        if (argumenty.at(i) == QLatin1String("--przebiegi"))
            przebiegi = std::max(1, argumenty.at(i + 1).toInt());
        if (argumenty.at(i) == QLatin1String("--mib"))
            mib = std::max(1, argumenty.at(i + 1).toInt());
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
    UtworzArchiwum(archiwum, mib);
    const QString folder = archiwum + QLatin1Char('/') + STEMPEL + QLatin1Char('/') + KOD;

    UruchamiaczZCzasem uruchamiacz;
    Dziennik dziennik;
    const CelWysylania cel{.cel = serwer.cel(), .konfiguracja = konfiguracja};
    std::vector<double> krok;
    std::vector<double> kopia;
    for (int i = 0; i <= przebiegi; ++i) {
        // The first round warms the caches and is not counted.
        if (!Wyczysc(serwer, archiwum)) {
            std::printf("FAIL: the destination could not be emptied\n");
            return 1;
        }
        uruchamiacz.czasy.clear();
        const auto poczatek = std::chrono::steady_clock::now();
        const WynikWysylania wynik =
            Wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik}, cel).wyslijOczekujace(archiwum);
        const double sekundy =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - poczatek).count();
        if (!wynik.bezBledow || wynik.wyslane != 1) {
            std::printf("FAIL: the sending step: %s\n", qPrintable(wynik.bledy.join(QLatin1Char(' '))));
            return 1;
        }
        if (!Wyczysc(serwer, archiwum)) {
            std::printf("FAIL: the destination could not be emptied\n");
            return 1;
        }
        const lawka::Pomiar zwykla = lawka::Uruchom(
            {"rclone", "--config", konfiguracja.toStdString(), "copy", folder.toStdString(),
             SciezkaZdalna(serwer.cel(), STEMPEL + QLatin1Char('/') + KOD).toStdString()},
            katalog.sciezka());
        if (zwykla.kod != 0) {
            std::printf("FAIL: rclone copy ended with %d\n", zwykla.kod);
            return 1;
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
    }
    const double mKrok = Mediana(krok);
    const double mKopia = Mediana(kopia);
    const double stosunek = mKrok / mKopia;
    std::printf("%d MiB to SFTP on loopback, medians of %d runs: sending step %.2f s, rclone copy %.2f s, "
                "ratio %.2f (target at most %.1f): %s\n",
                mib, przebiegi, mKrok, mKopia, stosunek, NAJWIEKSZY_STOSUNEK,
                stosunek <= NAJWIEKSZY_STOSUNEK ? "PASS" : "FAIL");
    return stosunek <= NAJWIEKSZY_STOSUNEK ? 0 : 1;
}

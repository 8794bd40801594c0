/*
 * Finds the archive of the previous whole copy for a job. It scans the history for the newest
 * record of the same program that succeeded, has the given step done, has a kind code and is
 * stamped strictly before `stempel`. It returns that record's stamp/kind/name path only when each
 * level is a real folder or file, and empty otherwise.
 */
#include "archive/WczesniejszeArchiwum.h"

#include <QDateTime>
#include <QFileInfo>

namespace zapasnik {

namespace {

// A real folder or a regular file: links are never followed into another place.
bool Prawdziwy(const QString& sciezka, bool katalog)
{
    const QFileInfo info(sciezka);
    // A link or junction counts as not real even when it leads to a folder or file.
    if (info.isSymLink() || info.isJunction())
        return false;
    return katalog ? info.isDir() : info.isFile();
}

} // namespace

QString WczesniejszeArchiwum(const QString& archiwum, const QList<WpisHistorii>& historia,
                             const QString& konfiguracja, const QString& stempel,
                             const QString& nazwaArchiwum, WynikKroku WpisHistorii::*krok)
{
    const QDateTime teraz = ChwilaStempla(stempel);
    if (archiwum.isEmpty() || !teraz.isValid())
        return {};
    const WpisHistorii* najnowszy = nullptr;
    QDateTime chwilaNajnowszego;
    for (const WpisHistorii& wpis : historia) {
        if (!CzyWpisProgramu(wpis, konfiguracja) || !wpis.udany() || wpis.*krok != WynikKroku::Wykonano ||
            wpis.kod.isEmpty())
            continue;
        const QDateTime chwila = ChwilaStempla(wpis.stempel);
        // The job's own stamp and later or future stamps are passed over.
        if (!chwila.isValid() || chwila >= teraz)
            continue;
        // Strict comparison: of two records with one moment, the earlier in the history wins.
        if (!najnowszy || chwila > chwilaNajnowszego) {
            najnowszy = &wpis;
            chwilaNajnowszego = chwila;
        }
    }
    if (!najnowszy)
        return {};
    const QString katalogStempla = archiwum + QLatin1Char('/') + najnowszy->stempel;
    const QString katalogRodzaju = katalogStempla + QLatin1Char('/') + najnowszy->kod;
    const QString plik = katalogRodzaju + QLatin1Char('/') + nazwaArchiwum;
    // Each level is checked, so a linked stamp or kind folder also rejects the file.
    if (!Prawdziwy(katalogStempla, true) || !Prawdziwy(katalogRodzaju, true) || !Prawdziwy(plik, false))
        return {};
    return plik;
}

} // namespace zapasnik

/*
 * Reads the tree of folders at the remote destination through rclone and splits it into stamp
 * folders and the kind folders inside them. CzytajKopieZdalne runs "lsf" to a depth of two, treats
 * a destination that does not exist as empty, and hands the output to KopieZListy.
 * NajnowszeSprawdzone then picks, for each kind, the stamp of its newest checked copy, which the
 * retention code keeps.
 */
#include "remote/KopieZdalne.h"

#include "programs/HistoriaKopii.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace zapasnik {

namespace {

// rclone's exit code for a folder that is not there.
constexpr int KOD_BRAK_KATALOGU = 3;

} // namespace

// A stamp "yyyy.MM.dd_HH.mm.ss" is exactly 19 characters long, and this length check turns away
// years longer than four digits.
bool CzyStempelKopii(const QString& nazwa)
{
    // ChwilaStempla takes a longer year too; a copy folder's stamp has four digits.
    return nazwa.size() == 19 && ChwilaStempla(nazwa).isValid();
}

KopieZdalne KopieZListy(const QString& wyjscie)
{
    // rclone's own log lines begin with a date and time. One that happens to end in "/" would
    // otherwise be taken for a folder.
    static const QRegularExpression LOG(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} "));
    KopieZdalne wynik;
    QSet<QString> stemple;
    for (const QString& wiersz : wyjscie.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString linia = wiersz;
        if (linia.endsWith(QLatin1Char('\r')))
            linia.chop(1);
        // Only folder entries end in "/" in this listing, so any other line is skipped.
        if (!linia.endsWith(QLatin1Char('/')) || LOG.match(linia).hasMatch())
            continue;
        linia.chop(1);
        const QStringList czesci = linia.split(QLatin1Char('/'));
        // Once the slash is cut, "2024.03.05_07.30.00/LI" splits into two parts, and the bare
        // stamp splits into one, which records the folder with no copy. Deeper paths and first
        // parts that are no stamp are dropped.
        if (czesci.isEmpty() || czesci.size() > 2 || !CzyStempelKopii(czesci.first()))
            continue;
        stemple.insert(czesci.first());
        if (czesci.size() == 2 && !czesci.at(1).isEmpty()) {
            // A name such as "LI" followed by ROZSZERZENIE_CZESCIOWEJ yields the code "LI", marked
            // as not checked.
            const bool czesciowa = czesci.at(1).endsWith(ROZSZERZENIE_CZESCIOWEJ);
            const QString kod =
                czesciowa ? czesci.at(1).chopped(ROZSZERZENIE_CZESCIOWEJ.size()) : czesci.at(1);
            wynik.kopie << KopiaZdalna{czesci.first(), kod, !czesciowa};
        }
    }
    // The set removes duplicates, because each stamp appears both on its own line and as the
    // prefix of its kind lines.
    wynik.stemple = QStringList(stemple.begin(), stemple.end());
    // A stamp's text sorts as its moment does.
    std::sort(wynik.stemple.begin(), wynik.stemple.end());
    return wynik;
}

QString CzytajKopieZdalne(Wysylanie& wysylanie, KopieZdalne& kopie)
{
    QString wyjscie;
    const int kod = wysylanie.rclone({QStringLiteral("lsf"), QStringLiteral("--dirs-only"), QStringLiteral("-R"),
                                      QStringLiteral("--max-depth"), QStringLiteral("2"), wysylanie.cel().cel},
                                     &wyjscie);
    // Only exit code 3 together with rclone's "directory not found" text counts as an empty
    // destination. Any other failure is put into words by powod.
    if (kod == KOD_BRAK_KATALOGU && wyjscie.contains(QStringLiteral("directory not found"))) {
        kopie = {};
        return {};
    }
    if (kod != 0)
        return wysylanie.powod(kod, wyjscie);
    kopie = KopieZListy(wyjscie);
    return {};
}

QMap<QString, QString> NajnowszeSprawdzone(const KopieZdalne& kopie, const QDateTime& teraz)
{
    QMap<QString, QString> najnowsze;
    for (const KopiaZdalna& k : kopie.kopie) {
        if (!k.sprawdzona || ChwilaStempla(k.stempel) > teraz)
            continue;
        // operator[] first inserts an empty string, which sorts before any stamp, so the first
        // copy of a kind is always taken. Stamps of equal length compare in the same order as
        // their moments.
        QString& stempel = najnowsze[k.kod];
        if (stempel < k.stempel)
            stempel = k.stempel;
    }
    return najnowsze;
}

} // namespace zapasnik

/*
 * Shapes what a command-line archive job shows on the terminal: the summary line with Polish noun
 * forms, gbak output cut down to its error lines, and the job's stamp folder found from one copy
 * folder. Linie splits an entry on CR LF or LF into its non-empty lines for both CzyWyjscieGbak
 * and WpisNaTerminal, so both judge the same lines.
 */
#include "engine/PodsumowanieZadania.h"

#include "programs/TekstyHistorii.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace zapasnik {

namespace {

const QString PREFIKS_GBAK = QStringLiteral("gbak:");
const QString ZNACZNIK_BLEDU_GBAK = QStringLiteral("ERROR:");

QStringList Linie(const QString& wpis)
{
    QString tekst = wpis;
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return tekst.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QString LiczbaZRzeczownikiem(qint64 liczba, const QString& jeden, const QString& kilka, const QString& wiele)
{
    // Example: 22 gives units 2 and tens 2, so "22 programy"; 12 gives units 2 but tens 1, so "12
    // programów"; 0 and 11 also take the many form.
    const qint64 jednosci = liczba % 10;
    const qint64 dziesiatki = liczba % 100 / 10;
    const QString& rzeczownik = liczba == 1                                           ? jeden
                                : (jednosci >= 2 && jednosci <= 4 && dziesiatki != 1) ? kilka
                                                                                      : wiele;
    return QString::number(liczba) + QLatin1Char(' ') + rzeczownik;
}

QString TekstPodsumowania(const PodsumowanieZadania& p)
{
    const QString programy = LiczbaZRzeczownikiem(p.programy, QStringLiteral("program"),
                                                  QStringLiteral("programy"), QStringLiteral("programów"));
    // Zero failures read "bez błędów" instead of "0 błędów".
    const QString bledy = p.bledy == 0
                              ? QStringLiteral("bez błędów")
                              : LiczbaZRzeczownikiem(p.bledy, QStringLiteral("błąd"), QStringLiteral("błędy"),
                                                     QStringLiteral("błędów"));
    QString tekst =
        QStringLiteral("Podsumowanie: %1, %2, czas %3.").arg(programy, bledy, TekstCzasuTrwania(p.sekundy));
    if (!p.katalogKopii.isEmpty())
        tekst += QStringLiteral(" Kopie: ") + QDir::toNativeSeparators(p.katalogKopii);
    return tekst;
}

bool CzyWyjscieGbak(const QString& wpis)
{
    const QStringList linie = Linie(wpis);
    // An entry with no non-empty line is not gbak output, since all_of alone would be true on an
    // empty list.
    return !linie.isEmpty() && std::all_of(linie.begin(), linie.end(), [](const QString& linia) {
        return linia.trimmed().startsWith(PREFIKS_GBAK);
    });
}

std::optional<QString> WpisNaTerminal(const QString& wpis)
{
    if (!CzyWyjscieGbak(wpis))
        return wpis;
    QStringList bledy;
    for (const QString& linia : Linie(wpis))
        if (linia.contains(ZNACZNIK_BLEDU_GBAK))
            bledy << linia;
    if (bledy.isEmpty())
        return std::nullopt;
    return bledy.join(QLatin1Char('\n'));
}

QString KatalogZadania(const QString& archiwum, const QString& katalogKopii)
{
    if (katalogKopii.isEmpty())
        return {};
    // Example: archive /srv/kopie and copy folder /srv/kopie/S/prog give the relative path S/prog,
    // whose first section S is the stamp; the result is /srv/kopie/S.
    const QString wzgledna =
        QDir(QDir::fromNativeSeparators(archiwum)).relativeFilePath(QDir::fromNativeSeparators(katalogKopii));
    const QString stempel = wzgledna.section(QLatin1Char('/'), 0, 0);
    // A folder outside the archive yields a leading "..", one on another root an absolute path;
    // both give an empty result.
    if (stempel.isEmpty() || stempel == QStringLiteral("..") || QDir::isAbsolutePath(wzgledna))
        return {};
    return QDir::cleanPath(QDir::fromNativeSeparators(archiwum) + QLatin1Char('/') + stempel);
}

} // namespace zapasnik

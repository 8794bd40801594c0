#include "engine/StanKopii.h"

#include "core/Komunikaty.h"
#include "programs/HistoriaKopii.h"

#include <QDir>
#include <QFileInfo>

namespace zapasnik {

namespace {

QString TekstWieku(qint64 sekundy)
{
    const qint64 dni = sekundy / 86400;
    const qint64 godziny = (sekundy % 86400) / 3600;
    return QStringLiteral("%1 dni %2 godz.").arg(dni).arg(godziny);
}

} // namespace

int StanKopiiTekstowo(const QString& archiwum, const ListaProgramow& lista, int dni, const QDateTime& teraz,
                      QTextStream& wyjscie, QTextStream& bledy)
{
    if (lista.pusta()) {
        bledy << KOMUNIKAT_PUSTA_LISTA << Qt::endl;
        return 2;
    }
    if (archiwum.trimmed().isEmpty()) {
        bledy << QStringLiteral("Nie wskazano katalogu archiwum.") << Qt::endl;
        return 2;
    }
    if (!QFileInfo(archiwum).isDir()) {
        bledy << QStringLiteral("Katalog archiwum %1 nie istnieje.").arg(QDir::toNativeSeparators(archiwum))
              << Qt::endl;
        return 2;
    }
    int pominiete = 0;
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum, &pominiete);
    if (pominiete > 0)
        bledy << QStringLiteral("Pominięto nieczytelne wiersze historii (%1) w pliku %2.")
                     .arg(pominiete)
                     .arg(QDir::toNativeSeparators(archiwum + QLatin1Char('/') + PLIK_HISTORII))
              << Qt::endl;

    bool wszystkie = true;
    for (int i = 0; i < lista.liczba(); ++i) {
        const QString nazwa = lista.nazwy().value(i);
        const std::optional<WpisHistorii> kopia = OstatniaDobraKopia(historia, lista.KONFIG().at(i));
        if (!kopia) {
            wszystkie = false;
            wyjscie << nazwa << QStringLiteral(": BRAK udanej kopii") << Qt::endl;
            continue;
        }
        const qint64 wiek = std::max<qint64>(0, ChwilaStempla(kopia->stempel).secsTo(teraz));
        const bool aktualna = wiek <= qint64(dni) * 86400;
        wszystkie = wszystkie && aktualna;
        wyjscie << nazwa << QStringLiteral(": ostatnia kopia ") << kopia->stempel << QStringLiteral(", wiek ")
                << TekstWieku(wiek) << QStringLiteral(", ")
                << (kopia->weryfikacja == WynikKroku::Wykonano ? QStringLiteral("zweryfikowana")
                                                               : QStringLiteral("bez weryfikacji"))
                << (aktualna ? QString() : QStringLiteral(" - STARSZA NIŻ %1 dni").arg(dni)) << Qt::endl;
    }
    return wszystkie ? 0 : 1;
}

} // namespace zapasnik

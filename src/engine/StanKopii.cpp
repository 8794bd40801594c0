/*
 * Prints, for each program of the list, the state of its latest good copy in the archive folder,
 * judged from the history file and the copies found on disk, and returns an exit code: 2 for
 * unusable input, 1 when some program lacks a copy or its copy is older than the allowed days, 0
 * otherwise.
 */
#include "engine/StanKopii.h"

#include "core/Komunikaty.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"

#include <QDir>
#include <QFileInfo>

namespace zapasnik {

namespace {

QString TekstWieku(qint64 sekundy)
{
    // Whole days and the hours left over: 100000 seconds gives "1 dni 3 godz.".
    const qint64 dni = sekundy / 86400;
    const qint64 godziny = (sekundy % 86400) / 3600;
    return QStringLiteral("%1 dni %2 godz.").arg(dni).arg(godziny);
}

} // namespace

int StanKopiiTekstowo(const QString& archiwum, const ListaProgramow& lista, int dni, const QDateTime& teraz,
                      QTextStream& wyjscie, QTextStream& bledy)
{
    // Each of these three checks writes to the error stream and returns 2 before the history is
    // read.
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
    // Unreadable history rows are only reported; the check goes on with the rows that were read.
    if (pominiete > 0)
        bledy << QStringLiteral("Pominięto nieczytelne wiersze historii (%1) w pliku %2.")
                     .arg(pominiete)
                     .arg(QDir::toNativeSeparators(archiwum + QLatin1Char('/') + PLIK_HISTORII))
              << Qt::endl;

    const KopieNaDysku kopie(archiwum);
    bool wszystkie = true;
    for (int i = 0; i < lista.liczba(); ++i) {
        // value(i) gives an empty name rather than failing when nazwy() holds fewer entries than
        // liczba().
        const QString nazwa = lista.nazwy().value(i);
        const OcenaKopii ocena = OcenKopie(historia, lista.KONFIG().at(i), teraz, kopie);
        if (!ocena.kopia) {
            wszystkie = false;
            wyjscie << nazwa << QStringLiteral(": BRAK udanej kopii") << Qt::endl;
        } else {
            const WpisHistorii& kopia = *ocena.kopia;
            const qint64 wiek = ChwilaStempla(kopia.stempel).secsTo(teraz);
            // A copy exactly dni days old still counts as current; for dni 7 the limit is 604800
            // seconds.
            const bool aktualna = wiek <= qint64(dni) * 86400;
            // Once any program fails, wszystkie stays false for the rest of the loop, yet every
            // program is still printed.
            wszystkie = wszystkie && aktualna;
            wyjscie << nazwa << QStringLiteral(": ostatnia kopia ") << kopia.stempel
                    << QStringLiteral(", wiek ") << TekstWieku(wiek) << QStringLiteral(", ")
                    << (kopia.weryfikacja == WynikKroku::Wykonano ? QStringLiteral("zweryfikowana")
                                                                  : QStringLiteral("bez weryfikacji"))
                    << (aktualna ? QString() : QStringLiteral(" - STARSZA NIŻ %1 dni").arg(dni)) << Qt::endl;
        }
        // The deleted and future-dated notes are printed beside the main line and do not change
        // the exit code.
        if (ocena.usunieta)
            wyjscie << nazwa << QStringLiteral(": kopii ") << ocena.usunieta->stempel
                    << QStringLiteral(" z historii nie ma już w katalogu archiwum") << Qt::endl;
        if (ocena.zPrzyszlosci)
            wyjscie << nazwa << QStringLiteral(": UWAGA - kopia ") << ocena.zPrzyszlosci->stempel
                    << QStringLiteral(" ma datę z przyszłości (zegar komputera mógł się spieszyć), więc nie "
                                      "jest liczona jako aktualna")
                    << Qt::endl;
    }
    return wszystkie ? 0 : 1;
}

} // namespace zapasnik

// The jobs without a window, as the command line runs them: the log on standard output as it is
// written, messages on standard error.
#pragma once

#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Zegar.h"
#include "platform/WlascicielPliku.h"
#include "programs/UruchamiaczPolecen.h"
#include "restore/Przywracanie.h"

#include <QString>
#include <QTextStream>
#include <functional>

namespace zapasnik {

// "zapasnik --przywroc <kopia> <baza>": the same restore without a window. The log goes to `wyjscie`
// as it is written, the messages and the failures to save a log file to `bledy`. With no archive job
// in the process, the restore log is saved in the backup's own folder; "log_ostatni.txt" goes to the
// settings folder given in the dependencies (the current folder when none is given). A file already at
// the database path is replaced only with ZastepowanieBazy::Zastap ("--zastap"), and kept beside it
// under a name with the time; otherwise the restore is refused with a message naming the file and the
// option. Returns 0 when gbak finished with success and the restored database is in place, 1
// otherwise (a missing backup, a refused restore, gbak failed, stalled or did not start), the reason
// on `bledy`.
// Runs gbak through SystemowyUruchamiacz with the system clock and time format.
int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, ZastepowanieBazy zastepowanie,
                            const QString& haslo, const QString& katalogNarzedzia, QTextStream& wyjscie,
                            QTextStream& bledy);

// The same with the runner, the clock, the formats, the log saving and the server's access given.
struct ZaleznosciWierszaPolecen
{
    UruchamiaczPolecen& uruchamiacz;
    const Zegar& zegar;
    const Formaty& formaty;
    const ZapisDziennika& zapisDziennika;
    const SprawdzanieDostepuSerwera& dostepSerwera;
    // The tool's settings folder: "log_ostatni.txt" goes there (empty: the current folder).
    QString katalogUstawien = {};
};
int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, ZastepowanieBazy zastepowanie,
                            const QString& haslo, const QString& katalogNarzedzia, QTextStream& wyjscie,
                            QTextStream& bledy, const ZaleznosciWierszaPolecen& zaleznosci);

// %1: the database file.
inline const QString TEKST_BAZA_ISTNIEJE_BEZ_ZASTAP =
    QStringLiteral("Plik bazy %1 już istnieje. Przywracanie nie zostało rozpoczęte.\nAby go zastąpić, dodaj "
                   "opcję --zastap: obecny plik zostanie zachowany obok pod nazwą z datą i godziną.");

} // namespace zapasnik

// "zapasnik --stan [DNI]": for monitoring systems and scheduled tasks, the newest good copy of every
// listed program as the job history in the archive folder tells it.
#pragma once

#include "programs/ListaProgramow.h"

#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace zapasnik {

inline constexpr int DOMYSLNE_DNI_STANU = 1;

// Writes one line per listed program to `wyjscie`: its newest copy whose database step succeeded (and
// whose check, if any, did not find the backup broken) and whose backup file is still in the archive
// folder, the copy's stamp, its age at `teraz` and whether it was verified; then, when there are, a line
// on a newer record whose backup is gone and one on a record dated after `teraz` (a clock that was
// ahead), which does not count. Returns 0 when every program has such a copy no older than `dni` days,
// 1 otherwise, 2 when it cannot tell (an empty list, no archive folder), the reason on `bledy`.
int StanKopiiTekstowo(const QString& archiwum, const ListaProgramow& lista, int dni, const QDateTime& teraz,
                      QTextStream& wyjscie, QTextStream& bledy);

} // namespace zapasnik

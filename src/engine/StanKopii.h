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
// whose check, if any, did not fail), the copy's stamp, its age at `teraz` and whether it was verified.
// Returns 0 when every program has such a copy no older than `dni` days, 1 otherwise, 2 when it cannot
// tell (an empty list, no archive folder), the reason on `bledy`.
int StanKopiiTekstowo(const QString& archiwum, const ListaProgramow& lista, int dni, const QDateTime& teraz,
                      QTextStream& wyjscie, QTextStream& bledy);

} // namespace zapasnik

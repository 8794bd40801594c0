// Where a job finds the archive of the previous copy whose unchanged files it need not compress again.
#pragma once

#include "programs/HistoriaKopii.h"

#include <QString>

namespace zapasnik {

// The archive `nazwaArchiwum` (raporty.zip or pliki_programu.zip) of the newest whole copy of the
// program `konfiguracja` older than the job stamp `stempel`, in the archive folder `archiwum`:
// archiwum/stamp/kind/nazwaArchiwum. A whole copy is a history record of the program that went well in
// every step and whose step of that archive (`krok`: its result in the record) was done; its stamp
// folder, its kind folder and the archive must be real folders and a regular file (no links). Only the
// newest such record counts: when its archive is gone (retention, a person) there is none. Empty when
// there is none.
QString WczesniejszeArchiwum(const QString& archiwum, const QList<WpisHistorii>& historia,
                             const QString& konfiguracja, const QString& stempel,
                             const QString& nazwaArchiwum, WynikKroku WpisHistorii::*krok);

} // namespace zapasnik

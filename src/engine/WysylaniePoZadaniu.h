// The step after an archive job: the finished copies sent to the second place, when one is set.
#pragma once

#include "archive/Archiwizacja.h"
#include "core/Zegar.h"
#include "remote/Wysylanie.h"

namespace zapasnik {

// Sends what waits in `archiwum` (the job's own copies and any an earlier job could not send) when `cel`
// is set and the job ran to its end; a failure is a failed step of the job: its line joins the job's
// failures. Nothing happens without a destination, or after a job that was refused, stopped or found
// its archive folder taken. After a sending without failures the remote copies older than the remote
// days go (UsunStareKopieZdalne, `zegar` tells the day); a failure there is a failed step too.
void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     const Zegar& zegar, WynikArchiwizacji& wynik);

} // namespace zapasnik

// Sending takes its turn in the archive folder as an archive job does: it holds the folder's lock
// (BlokadaArchiwum) while it sends, so that a job's sending step and "zapasnik --wyslij" never send the
// same copy at once, and neither sends while a job is making copies there.
#pragma once

#include "archive/BlokadaArchiwum.h"
#include "core/Dziennik.h"
#include "core/Przerwanie.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zapasnik {

struct ZajecieDoWysylania
{
    std::unique_ptr<BlokadaArchiwum> blokada; // held while it lives; none when not taken
    bool wolno = true;      // the sending may go on (the lock is held, or it cannot be had at all)
    bool zajete = false;    // another job held the folder longer than the limit
    bool przerwano = false; // a stop request came during the wait
    QString blad;           // the failure's line (taken too long, no lock to be had), else empty
};

// The line of a sending given up because another job held the archive folder. %1: the folder, %2: the
// wait.
inline const QString TEKST_WYSYLANIE_ZAJETE = QStringLiteral(
    "Kopii nie wysłano: inne zadanie archiwizacji w katalogu %1 nie zakończyło się w ciągu %2. Kopie "
    "czekają na wysłanie.");

// Takes the lock of `archiwum` (made by `tworzenie`), waiting at most `limit` (none: as long as it
// takes) with the job's line in the log. A folder that is not there has nothing to send: no lock is
// taken and the sending may go on. A lock that cannot be had at all is a failure (a log line and
// `blad`), yet the sending goes on without it, as a job does.
ZajecieDoWysylania ZajmijArchiwumDoWysylania(const QString& archiwum, const TworzenieBlokadyArchiwum& tworzenie,
                                             std::optional<std::chrono::milliseconds> limit,
                                             const Przerwanie& przerwanie, Dziennik& dziennik);

} // namespace zapasnik

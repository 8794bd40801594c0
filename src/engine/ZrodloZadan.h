// What the jobs read from their surroundings at the moment of use: the window's fields, or the
// settings record on the command line.
#pragma once

#include "archive/Archiwizacja.h"
#include "connection/SprawdzaniePolaczen.h"
#include "restore/Przywracanie.h"

#include <functional>

namespace zapasnik {

class ZrodloZadan
{
public:
    virtual ~ZrodloZadan() = default;
    virtual WejscieArchiwizacji wejscieArchiwizacji() const = 0;
    virtual WejsciePrzywracania wejsciePrzywracania() const = 0;
    // What the check before a job reads: the password field, the mode, whether messages are shown.
    virtual WarunkiTestuPolaczen warunkiTestuPolaczen() const = 0;
    // The settings save before a job, in two halves: what is to be saved is taken from the surroundings
    // at once (on their thread), the returned writing (empty: nothing to save) runs on the job's thread,
    // so the file's writing never holds a window. A failure of the writing throws BladZapasnika.
    virtual std::function<void()> przygotujZapisUstawien() = 0;
};

} // namespace zapasnik

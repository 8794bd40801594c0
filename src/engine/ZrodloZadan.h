// What the jobs read from their surroundings at the moment of use: the window's fields, or the
// settings record on the command line.
#pragma once

#include "archive/Archiwizacja.h"
#include "connection/SprawdzaniePolaczen.h"
#include "restore/Przywracanie.h"

namespace zapasnik {

class ZrodloZadan
{
public:
    virtual ~ZrodloZadan() = default;
    virtual WejscieArchiwizacji wejscieArchiwizacji() const = 0;
    virtual WejsciePrzywracania wejsciePrzywracania() const = 0;
    // What the check before a job reads: the password field, the mode, whether messages are shown.
    virtual WarunkiTestuPolaczen warunkiTestuPolaczen() const = 0;
    // The settings save before a job; a failure throws BladZapasnika.
    virtual void zapiszUstawienia() = 0;
};

} // namespace zapasnik

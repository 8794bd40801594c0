// Opening a restored database as a seam of the archive job's check of a backup: the real one connects
// through the Firebird client (the engine hands it); without one the restore alone decides.
#pragma once

#include <QString>

namespace zapasnik {

class OtwieranieBazy
{
public:
    virtual ~OtwieranieBazy() = default;
    // Opens the database file `plik` with the password `haslo` and closes it; returns why it could not
    // be opened, or an empty text. Throws BladZapasnika when no database can be opened at all (the
    // Firebird client library cannot be loaded): the check is then one that could not be completed,
    // not a bad copy.
    virtual QString otworz(const QString& plik, const QString& haslo) const = 0;
};

// A check in which the restore alone decides: every restored database counts as one that opens.
class BezOtwieraniaBazy final : public OtwieranieBazy
{
public:
    QString otworz(const QString&, const QString&) const override { return {}; }
};

inline const BezOtwieraniaBazy BEZ_OTWIERANIA_BAZY{};

} // namespace zapasnik

// The job history as a seam of the archive job: the real one appends every program's record to the
// history file of the archive folder; a job that keeps no history hands the one that writes nothing.
#pragma once

#include "programs/HistoriaKopii.h"

#include <QString>

namespace zapasnik {

class ZapisHistorii
{
public:
    virtual ~ZapisHistorii() = default;
    // Writes the record `wpis` of one program into the history of the archive folder `archiwum`;
    // throws BladZapasnika when it cannot be written.
    virtual void zapisz(const QString& archiwum, const WpisHistorii& wpis) const = 0;
};

// A job that writes no history.
class BezHistorii final : public ZapisHistorii
{
public:
    void zapisz(const QString&, const WpisHistorii&) const override {}
};

inline const BezHistorii BEZ_HISTORII{};

// The history file of the archive folder (DopiszDoHistorii).
class SystemowyZapisHistorii final : public ZapisHistorii
{
public:
    void zapisz(const QString& archiwum, const WpisHistorii& wpis) const override
    {
        DopiszDoHistorii(archiwum, wpis);
    }
};

} // namespace zapasnik

// The lock of an archive folder as a seam of the archive job. Jobs into one archive folder (the
// window's, the schedule's, the command line's; in one process or in several) take turns: a job holds
// the lock from before it touches the folder until its last history record. The real lock is a lock
// file in the folder (platforma::BlokadaKatalogu), made by SystemoweTworzenieBlokadyArchiwum; the job's
// tests may hand in a double.
#pragma once

#include "core/Przerwanie.h"
#include "platform/BlokadaKatalogu.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zapasnik {

class BlokadaArchiwum
{
public:
    // Releases the lock when it is held.
    virtual ~BlokadaArchiwum() = default;
    // One attempt, as platforma::BlokadaKatalogu::sprobuj; `opis` gets the reason of a Blad.
    virtual platforma::WynikBlokady sprobuj(QString* opis) = 0;
    // Attempts until the lock is taken, `przerwanie` turns true or `limit` passes (none: no limit), as
    // platforma::BlokadaKatalogu::czekaj.
    virtual platforma::WynikBlokady czekaj(std::optional<std::chrono::milliseconds> limit,
                                           const Przerwanie& przerwanie, QString* opis) = 0;
};

// Makes the locks of archive folders, one for every job or sending that takes its turn in a folder.
class TworzenieBlokadyArchiwum
{
public:
    virtual ~TworzenieBlokadyArchiwum() = default;
    // The lock (not taken yet) of the archive folder `archiwum`, which exists.
    virtual std::unique_ptr<BlokadaArchiwum> utworz(const QString& archiwum) const = 0;
};

// The real lock: the lock file platforma::NAZWA_PLIKU_BLOKADY in the archive folder.
std::unique_ptr<BlokadaArchiwum> SystemowaBlokadaArchiwum(const QString& archiwum);

class SystemoweTworzenieBlokadyArchiwum final : public TworzenieBlokadyArchiwum
{
public:
    std::unique_ptr<BlokadaArchiwum> utworz(const QString& archiwum) const override
    {
        return SystemowaBlokadaArchiwum(archiwum);
    }
};

} // namespace zapasnik

// How the jobs tell the outcome of a gbak run in the log and in their messages, and how they write a
// period (gbak's idle limit, a wait limit). Each job keeps its own wording of the same outcomes.
#pragma once

#include "programs/UruchamiaczPolecen.h"

#include <QString>
#include <chrono>

namespace zapasnik {

// The job that ran gbak: the wording of its outcome follows it.
enum class ZadanieGbak
{
    Kopia,        // the backup of the archive job
    Weryfikacja,  // the test restore that checks a fresh backup
    Przywracanie, // the restore into a database file
};

// How one gbak run ended.
enum class WynikGbak
{
    Udany,            // exit code 0 and the file it was to write is there, not empty
    BezPliku,         // exit code 0, but that file is missing or empty
    Kod,              // gbak's own non-zero exit code
    NieUruchomiono,   // platforma::KOD_NIE_URUCHOMIONO: the program did not start
    Zatrzymany,       // platforma::KOD_ZATRZYMANY: no progress for the idle limit
    Przerwany,        // platforma::KOD_PRZERWANY: the job was stopped
    BladUruchomienia, // the runner itself failed (an exception)
};

// One gbak run as its texts name it.
struct PrzebiegGbak
{
    WynikGbak wynik = WynikGbak::BladUruchomienia; // until the runner has returned
    int kod = 0;                                    // what the runner returned
    QString program;                                // the executable as it was run
    std::chrono::milliseconds limitBezczynnosci{0}; // the idle limit it ran under
};

// A run whose runner failed (threw) before gbak's outcome was known.
inline PrzebiegGbak NieudaneUruchomienieGbak()
{
    return {};
}

// The run of `zlecenie` that returned `kod`; `zapisanoPlik` tells whether the file it was to write is
// there and not empty (it counts only for exit code 0).
PrzebiegGbak OcenGbak(const ZlecenieUruchomienia& zlecenie, int kod, bool zapisanoPlik);

// Why the run failed, in the words of `zadanie` (the archive job's sentences end with a full stop,
// the restore's reasons go into a sentence of their own); empty for a run that succeeded.
QString PowodGbak(ZadanieGbak zadanie, const PrzebiegGbak& przebieg);

// A period as the user reads it: "5 min", "30 s", "1500 ms" (the largest unit that divides it).
QString TekstOkresu(std::chrono::milliseconds okres);

} // namespace zapasnik

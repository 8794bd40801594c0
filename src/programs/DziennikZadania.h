// The opening and closing lines that frame the log of a job (the archive job, the restore).
#pragma once

#include "core/Dziennik.h"
#include "core/Formaty.h"

#include <QDateTime>

namespace zapasnik {

enum class RodzajZadania
{
    Archiwizacja,
    Przywracanie,
};

// "******* Rozpoczęto zadanie ... danych *******", the start's date and time, a row of asterisks.
void DodajPoczatekZadania(Dziennik& dziennik, RodzajZadania rodzaj, const QDateTime& start,
                          const Formaty& formaty);
// A row of asterisks, the end's date and time, "******* Zakończono zadanie ... danych *******".
void DodajKoniecZadania(Dziennik& dziennik, RodzajZadania rodzaj, const QDateTime& koniec,
                        const Formaty& formaty);

} // namespace zapasnik

// The command-line restore with the real gbak runner, clock and time format. Kept apart so that code
// which only uses the restore's logic does not pull in the platform's process layer.
#include "programs/UruchamiaczPolecen.h"
#include "core/Zegar.h"
#include "restore/Przywracanie.h"

namespace zapasnik {

int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, const QString& haslo,
                            const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy)
{
    SystemowyUruchamiacz uruchamiacz;
    const ZegarSystemowy zegar;
    const Formaty formaty = Formaty::systemowe();
    return PrzywrocZWierszaPolecen(kopia, baza, haslo, katalogNarzedzia, wyjscie, bledy,
                                   {.uruchamiacz = uruchamiacz, .zegar = zegar, .formaty = formaty});
}

} // namespace zapasnik

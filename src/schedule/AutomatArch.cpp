/*
 * Turns automatic mode over through the window's steps, in this order: mode, lock set, save and,
 * only when switching off, the enabling rule.
 */
#include "schedule/AutomatArch.h"

#include "programs/ListaProgramow.h"

namespace zapasnik {

bool aAutomatArchExecute(bool trybAutomatyczny, bool listaPusta, Komunikaty& komunikaty,
                         KrokiAutomatArch& kroki)
{
    if (listaPusta) {
        komunikaty.pokaz(KOMUNIKAT_PUSTA_LISTA, IkonaKomunikatu::Informacja, TYTUL_APLIKACJI);
        // Refused, so the mode passed in comes back unchanged.
        return trybAutomatyczny;
    }
    const bool wlaczany = !trybAutomatyczny;
    kroki.ustawTryb(wlaczany);
    kroki.ustawDostepnoscBlokady(!wlaczany);
    kroki.ZapiszDoINI();
    if (!wlaczany)
        kroki.StanKomponentow();
    return wlaczany;
}

} // namespace zapasnik

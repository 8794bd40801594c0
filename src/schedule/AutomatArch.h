// The command that switches automatic archiving on and off (aAutomatArch), without a window.
#pragma once

#include "core/Komunikaty.h"

#include <QString>
#include <functional>

namespace zapasnik {

// aAutomatArch's caption: the first while automatic mode is on, the second while it is off.
inline const QString NAPIS_ZATRZYMAJ_AUTOMAT = QStringLiteral("Zatrzymaj automatyczną archiwizację");
inline const QString NAPIS_URUCHOM_AUTOMAT = QStringLiteral("Uruchom automatyczną archiwizację");

inline const QString& NapisAutomatArch(bool tryb)
{
    return tryb ? NAPIS_ZATRZYMAJ_AUTOMAT : NAPIS_URUCHOM_AUTOMAT;
}

// What the command does to the window, called in this order. The main window implements it.
class KrokiAutomatArch
{
public:
    virtual ~KrokiAutomatArch() = default;
    // The mode (and with it aAutomatArch's caption).
    virtual void ustawTryb(bool tryb) = 0;
    // The lock set: false disables, true enables.
    virtual void ustawDostepnoscBlokady(bool dostepne) = 0;
    // Saves the settings, "Automat" from the new mode.
    virtual void ZapiszDoINI() = 0;
    // The enabling rule; only when switching off.
    virtual void StanKomponentow() = 0;
};

// aAutomatArchExecute. An empty program list is refused in both directions with the information message
// and nothing changes. Otherwise the mode is switched: the caption, the lock set, the save and, when
// switching off, the enabling rule. Returns the mode after the command.
bool aAutomatArchExecute(bool trybAutomatyczny, bool listaPusta, Komunikaty& komunikaty,
                         KrokiAutomatArch& kroki);

} // namespace zapasnik

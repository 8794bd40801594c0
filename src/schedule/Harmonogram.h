// Automatic archiving: what each one-second tick of the main window's timer decides, without a window.
// The window (or a test) supplies the inputs through WidokHarmonogramu, read at the moment of use, and
// calls Timer1Timer on every tick of its timer.
#pragma once

#include "core/Komunikaty.h"
#include "core/Zegar.h"

#include <QString>
#include <QTime>

namespace zapasnik {

inline constexpr int OKRES_TIMERA_MS = 1000; // Timer1's period
inline constexpr int SZEROKOSC_OKNA_KOPII_MS = 1000;
inline constexpr int LICZBA_KOPII = 4;

inline const QString OSTRZEZENIE_AUTOMAT_WYLACZONY =
    QStringLiteral("Aby kopie były tworzone samoczynnie\n\rnależy uruchomić automatyczną archiwizację.");

// True when a tick at time of day `tick` lies in the window of the copy slot set to `godzina`:
// godzina <= tick <= godzina + 1 s, both inclusive, on times of day only. The window never reaches into
// the next day (for 23:59:59 it ends at 23:59:59.999). An invalid time on either side never fires.
bool CzyGodzinaKopii(const QTime& godzina, const QTime& tick);

// What the schedule reads and does. The main window implements it over its controls.
class WidokHarmonogramu
{
public:
    virtual ~WidokHarmonogramu() = default;

    // Weekday check box CHPn..CHNi; `dzien` is the ISO number, 1 = Monday ... 7 = Sunday.
    virtual bool dzienTygodnia(int dzien) const = 0;
    // Copy slot check box CHKopia1..CHKopia4; `kopia` is 1..4.
    virtual bool kopiaWlaczona(int kopia) const = 0;
    // Time of day of DTPKopia1..DTPKopia4; `kopia` is 1..4.
    virtual QTime godzinaKopii(int kopia) const = 0;
    // Automatic mode (the state shown by aAutomatArch's caption).
    virtual bool trybAutomatyczny() const = 0;
    // ChCzyMinimalizuj.
    virtual bool minimalizujPrzyStarcie() const = 0;
    // Whether the action aArchiwizuj is enabled right now.
    virtual bool archiwizujDostepne() const = 0;

    // Executes aArchiwizuj exactly as "Archiwizuj teraz" does. The window starts the job on its worker
    // and returns at once, the command disabled while the job runs; the ticks go on meanwhile.
    virtual void wykonajArchiwizuj() = 0;
    // Hides the main window to the tray.
    virtual void ukryjDoTraya() = 0;
    // The tick time has been stored; the window shows it in DTPTimer.
    virtual void pokazCzasTiku(const QTime& czas) = 0;
};

class Harmonogram
{
public:
    Harmonogram(const Zegar& zegar, WidokHarmonogramu& widok, Komunikaty& komunikaty);

    // One tick of Timer1: stores the tick time, runs the once-only start-up step and, in automatic mode,
    // checks the copy slots on a ticked weekday. A slot that fires starts its job (see
    // wykonajArchiwizuj); a second slot of the same moment finds the command disabled. Errors thrown
    // pass through; the next tick works as usual.
    void Timer1Timer();

    // The copy-slot test over slots 1..4 against the current tick time.
    void SprawdzGodzinyKopii();

    // The time of day of the latest tick, with milliseconds (invalid before the first tick).
    QTime czasTiku() const { return m_czasTiku; }
    // The once-only start-up flag.
    bool krokStartowyWykonany() const { return m_krokStartowy; }

private:
    void krokStartowy();

    const Zegar& m_zegar;
    WidokHarmonogramu& m_widok;
    Komunikaty& m_komunikaty;
    QTime m_czasTiku;
    bool m_krokStartowy = false;
};

} // namespace zapasnik

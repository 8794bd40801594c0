// Catch-up of automatic archiving ("Nadrabiaj"): a copy slot of today that passed while the tool was
// not running, with no job since, is made up by one job a minute after start-up.
#pragma once

#include "core/Zegar.h"
#include "schedule/Harmonogram.h"

#include <QDateTime>
#include <chrono>
#include <optional>

namespace zapasnik {

inline constexpr std::chrono::seconds OPOZNIENIE_NADROBIENIA{60};

// The latest copy slot of the day of `start` that is ticked, on a ticked weekday, and came before
// `start` but after `ostatnieZadanie` (invalid: no job known); none when there is no such slot.
std::optional<QTime> PominietaKopia(const WidokHarmonogramu& plan, const QDateTime& start,
                                    const QDateTime& ostatnieZadanie);

class Nadrabianie
{
public:
    explicit Nadrabianie(const Zegar& zegar, std::chrono::seconds opoznienie = OPOZNIENIE_NADROBIENIA)
        : m_zegar(zegar), m_opoznienie(opoznienie)
    {
    }

    // At start-up, once the settings and the automatic-archiving state are in force: a catch-up is due
    // when the option is on, automatic archiving runs and a slot was missed. Returns the missed slot.
    std::optional<QTime> poStarcie(bool wlaczone, const WidokHarmonogramu& plan,
                                   const QDateTime& ostatnieZadanie);

    // Asked on every tick: true once, when the delay since start-up has passed and the catch-up is
    // still due. A job that ran meanwhile, or automatic archiving stopped, cancels it.
    bool czasNadrobic(const WidokHarmonogramu& plan);
    // A job ran (of any kind): nothing is left to catch up.
    void zadanieWykonane() { m_termin.reset(); }
    bool oczekuje() const { return m_termin.has_value(); }

private:
    const Zegar& m_zegar;
    std::chrono::seconds m_opoznienie;
    std::optional<QDateTime> m_termin;
};

} // namespace zapasnik

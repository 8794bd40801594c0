/*
 * At start-up this finds today's latest missed slot and arms a deadline one delay later, e.g.
 * 09:00:30 plus 60 s gives 09:01:30. Each tick then asks whether that deadline is reached; the
 * answer clears it, so it fires at most once.
 */
#include "schedule/Nadrabianie.h"

namespace zapasnik {

std::optional<QTime> PominietaKopia(const WidokHarmonogramu& plan, const QDateTime& start,
                                    const QDateTime& ostatnieZadanie)
{
    if (!plan.dzienTygodnia(start.date().dayOfWeek()))
        return std::nullopt;
    std::optional<QTime> najpozniejsza;
    for (int k = 1; k <= LICZBA_KOPII; ++k) {
        const QTime godzina = plan.godzinaKopii(k);
        // A slot at or after the start time is still ahead, not missed: a start at 10:00 skips a
        // 10:00 slot.
        if (!plan.kopiaWlaczona(k) || !godzina.isValid() || godzina >= start.time())
            continue;
        const QDateTime chwila(start.date(), godzina);
        // A job at or after the slot's moment already covered it, e.g. a slot at 08:00 and a job
        // at 08:00:00 today.
        if (ostatnieZadanie.isValid() && ostatnieZadanie >= chwila)
            continue;
        if (!najpozniejsza || godzina > *najpozniejsza)
            najpozniejsza = godzina;
    }
    return najpozniejsza;
}

std::optional<QTime> Nadrabianie::poStarcie(bool wlaczone, const WidokHarmonogramu& plan,
                                            const QDateTime& ostatnieZadanie)
{
    m_termin.reset();
    if (!wlaczone || !plan.trybAutomatyczny())
        return std::nullopt;
    const QDateTime teraz = m_zegar.teraz();
    const std::optional<QTime> pominieta = PominietaKopia(plan, teraz, ostatnieZadanie);
    if (pominieta)
        m_termin = teraz.addSecs(m_opoznienie.count());
    return pominieta;
}

bool Nadrabianie::czasNadrobic(const WidokHarmonogramu& plan)
{
    if (!m_termin || m_zegar.teraz() < *m_termin)
        return false;
    // Cleared before the checks, so a reached deadline is spent even when the answer is false.
    m_termin.reset();
    // Automatic archiving stopped meanwhile, or a job is running: nothing is caught up.
    return plan.trybAutomatyczny() && plan.archiwizujDostepne();
}

} // namespace zapasnik

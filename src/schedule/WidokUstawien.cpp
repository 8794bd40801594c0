/*
 * Answers the schedule's questions from stored settings, mapping slot numbers 1..4 to indexes
 * 0..3. Each action runs only when its callback is set.
 */
#include "schedule/WidokUstawien.h"

namespace zapasnik {

bool WidokUstawien::kopiaWlaczona(int kopia) const
{
    return kopia >= 1 && kopia <= LICZBA_KOPII && m_ustawienia.CBKopia[kopia - 1];
}

QTime WidokUstawien::godzinaKopii(int kopia) const
{
    // A slot out of range gives an invalid time, which never fires.
    return kopia >= 1 && kopia <= LICZBA_KOPII ? m_ustawienia.EKopia[kopia - 1] : QTime();
}

void WidokUstawien::wykonajArchiwizuj()
{
    if (archiwizuj)
        archiwizuj();
}

void WidokUstawien::ukryjDoTraya()
{
    if (ukryj)
        ukryj();
}

void WidokUstawien::pokazCzasTiku(const QTime& czas)
{
    if (poZapisieCzasu)
        poZapisieCzasu(czas);
}

} // namespace zapasnik

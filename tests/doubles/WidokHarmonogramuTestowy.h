// The schedule's inputs taken from a settings record instead of a window, with what the schedule does
// recorded by the test.
// The record is read at the moment of use, so changes to it take effect at the next read.
#pragma once

#include "schedule/Harmonogram.h"
#include "settings/Ustawienia.h"

#include <functional>

namespace zapasnik::testy {

class WidokHarmonogramuTestowy final : public WidokHarmonogramu
{
public:
    explicit WidokHarmonogramuTestowy(const Ustawienia& ustawienia, bool automat = false)
        : automat(automat), m_ustawienia(ustawienia)
    {
    }

    bool dzienTygodnia(int dzien) const override { return m_ustawienia.dzienTygodnia(dzien); }
    bool kopiaWlaczona(int kopia) const override
    {
        return kopia >= 1 && kopia <= LICZBA_KOPII && m_ustawienia.CBKopia[kopia - 1];
    }
    QTime godzinaKopii(int kopia) const override
    {
        return kopia >= 1 && kopia <= LICZBA_KOPII ? m_ustawienia.EKopia[kopia - 1] : QTime();
    }
    bool trybAutomatyczny() const override { return automat; }
    bool minimalizujPrzyStarcie() const override { return m_ustawienia.Minimalizuj; }
    bool archiwizujDostepne() const override { return !czyArchiwizujDostepne || czyArchiwizujDostepne(); }
    void wykonajArchiwizuj() override
    {
        if (archiwizuj)
            archiwizuj();
    }
    void ukryjDoTraya() override
    {
        if (ukryj)
            ukryj();
    }
    void pokazCzasTiku(const QTime& czas) override
    {
        if (poZapisieCzasu)
            poZapisieCzasu(czas);
    }

    bool automat;                                     // automatic mode
    std::function<bool()> czyArchiwizujDostepne;      // unset: always enabled
    std::function<void()> archiwizuj;                 // the job; unset: nothing
    std::function<void()> ukryj;                      // hiding to the tray; unset: nothing
    std::function<void(const QTime&)> poZapisieCzasu; // unset: nothing

private:
    const Ustawienia& m_ustawienia;
};

} // namespace zapasnik::testy

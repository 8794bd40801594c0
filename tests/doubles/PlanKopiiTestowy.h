// The schedule's inputs as plain fields: weekdays, copy slots, automatic mode and whether
// "Archiwizuj teraz" is enabled; the job itself only counted.
#pragma once

#include "schedule/Harmonogram.h"

#include <array>

namespace zapasnik::testy {

class PlanKopiiTestowy final : public WidokHarmonogramu
{
public:
    // Days 1..7 map to dni[0..6]. A number outside that range gives false and never indexes the
    // array; with the defaults, days 1 to 5 give true and days 6 and 7 give false.
    bool dzienTygodnia(int dzien) const override { return dzien >= 1 && dzien <= 7 && dni[dzien - 1]; }
    bool kopiaWlaczona(int kopia) const override
    {
        return kopia >= 1 && kopia <= LICZBA_KOPII && wlaczone[kopia - 1];
    }
    QTime godzinaKopii(int kopia) const override
    {
        // A slot outside 1..LICZBA_KOPII gives a null QTime.
        return kopia >= 1 && kopia <= LICZBA_KOPII ? godziny[kopia - 1] : QTime();
    }
    bool trybAutomatyczny() const override { return automat; }
    bool minimalizujPrzyStarcie() const override { return false; }
    bool archiwizujDostepne() const override { return dostepne; }
    // The job never runs; each call only adds one to zadania, which a test then checks.
    void wykonajArchiwizuj() override { ++zadania; }
    void ukryjDoTraya() override {}
    void pokazCzasTiku(const QTime&) override {}

    std::array<bool, 7> dni{true, true, true, true, true, false, false};
    // Aggregate initialisation leaves any slot past the listed values false, and in godziny a null
    // QTime.
    std::array<bool, LICZBA_KOPII> wlaczone{true, true, true, true};
    std::array<QTime, LICZBA_KOPII> godziny{QTime(7, 30), QTime(10, 0), QTime(13, 30), QTime(15, 0)};
    bool automat = true;
    bool dostepne = true;
    int zadania = 0;
};

} // namespace zapasnik::testy

// A job's view without a window: no labels and no tabs; the commands' states are kept for the job.
#pragma once

#include "archive/Archiwizacja.h"
#include "restore/Przywracanie.h"

namespace zapasnik {

class WidokKonsoli final : public WidokZadania, public WidokPrzywracania
{
public:
    void pokazPostep(const QString&) override {}
    void ukryjPostep() override {}
    void ustawArchiwizujDostepne(bool dostepne) override { m_dostepne = dostepne; }
    bool archiwizujDostepne() const override { return m_dostepne; }
    void pokazZakladkeLogi() override {}
    void ustawPrzywrocDostepne(bool) override {}

private:
    bool m_dostepne = true;
};

} // namespace zapasnik

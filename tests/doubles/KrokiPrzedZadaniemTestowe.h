// The steps before an archive job as the test sets them: each does what the test gave it, or nothing.
#pragma once

#include "archive/Archiwizacja.h"

#include <functional>

namespace zapasnik::testy {

class KrokiPrzedZadaniemTestowe final : public KrokiPrzedZadaniem
{
public:
    void ustawUstawianieParametrow(std::function<void(const QString&, const QString&)> f)
    {
        m_parametry = std::move(f);
    }
    void ustawSprawdzaniePolaczen(std::function<void()> f) { m_sprawdz = std::move(f); }
    void ustawZapisUstawien(std::function<void()> f) { m_zapisz = std::move(f); }

    void ustawParametryPolaczenia(const QString& uzytkownik, const QString& haslo) override
    {
        if (m_parametry)
            m_parametry(uzytkownik, haslo);
    }
    void sprawdzPolaczenia() override
    {
        if (m_sprawdz)
            m_sprawdz();
    }
    void zapiszUstawienia() override
    {
        if (m_zapisz)
            m_zapisz();
    }

private:
    std::function<void(const QString&, const QString&)> m_parametry;
    std::function<void()> m_sprawdz;
    std::function<void()> m_zapisz;
};

} // namespace zapasnik::testy

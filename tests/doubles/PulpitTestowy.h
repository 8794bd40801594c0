// The desktop as the test answers it: addresses go to the test's function (without one nothing opens),
// there is no viewer of compiled help, and minimising goes to the test's function or, without one,
// minimises the application's windows as the tool does.
#pragma once

#include "ui/Pulpit.h"

#include <functional>

namespace zapasnik::testy {

class PulpitTestowy final : public ui::Pulpit
{
public:
    using Otwieranie = std::function<bool(const QString& adres)>;
    using Minimalizacja = std::function<void()>;

    PulpitTestowy() = default;
    explicit PulpitTestowy(Otwieranie otworz, Minimalizacja minimalizuj = {})
        : m_otworz(std::move(otworz)), m_minimalizuj(std::move(minimalizuj))
    {
    }

    bool otworzAdres(const QString& adres) const override { return m_otworz && m_otworz(adres); }
    bool otworzPlikPomocy(const QString&, int) const override { return false; }
    void minimalizujAplikacje() const override
    {
        if (m_minimalizuj)
            m_minimalizuj();
        else
            ui::MinimalizujAplikacje();
    }

private:
    Otwieranie m_otworz;
    Minimalizacja m_minimalizuj;
};

} // namespace zapasnik::testy

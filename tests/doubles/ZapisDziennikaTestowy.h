// Saving a log as the test does it: through the test's function (which may record the file or throw),
// or, without one, into the file as the tool does.
#pragma once

#include "core/ZapisDziennika.h"

#include <functional>

namespace zapasnik::testy {

class ZapisDziennikaTestowy final : public ZapisDziennika
{
public:
    using Zapis = std::function<void(const Dziennik& dziennik, const QString& plik)>;

    ZapisDziennikaTestowy() = default;
    explicit ZapisDziennikaTestowy(Zapis zapis) : m_zapis(std::move(zapis)) {}

    void zapisz(const Dziennik& dziennik, const QString& plik) const override
    {
        if (m_zapis)
            m_zapis(dziennik, plik);
        else
            dziennik.zapisz(plik);
    }

private:
    Zapis m_zapis;
};

} // namespace zapasnik::testy

// The job history as the test keeps it: every record goes to the test's function (which may record it,
// write it to the file or throw).
#pragma once

#include "archive/ZapisHistorii.h"

#include <functional>

namespace zapasnik::testy {

class ZapisHistoriiTestowy final : public ZapisHistorii
{
public:
    using Zapis = std::function<void(const QString& archiwum, const WpisHistorii& wpis)>;

    explicit ZapisHistoriiTestowy(Zapis zapis) : m_zapis(std::move(zapis)) {}

    void zapisz(const QString& archiwum, const WpisHistorii& wpis) const override { m_zapis(archiwum, wpis); }

private:
    Zapis m_zapis;
};

} // namespace zapasnik::testy

// The stop request as the test answers it: through the test's function, or never.
#pragma once

#include "core/Przerwanie.h"

#include <functional>

namespace zapasnik::testy {

class PrzerwanieTestowe final : public Przerwanie
{
public:
    PrzerwanieTestowe() = default;
    explicit PrzerwanieTestowe(std::function<bool()> czy) : m_czy(std::move(czy)) {}

    bool czyPrzerwano() const override { return m_czy && m_czy(); }

private:
    std::function<bool()> m_czy;
};

} // namespace zapasnik::testy

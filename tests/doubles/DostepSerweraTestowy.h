// The server's access to a folder as the test says it: through the test's function, for every folder.
#pragma once

#include "restore/DostepSerwera.h"

#include <functional>

namespace zapasnik::testy {

class DostepSerweraTestowy final : public SprawdzanieDostepuSerwera
{
public:
    explicit DostepSerweraTestowy(std::function<platforma::DostepSerwera(const QString& katalog)> dostep)
        : m_dostep(std::move(dostep))
    {
    }

    platforma::DostepSerwera dostep(const QString& katalog) const override { return m_dostep(katalog); }

private:
    std::function<platforma::DostepSerwera(const QString& katalog)> m_dostep;
};

} // namespace zapasnik::testy

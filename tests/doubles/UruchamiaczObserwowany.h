// A real runner watched by a test: every run goes to the runner it wraps, and the test looks at the
// files the moment the program has ended, before the job goes on.
#pragma once

#include "programs/UruchamiaczPolecen.h"

#include <functional>

namespace zapasnik::testy {

class UruchamiaczObserwowany final : public UruchamiaczPolecen
{
public:
    explicit UruchamiaczObserwowany(UruchamiaczPolecen& wlasciwy) : m_wlasciwy(wlasciwy) {}

    int uruchom(const ZlecenieUruchomienia& zlecenie, QString* wyjscie) override
    {
        const int kod = m_wlasciwy.uruchom(zlecenie, wyjscie);
        if (poUruchomieniu)
            poUruchomieniu(zlecenie, kod);
        return kod;
    }

    std::function<void(const ZlecenieUruchomienia&, int kod)> poUruchomieniu;

private:
    UruchamiaczPolecen& m_wlasciwy;
};

} // namespace zapasnik::testy

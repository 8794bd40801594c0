// The automatic-archiving command's steps as the test sets them: each does what the test gave it.
#pragma once

#include "schedule/AutomatArch.h"

#include <functional>

namespace zapasnik::testy {

class KrokiAutomatArchTestowe final : public KrokiAutomatArch
{
public:
    void ustawTryb(bool t) override
    {
        if (tryb)
            tryb(t);
    }
    void ustawDostepnoscBlokady(bool d) override
    {
        if (blokada)
            blokada(d);
    }
    void ZapiszDoINI() override
    {
        if (zapis)
            zapis();
    }
    void StanKomponentow() override
    {
        if (stan)
            stan();
    }

    std::function<void(bool)> tryb;
    std::function<void(bool)> blokada;
    std::function<void()> zapis;
    std::function<void()> stan;
};

} // namespace zapasnik::testy

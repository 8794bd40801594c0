// Saving a log to a file as a seam: the real one writes the file, a test may record where it would go.
#pragma once

#include "core/Dziennik.h"

#include <QString>

namespace zapasnik {

class ZapisDziennika
{
public:
    virtual ~ZapisDziennika() = default;
    // Saves `dziennik` to `plik`; throws as Dziennik::zapisz does.
    virtual void zapisz(const Dziennik& dziennik, const QString& plik) const = 0;
};

class SystemowyZapisDziennika final : public ZapisDziennika
{
public:
    void zapisz(const Dziennik& dziennik, const QString& plik) const override { dziennik.zapisz(plik); }
};

} // namespace zapasnik

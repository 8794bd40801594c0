// The restore's view as tests see it: every call recorded in order.
#pragma once

#include "restore/Przywracanie.h"

#include <QStringList>

namespace zapasnik::testy {

class WidokPrzywracaniaTestowy final : public WidokPrzywracania
{
public:
    void pokazPostep(const QString& tekst) override { zdarzenia << QStringLiteral("postep: ") + tekst; }
    void ukryjPostep() override { zdarzenia << QStringLiteral("ukryj"); }
    void pokazZakladkeLogi() override { zdarzenia << QStringLiteral("logi"); }
    void ustawPrzywrocDostepne(bool dostepne) override
    {
        zdarzenia << (dostepne ? QStringLiteral("dostepne") : QStringLiteral("niedostepne"));
    }

    QStringList zdarzenia;
};

} // namespace zapasnik::testy

// The job's view as a test sees it: the progress texts, the progress reports and the state of "Archiwizuj
// teraz".
#pragma once

#include "archive/Archiwizacja.h"

namespace zapasnik::testy {

class WidokZadaniaTestowy final : public WidokZadania
{
public:
    void pokazPostep(const QString& tekst) override
    {
        postepy << tekst;
        widoczny = true;
    }
    void ukryjPostep() override { widoczny = false; }
    void pokazPrzebieg(const PostepZadania& postep) override { przebiegi << postep; }
    void ustawArchiwizujDostepne(bool d) override { dostepne = d; }
    bool archiwizujDostepne() const override { return dostepne; }

    QStringList postepy;
    QList<PostepZadania> przebiegi;
    bool widoczny = false;
    bool dostepne = true;
};

} // namespace zapasnik::testy

// Message boxes answered by a test: every message is recorded, questions take queued answers.
#pragma once

#include "core/Komunikaty.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace zapasnik::testy {

struct PokazanyKomunikat
{
    QString tekst;
    IkonaKomunikatu ikona;
    // A question always gets the Pytanie icon, whatever the caller asked for, because pytaj() sets
    // it itself.
    QString tytul;
    bool pytanie = false;
    bool domyslnieNie = false; // a question with No preselected
};

class KomunikatyTestowe final : public Komunikaty
{
public:
    void pokaz(const QString& tekst, IkonaKomunikatu ikona, const QString& tytul) override
    {
        // A plain message is stored with pytanie false and domyslnieNie left at its default of
        // false.
        pokazane.append({tekst, ikona, tytul, false});
        // przyKomunikacie runs after the append, so inside the callback the message is already the
        // last entry of pokazane.
        if (przyKomunikacie)
            przyKomunikacie(pokazane.back());
    }

    bool zapytaj(const QString& tekst, const QString& tytul) override { return pytaj(tekst, tytul, false); }

    bool zapytajDomyslnieNie(const QString& tekst, const QString& tytul) override
    {
        return pytaj(tekst, tytul, true);
    }

    QStringList teksty() const
    {
        QStringList wynik;
        for (const auto& k : pokazane)
            wynik << k.tekst;
        return wynik;
    }

    QList<PokazanyKomunikat> pokazane;
    std::deque<bool> odpowiedzi; // answers to questions in order; No once they run out
    std::function<void(const PokazanyKomunikat&)> przyKomunikacie;

private:
    // Both question methods come here and differ only in domyslnieNie. The question is recorded
    // and przyKomunikacie runs before any answer is taken, so a question asked with an empty queue
    // still appears in pokazane.
    bool pytaj(const QString& tekst, const QString& tytul, bool domyslnieNie)
    {
        pokazane.append({tekst, IkonaKomunikatu::Pytanie, tytul, true, domyslnieNie});
        if (przyKomunikacie)
            przyKomunikacie(pokazane.back());
        if (odpowiedzi.empty())
            return false;
        // Answers are used from the front. With odpowiedzi {true, false}, the first question gets
        // yes, the second no, and the third no because the queue is empty.
        const bool tak = odpowiedzi.front();
        odpowiedzi.pop_front();
        return tak;
    }
};

} // namespace zapasnik::testy

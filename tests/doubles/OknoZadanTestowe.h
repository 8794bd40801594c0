// The window's side of the jobs as a test sees it: every call a job makes to the window (message boxes,
// labels, the commands' states, the log) recorded in arrival order with the thread it arrived on.
#pragma once

#include "archive/Archiwizacja.h"
#include "core/Komunikaty.h"
#include "restore/Przywracanie.h"

#include <QStringList>
#include <QThread>
#include <deque>
#include <functional>

namespace zapasnik::testy {

class OknoZadanTestowe final : public Komunikaty, public WidokZadania, public WidokPrzywracania
{
public:
    void pokaz(const QString& tekst, IkonaKomunikatu, const QString&) override
    {
        zapisz(QStringLiteral("komunikat:") + tekst);
    }
    bool zapytaj(const QString& tekst, const QString&) override { return pytaj(QStringLiteral("pytanie:") + tekst); }
    bool zapytajDomyslnieNie(const QString& tekst, const QString&) override
    {
        return pytaj(QStringLiteral("pytanie (domyślnie nie):") + tekst);
    }
    bool pytaj(const QString& wywolanie)
    {
        zapisz(wywolanie);
        if (odpowiedzi.empty())
            return false;
        const bool tak = odpowiedzi.front();
        odpowiedzi.pop_front();
        return tak;
    }
    void pokazPostep(const QString& tekst) override { zapisz(QStringLiteral("postep:") + tekst); }
    void ukryjPostep() override { zapisz(QStringLiteral("ukryj")); }
    void ustawArchiwizujDostepne(bool d) override
    {
        archiwizuj = d;
        zapisz(QStringLiteral("archiwizuj:%1").arg(d));
    }
    bool archiwizujDostepne() const override { return archiwizuj; }
    void pokazZakladkeLogi() override { zapisz(QStringLiteral("logi")); }
    void ustawPrzywrocDostepne(bool d) override
    {
        przywroc = d;
        zapisz(QStringLiteral("przywroc:%1").arg(d));
    }

    // The log's entries as the window gets them.
    void wpis(const QString& tekst) { zapisz(QStringLiteral("log:") + tekst); }

    QStringList wywolania;       // in arrival order
    QList<QThread*> watki;       // the thread each call arrived on
    std::deque<bool> odpowiedzi; // answers to questions
    bool archiwizuj = true;
    bool przywroc = true;

private:
    void zapisz(const QString& wywolanie)
    {
        wywolania << wywolanie;
        watki << QThread::currentThread();
    }
};

} // namespace zapasnik::testy

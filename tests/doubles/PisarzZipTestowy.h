// A ZIP writer that records what it was asked to archive and answers as the test says.
#pragma once

#include "archive/PisarzZip.h"

#include <QList>
#include <functional>
#include <stdexcept>
#include <utility>

namespace zapasnik::testy {

struct ZlecenieZip
{
    QString archiwum;
    QString katalogBazowy;
    QStringList specyfikacje;
    QString wczesniejsze; // the earlier archive named for the call
};

class PisarzZipTestowy final : public PisarzZip
{
public:
    using PisarzZip::dodajDoArchiwum;
    WynikZip dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                             const QStringList& specyfikacje, const Przerwanie& przerwanie,
                             PostepZip& postep) override
    {
        zlecenia.append({archiwum, katalogBazowy, specyfikacje, std::exchange(m_wczesniejsze, QString())});
        if (przyZleceniu)
            przyZleceniu();
        // The work goes on as far as the stop request lets it.
        postep.zapisano(0);
        if (przerwanie.czyPrzerwano()) {
            WynikZip przerwany;
            przerwany.zapisano = false;
            przerwany.przerwano = true;
            return przerwany;
        }
        if (rzucBlad)
            throw std::runtime_error("zip");
        return wynik;
    }

    void wskazWczesniejszeArchiwum(const QString& archiwum) override { m_wczesniejsze = archiwum; }

    QList<ZlecenieZip> zlecenia;
    WynikZip wynik;
    bool rzucBlad = false;
    // Called for every archive, on the thread that asks for it.
    std::function<void()> przyZleceniu;

private:
    QString m_wczesniejsze;
};

} // namespace zapasnik::testy

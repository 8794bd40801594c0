// An archive folder lock whose other holder the test plays: the lock is free, held until the job has
// waited for it, held for good, or cannot be taken. It says whether the job holds it and lets the test
// look at the folder at the moments the job takes and releases it. It makes the locks of every folder
// the job asks for.
#pragma once

#include "archive/BlokadaArchiwum.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace zapasnik::testy {

class BlokadaArchiwumTestowa final : public TworzenieBlokadyArchiwum
{
public:
    enum class Stan
    {
        Wolna,
        ZajetaDoCzekania, // held by another job that ends while this one waits
        ZajetaNaZawsze,   // held by another job that does not end
        Blad,             // the lock cannot be taken at all
    };

    std::unique_ptr<BlokadaArchiwum> utworz(const QString& archiwum) const override
    {
        archiwa << archiwum;
        return std::make_unique<Blokada>(*this);
    }

    Stan stan = Stan::Wolna;
    QString opisBledu = QStringLiteral("brak obsługi blokad");
    // Runs in the job's wait before it ends (the test moves the clock, a stop request comes).
    std::function<void()> wCzasieCzekania;
    // Run when the job takes the lock and when it releases it.
    std::function<void()> przyWzieciu;
    std::function<void()> przyZwolnieniu;

    mutable QStringList archiwa;                                    // the folder of every lock made
    mutable QList<std::optional<std::chrono::milliseconds>> limity; // the limit of every wait
    mutable bool trzymana = false;

private:
    class Blokada final : public BlokadaArchiwum
    {
    public:
        explicit Blokada(const BlokadaArchiwumTestowa& t) : m_t(t) {}
        ~Blokada() override
        {
            if (!m_wzieta)
                return;
            m_t.trzymana = false;
            if (m_t.przyZwolnieniu)
                m_t.przyZwolnieniu();
        }

        platforma::WynikBlokady sprobuj(QString* opis) override
        {
            switch (m_t.stan) {
            case Stan::Wolna:
                return wez();
            case Stan::Blad:
                if (opis)
                    *opis = m_t.opisBledu;
                return platforma::WynikBlokady::Blad;
            default:
                return platforma::WynikBlokady::Zajeta;
            }
        }

        platforma::WynikBlokady czekaj(std::optional<std::chrono::milliseconds> limit,
                                       const Przerwanie& przerwanie, QString* opis) override
        {
            m_t.limity << limit;
            if (m_t.wCzasieCzekania)
                m_t.wCzasieCzekania();
            if (m_t.stan == Stan::Wolna || m_t.stan == Stan::Blad)
                return sprobuj(opis);
            if (przerwanie.czyPrzerwano())
                return platforma::WynikBlokady::Przerwana;
            if (m_t.stan == Stan::ZajetaDoCzekania)
                return wez();
            EXPECT_TRUE(limit.has_value()) << "a wait with no limit and no stop request never ends";
            return platforma::WynikBlokady::Zajeta;
        }

    private:
        platforma::WynikBlokady wez()
        {
            EXPECT_FALSE(m_t.trzymana) << "two jobs hold one archive folder";
            m_wzieta = m_t.trzymana = true;
            if (m_t.przyWzieciu)
                m_t.przyWzieciu();
            return platforma::WynikBlokady::Wzieta;
        }

        const BlokadaArchiwumTestowa& m_t;
        bool m_wzieta = false;
    };
};

} // namespace zapasnik::testy

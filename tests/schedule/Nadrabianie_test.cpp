// Catch-up of a copy slot missed while the tool was not running: which slot counts, with an injected
// clock and the last job's time as the history saved it, and the one job a minute after start-up.
#include "schedule/Nadrabianie.h"

#include "doubles/PlanKopiiTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "programs/HistoriaKopii.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// 2024-03-05 is a Tuesday and 2024-03-09 a Saturday, so each case says which weekday the plan is
// asked about.
const QDate WTOREK(2024, 3, 5);
const QDate SOBOTA(2024, 3, 9);

// One start-up for PominietaKopia: the start-up moment, the newest job in the history, and the
// slot expected to be caught up, or none.
struct PrzypadekPominietej
{
    const char* opis;
    QDateTime start;
    QDateTime ostatnieZadanie; // invalid: no job in the history
    std::optional<QTime> oczekiwana;
};

// Lets gtest print a failing case by its description instead of dumping the struct's bytes.
void PrintTo(const PrzypadekPominietej& p, std::ostream* os)
{
    *os << p.opis;
}

class PominietaKopiaTest : public ::testing::TestWithParam<PrzypadekPominietej>
{
};

} // namespace

// The test plan's slots are 07:30, 10:00, 13:30 and 15:00, with 13:30 switched off. At 14:00 after
// a job yesterday, 10:00 is the latest enabled slot passed, so it is expected. At 14:59 after a
// job at 10:00:05, nothing is expected. A job exactly at 15:00 counts as having run since that
// slot.
TEST_P(PominietaKopiaTest, OstatniaMinietaBezZadaniaOdTamtej)
{
    PlanKopiiTestowy plan;
    plan.wlaczone[2] = false; // 13:30 is not in use
    EXPECT_EQ(PominietaKopia(plan, GetParam().start, GetParam().ostatnieZadanie), GetParam().oczekiwana);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, PominietaKopiaTest,
    ::testing::Values(
        PrzypadekPominietej{"przed_pierwsza", QDateTime(WTOREK, QTime(7, 0)), {}, std::nullopt},
        PrzypadekPominietej{"po_pierwszej_bez_historii", QDateTime(WTOREK, QTime(8, 0)), {}, QTime(7, 30)},
        PrzypadekPominietej{"najpozniejsza_z_minietych", QDateTime(WTOREK, QTime(14, 0)),
                            QDateTime(WTOREK.addDays(-1), QTime(15, 0)), QTime(10, 0)},
        PrzypadekPominietej{"wylaczona_godzina_sie_nie_liczy", QDateTime(WTOREK, QTime(14, 59)),
                            QDateTime(WTOREK, QTime(10, 0, 5)), std::nullopt},
        PrzypadekPominietej{"zadanie_po_ostatniej", QDateTime(WTOREK, QTime(16, 0)),
                            QDateTime(WTOREK, QTime(15, 0)), std::nullopt},
        PrzypadekPominietej{"zadanie_przed_ostatnia", QDateTime(WTOREK, QTime(16, 0)),
                            QDateTime(WTOREK, QTime(14, 0)), QTime(15, 0)},
        PrzypadekPominietej{"dzien_bez_kopii", QDateTime(SOBOTA, QTime(16, 0)), {}, std::nullopt}),
    [](const ::testing::TestParamInfo<PrzypadekPominietej>& info) { return std::string(info.param.opis); });

namespace {

// Catch-up on a clock fixed at 08:15 on the Tuesday, with the history kept in a temporary folder.
class NadrabianieTest : public ::testing::Test
{
protected:
    // The last job's time as the next start-up reads it: the newest stamp of the history in the
    // archive folder.
    QDateTime ostatnieZadanie() const
    {
        // Starts out invalid, so an empty history gives an invalid time, which means no job.
        QDateTime ostatnie;
        for (const WpisHistorii& w : CzytajHistorie(katalog.path()))
            ostatnie = std::max(ostatnie, ChwilaStempla(w.stempel));
        return ostatnie;
    }

    void zapiszZadanie(const QDateTime& chwila)
    {
        WpisHistorii w;
        // The stamp uses the form that ChwilaStempla reads back in ostatnieZadanie.
        w.stempel = chwila.toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
        w.kod = QStringLiteral("LI");
        DopiszDoHistorii(katalog.path(), w);
    }

    QTemporaryDir katalog;
    // Declared before nadrabianie, which is built from it, because members are constructed in
    // declaration order.
    ZegarTestowy zegar{QDateTime(WTOREK, QTime(8, 15))};
    PlanKopiiTestowy plan;
    Nadrabianie nadrabianie{zegar};
};

} // namespace

TEST_F(NadrabianieTest, JednoZadanieMinutePoStarcie)
{
    // The last job was yesterday at 15:00. At 08:15 the only slot passed today is 07:30.
    zapiszZadanie(QDateTime(WTOREK.addDays(-1), QTime(15, 0)));
    EXPECT_EQ(nadrabianie.poStarcie(true, plan, ostatnieZadanie()), QTime(7, 30));
    // The job is due exactly 60 s after start-up: not at 59 s, then once at 60 s, and never again,
    // since nothing is still waiting.
    zegar.przesun(59000);
    EXPECT_FALSE(nadrabianie.czasNadrobic(plan));
    zegar.przesun(1000);
    EXPECT_TRUE(nadrabianie.czasNadrobic(plan));
    zegar.przesun(60000);
    EXPECT_FALSE(nadrabianie.czasNadrobic(plan));
    EXPECT_FALSE(nadrabianie.oczekuje());
}

TEST_F(NadrabianieTest, ZadanieOdOstatniejGodzinyNicNieNadrabia)
{
    // A job at 07:30 already covers the latest slot passed, so even two minutes later there is
    // nothing to do.
    zapiszZadanie(QDateTime(WTOREK, QTime(7, 30)));
    EXPECT_FALSE(nadrabianie.poStarcie(true, plan, ostatnieZadanie()));
    zegar.przesun(120000);
    EXPECT_FALSE(nadrabianie.czasNadrobic(plan));
}

struct PrzypadekOdwolania
{
    const char* opis;
    bool opcja;
    bool automatPrzyStarcie;
    bool automatPozniej;
    bool dostepne;
    bool zadanieWMiedzyczasie;
};

class OdwolanieNadrobieniaTest : public NadrabianieTest,
                                 public ::testing::WithParamInterface<PrzypadekOdwolania>
{
};

// Off by the option, without automatic archiving at start-up or later, behind a running job or after a
// job that ran meanwhile: nothing is caught up.
TEST_P(OdwolanieNadrobieniaTest, NicNieNadrabia)
{
    // Start-up with no job in the history at 08:15 would otherwise queue 07:30. Each case blocks
    // that in a single way, either before start-up or in the minute up to the due time.
    const PrzypadekOdwolania& p = GetParam();
    plan.automat = p.automatPrzyStarcie;
    nadrabianie.poStarcie(p.opcja, plan, {});
    plan.automat = p.automatPozniej;
    plan.dostepne = p.dostepne;
    if (p.zadanieWMiedzyczasie)
        nadrabianie.zadanieWykonane();
    zegar.przesun(60000);
    EXPECT_FALSE(nadrabianie.czasNadrobic(plan));
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, OdwolanieNadrobieniaTest,
    ::testing::Values(PrzypadekOdwolania{"opcja_wylaczona", false, true, true, true, false},
                      PrzypadekOdwolania{"bez_automatu", true, false, false, true, false},
                      PrzypadekOdwolania{"automat_zatrzymany", true, true, false, true, false},
                      PrzypadekOdwolania{"zadanie_trwa", true, true, true, false, false},
                      PrzypadekOdwolania{"zadanie_w_miedzyczasie", true, true, true, true, true}),
    [](const ::testing::TestParamInfo<PrzypadekOdwolania>& info) { return std::string(info.param.opis); });

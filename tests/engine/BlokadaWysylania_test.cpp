// The sending's turn in the archive folder, with the folder's lock played by the test: a free folder
// is taken and held until the sending ends, another job's folder is waited for (and given up after
// the limit, a failure that leaves the copies waiting), a stop request during the wait ends it, and a
// lock that cannot be had at all is a failure the sending goes on without.
#include "doubles/BlokadaArchiwumTestowa.h"
#include "doubles/PrzerwanieTestowe.h"

#include "archive/Archiwizacja.h"
#include "engine/BlokadaWysylania.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

struct PrzypadekBlokady
{
    const char* nazwa;
    BlokadaArchiwumTestowa::Stan stan;
    bool przerwano;
    bool wolno;
    bool trzymana; // held while the result lives
    bool czekal;   // the job's waiting line in the log
    const char* blad; // the start of the failure's line; empty: none
};

void PrintTo(const PrzypadekBlokady& p, std::ostream* os)
{
    *os << p.nazwa;
}

class BlokadaWysylaniaTest : public ::testing::TestWithParam<PrzypadekBlokady>
{
};

} // namespace

TEST_P(BlokadaWysylaniaTest, CzekaNaSwojaKolejJakZadanie)
{
    const PrzypadekBlokady& p = GetParam();
    QTemporaryDir archiwum;
    BlokadaArchiwumTestowa blokada;
    blokada.stan = p.stan;
    Dziennik dziennik;
    {
        const PrzerwanieTestowe przerwanie([&p] { return p.przerwano; });
        const ZajecieDoWysylania z = ZajmijArchiwumDoWysylania(archiwum.path(), blokada,
                                                               std::chrono::minutes(5), przerwanie, dziennik);
        EXPECT_EQ(z.wolno, p.wolno);
        EXPECT_EQ(blokada.trzymana, p.trzymana);
        EXPECT_EQ(z.przerwano, p.przerwano);
        EXPECT_EQ(z.zajete, p.stan == BlokadaArchiwumTestowa::Stan::ZajetaNaZawsze && !p.przerwano);
        if (*p.blad) {
            EXPECT_TRUE(z.blad.startsWith(QString::fromUtf8(p.blad))) << z.blad.toStdString();
        } else {
            EXPECT_TRUE(z.blad.isEmpty()) << z.blad.toStdString();
        }
        EXPECT_EQ(dziennik.wpisy().contains(TEKST_CZEKAM_NA_ARCHIWUM + QDir::toNativeSeparators(archiwum.path())),
                  p.czekal);
        if (!z.blad.isEmpty()) {
            EXPECT_TRUE(dziennik.wpisy().contains(z.blad));
        }
    }
    // Released with the result.
    EXPECT_FALSE(blokada.trzymana);
    EXPECT_EQ(blokada.archiwa, QStringList{archiwum.path()});
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, BlokadaWysylaniaTest,
    ::testing::Values(
        PrzypadekBlokady{"Wolna", BlokadaArchiwumTestowa::Stan::Wolna, false, true, true, false, ""},
        PrzypadekBlokady{"InneZadanieSieKonczy", BlokadaArchiwumTestowa::Stan::ZajetaDoCzekania, false, true, true,
                         true, ""},
        PrzypadekBlokady{"InneZadanieTrwaDluzejNizLimit", BlokadaArchiwumTestowa::Stan::ZajetaNaZawsze, false, false,
                         false, true, "Kopii nie wysłano: inne zadanie archiwizacji w katalogu "},
        PrzypadekBlokady{"PrzerwanoWCzasieCzekania", BlokadaArchiwumTestowa::Stan::ZajetaNaZawsze, true, false,
                         false, true, ""},
        PrzypadekBlokady{"BlokadyNieMoznaWziac", BlokadaArchiwumTestowa::Stan::Blad, false, true, false, false,
                         "Nie można zablokować katalogu archiwum "}),
    [](const ::testing::TestParamInfo<PrzypadekBlokady>& info) { return std::string(info.param.nazwa); });

/*
 * Tests Harmonogram::Timer1Timer through a fake clock, a test view and a message sink. Each tik
 * sets ZegarTestowy and calls Timer1Timer directly, and the view's archiwizuj runs the job
 * synchronously, so a job can call Timer1Timer itself to stand in for the message loop that
 * handles ticks while it runs. The cases cover the inclusive one-second window of each slot and
 * its behaviour at midnight, the weekday flags by ISO number, several slots and re-entrant ticks,
 * a busy archive action, the mode being off, a job that throws, and the start-up step that hides
 * the window or warns once.
 */
#include "doubles/WidokHarmonogramuTestowy.h"
#include "schedule/Harmonogram.h"

#include "doubles/KomunikatyTestowe.h"
#include "doubles/ZegarTestowy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Tuesday 2024-03-05, the default day for every tik.
const QDate WTOREK(2024, 3, 5);

QTime Godz(int h, int m, int s, int ms = 0)
{
    return QTime(h, m, s, ms);
}

// The default schedule (Monday to Friday), automatic mode on, and a job that keeps aArchiwizuj disabled
// while it runs and records the tick time at which it started.
class HarmonogramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The action is reported unavailable exactly while a job runs, so ticks nested inside a
        // job see it as busy.
        widok.czyArchiwizujDostepne = [this] { return !wTrakcieZadania; };
        // The start time is read from czasTiku, the tick time stored by Harmonogram, not from the
        // clock, so moving the clock alone leaves it unchanged.
        widok.archiwizuj = [this] {
            wTrakcieZadania = true;
            zadania.append(harmonogram.czasTiku());
            if (podczasZadania)
                podczasZadania();
            // Skipped when podczasZadania throws, so a throwing job must reset wTrakcieZadania
            // itself.
            wTrakcieZadania = false;
        };
        widok.ukryj = [this] { ++ukrycia; };
        widok.poZapisieCzasu = [this](const QTime& t) { pokazaneCzasy.append(t); };
    }

    // Only slot 1 in use, at `godzina`.
    void tylkoKopia1(const QTime& godzina)
    {
        // Four slots exist; only slot 1 is enabled.
        u.CBKopia = {true, false, false, false};
        u.EKopia[0] = godzina;
    }

    void tik(const QTime& czas, const QDate& dzien = WTOREK)
    {
        zegar.ustaw(QDateTime(dzien, czas));
        harmonogram.Timer1Timer();
    }

    Ustawienia u;
    ZegarTestowy zegar;
    KomunikatyTestowe komunikaty;
    WidokHarmonogramuTestowy widok{u, true};
    // Members are built in declaration order, so zegar, widok and komunikaty exist before
    // harmonogram is constructed with them.
    Harmonogram harmonogram{zegar, widok, komunikaty};

    bool wTrakcieZadania = false;
    QList<QTime> zadania;
    std::function<void()> podczasZadania;
    int ukrycia = 0;
    QList<QTime> pokazaneCzasy;
};

// --- The one-second window ------------------------------------------------------------------------

struct PrzypadekOkna
{
    const char* nazwa;
    QTime godzinaKopii;
    QTime tik;
    QDate dzien;
    bool odpala;
};

// Makes gtest print only the case name instead of the raw bytes of the struct.
void PrintTo(const PrzypadekOkna& p, std::ostream* os)
{
    *os << p.nazwa;
}

class OknoKopii : public HarmonogramTest, public ::testing::WithParamInterface<PrzypadekOkna>
{
};

TEST_P(OknoKopii, OdpalaDokladnieWJednosekundowymOknie)
{
    const auto& p = GetParam();
    // Every day is ticked so that only the time and date decide.
    u.Pn = u.Wt = u.Sr = u.Cz = u.Pt = u.So = u.Ni = true;
    tylkoKopia1(p.godzinaKopii);
    tik(p.tik, p.dzien);
    EXPECT_EQ(zadania.size(), p.odpala ? 1 : 0);
}

const QDate SRODA = WTOREK.addDays(1);

// For a slot at 7:30:00 the window is closed at both ends: it fires from 7:30:00.000 to
// 7:30:01.000 and not at 7:29:59.999 or 7:30:01.001. It never wraps past midnight: a 23:59:59 slot
// is not hit by 00:00:00.xxx the next day, and a midnight slot is not hit at 23:59:59.999. An
// invalid QTime never fires.
INSTANTIATE_TEST_SUITE_P(
    Granice, OknoKopii,
    ::testing::Values(
        PrzypadekOkna{"PrzedOknem", Godz(7, 30, 0), Godz(7, 29, 59, 999), WTOREK, false},
        PrzypadekOkna{"Poczatek", Godz(7, 30, 0), Godz(7, 30, 0, 0), WTOREK, true},
        PrzypadekOkna{"Srodek", Godz(7, 30, 0), Godz(7, 30, 0, 500), WTOREK, true},
        PrzypadekOkna{"Koniec", Godz(7, 30, 0), Godz(7, 30, 1, 0), WTOREK, true},
        PrzypadekOkna{"PoOknie", Godz(7, 30, 0), Godz(7, 30, 1, 1), WTOREK, false},
        PrzypadekOkna{"PolnocPoczatek", Godz(0, 0, 0), Godz(0, 0, 0, 0), WTOREK, true},
        PrzypadekOkna{"PolnocKoniec", Godz(0, 0, 0), Godz(0, 0, 1, 0), WTOREK, true},
        PrzypadekOkna{"PolnocPoOknie", Godz(0, 0, 0), Godz(0, 0, 1, 1), WTOREK, false},
        PrzypadekOkna{"PolnocKoniecDniaPrzed", Godz(0, 0, 0), Godz(23, 59, 59, 999), WTOREK, false},
        PrzypadekOkna{"OstatniaSekundaPrzed", Godz(23, 59, 59), Godz(23, 59, 58, 999), WTOREK, false},
        PrzypadekOkna{"OstatniaSekunda", Godz(23, 59, 59), Godz(23, 59, 59, 0), WTOREK, true},
        PrzypadekOkna{"OstatniaMilisekunda", Godz(23, 59, 59), Godz(23, 59, 59, 999), WTOREK, true},
        PrzypadekOkna{"NastepnyDzien", Godz(23, 59, 59), Godz(0, 0, 0, 0), SRODA, false},
        PrzypadekOkna{"NastepnyDzienPoSekundzie", Godz(23, 59, 59), Godz(0, 0, 0, 999), SRODA, false},
        PrzypadekOkna{"NiepoprawnaGodzina", QTime(), Godz(0, 0, 0, 0), WTOREK, false}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// --- Weekdays ------------------------------------------------------------------------------------

struct PrzypadekDnia
{
    const char* nazwa;
    QDate data;
    int numerIso;
};

void PrintTo(const PrzypadekDnia& p, std::ostream* os)
{
    *os << p.nazwa;
}

class DzienTygodnia : public HarmonogramTest, public ::testing::WithParamInterface<PrzypadekDnia>
{
protected:
    void tylkoDzien(int dzien, bool zaznaczony)
    {
        // Indexed by ISO day number minus one, Monday 1 to Sunday 7.
        bool* dni[] = {&u.Pn, &u.Wt, &u.Sr, &u.Cz, &u.Pt, &u.So, &u.Ni};
        for (int d = 1; d <= 7; ++d)
            *dni[d - 1] = (d == dzien) == zaznaczony;
    }
};

TEST_P(DzienTygodnia, OdpalaTylkoGdyDzisiejszyDzienZaznaczony)
{
    const auto& p = GetParam();
    tylkoKopia1(Godz(7, 30, 0));

    tylkoDzien(p.numerIso, false); // every other day ticked
    tik(Godz(7, 30, 0), p.data);
    EXPECT_TRUE(zadania.isEmpty());

    tylkoDzien(p.numerIso, true); // only this one ticked
    tik(Godz(7, 30, 0), p.data);
    EXPECT_EQ(zadania.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(NumeracjaIso, DzienTygodnia,
                         ::testing::Values(PrzypadekDnia{"Poniedzialek", QDate(2024, 3, 4), 1},
                                           PrzypadekDnia{"Wtorek", QDate(2024, 3, 5), 2},
                                           PrzypadekDnia{"Sobota", QDate(2024, 3, 9), 6},
                                           PrzypadekDnia{"Niedziela", QDate(2024, 3, 10), 7}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

// --- Slots, jobs and re-entrant ticks ------------------------------------------------------------

TEST_F(HarmonogramTest, DwieKopieOJednejGodzinieOdpalajaKolejnoGdyPodczasZadaniaNieBiloTiku)
{
    u.CBKopia = {true, true, false, false};
    u.EKopia[0] = u.EKopia[1] = Godz(7, 30, 0);
    // The clock moves 600 ms but no tick is handled, so the stored time stays 7:30:00.500 and both
    // slots start one after the other within the same tick.
    podczasZadania = [this] { zegar.przesun(600); }; // the job takes time, but no tick is handled
    tik(Godz(7, 30, 0, 500));
    EXPECT_EQ(zadania, (QList<QTime>{Godz(7, 30, 0, 500), Godz(7, 30, 0, 500)}));
}

TEST_F(HarmonogramTest, TikPodczasZadaniaPrzesuwaCzasIDrugaKopiaOJednejGodzinieJestPomijana)
{
    u.CBKopia = {true, true, false, false};
    u.EKopia[0] = u.EKopia[1] = Godz(7, 30, 0);
    podczasZadania = [this] {
        zegar.przesun(1000);
        // The nested tick stores 7:30:01.500, past the 7:30:01.000 end of slot 2's window, and
        // slot 2 does not start.
        harmonogram.Timer1Timer(); // handled by the job's message loop; cannot start a second job
    };
    tik(Godz(7, 30, 0, 500));
    EXPECT_EQ(zadania, QList<QTime>{Godz(7, 30, 0, 500)});
    EXPECT_EQ(harmonogram.czasTiku(), Godz(7, 30, 1, 500));
    // Both the outer and the nested tick store their time, in that order.
    EXPECT_EQ(pokazaneCzasy, (QList<QTime>{Godz(7, 30, 0, 500), Godz(7, 30, 1, 500)}));
}

TEST_F(HarmonogramTest, KopiaKtoraPrzypadaPodczasZadaniaPrzepada)
{
    u.CBKopia = {true, true, false, false};
    u.EKopia[0] = Godz(7, 30, 0);
    u.EKopia[1] = Godz(7, 30, 3);
    // A job of five seconds; its message loop handles a tick every second, one of them in slot 2's window.
    podczasZadania = [this] {
        // Nested ticks fall at 7:30:01 through 7:30:05; slot 2's 7:30:03 window passes while the
        // action is busy.
        for (int i = 0; i < 5; ++i) {
            zegar.przesun(1000);
            harmonogram.Timer1Timer();
        }
    };
    tik(Godz(7, 30, 0));
    EXPECT_EQ(zadania, QList<QTime>{Godz(7, 30, 0)});
    EXPECT_EQ(harmonogram.czasTiku(), Godz(7, 30, 5));

    // 7:30:06 is past slot 2's window and the missed slot is not replayed.
    tik(Godz(7, 30, 6)); // no catch-up
    EXPECT_EQ(zadania.size(), 1);
}

TEST_F(HarmonogramTest, ZajetaAkcjaArchiwizujPomijaKopieBezSladu)
{
    tylkoKopia1(Godz(7, 30, 0));
    wTrakcieZadania = true; // "Archiwizuj teraz" started by hand is running
    tik(Godz(7, 30, 0));
    EXPECT_TRUE(zadania.isEmpty());
    // A slot skipped because the action is busy shows no message.
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());

    wTrakcieZadania = false; // it ended; the next tick still lies in the window
    // 7:30:01.000 is still the inclusive end of the window.
    tik(Godz(7, 30, 1));
    EXPECT_EQ(zadania, QList<QTime>{Godz(7, 30, 1)});
}

TEST_F(HarmonogramTest, DwaKolejneTikiWOknieOdpalajaDwaRazyGdyPierwszeZadanieSieSkonczylo)
{
    tylkoKopia1(Godz(7, 30, 0));
    tik(Godz(7, 30, 0, 0));
    // Both ticks lie in the window and the first job has ended, so nothing stops the slot from
    // firing a second time.
    tik(Godz(7, 30, 1, 0));
    EXPECT_EQ(zadania, (QList<QTime>{Godz(7, 30, 0), Godz(7, 30, 1)}));
}

TEST_F(HarmonogramTest, WylaczonyTrybNieOdpalaAleZapisujeCzasTiku)
{
    widok.automat = false;
    tylkoKopia1(Godz(7, 30, 0));
    tik(Godz(7, 30, 0, 250));
    tik(Godz(7, 30, 1, 250));
    EXPECT_TRUE(zadania.isEmpty());
    EXPECT_EQ(harmonogram.czasTiku(), Godz(7, 30, 1, 250));
    EXPECT_EQ(pokazaneCzasy, (QList<QTime>{Godz(7, 30, 0, 250), Godz(7, 30, 1, 250)}));
}

TEST_F(HarmonogramTest, BladZadaniaKonczyTikAleNastepneTikiDzialaja)
{
    u.CBKopia = {true, true, true, false};
    // Slots 1 and 2 share 7:30 and slot 3 is at 10:00; slot 4 is disabled.
    u.EKopia = {Godz(7, 30, 0), Godz(7, 30, 0), Godz(10, 0, 0), Godz(15, 0, 0)};
    bool rzuc = true;
    podczasZadania = [&] {
        if (rzuc) {
            rzuc = false;
            wTrakcieZadania = false; // the job enabled its action again on the way out
            throw std::runtime_error("zadanie");
        }
    };
    // The exception leaves Timer1Timer, ending the tick before slot 2.
    EXPECT_THROW(tik(Godz(7, 30, 0)), std::runtime_error);
    EXPECT_EQ(zadania.size(), 1); // slot 2 of the same time was not reached

    // The tick after the failure still starts its own slot.
    tik(Godz(10, 0, 0));
    EXPECT_EQ(zadania, (QList<QTime>{Godz(7, 30, 0), Godz(10, 0, 0)}));
}

// --- The once-only start-up step -----------------------------------------------------------------

TEST_F(HarmonogramTest, MinimalizacjaWTrybieAutomatycznymUkrywaOknoTylkoRaz)
{
    u.Minimalizuj = true;
    tik(Godz(9, 0, 0));
    EXPECT_EQ(ukrycia, 1);
    // The start-up step is marked done after the first tick.
    EXPECT_TRUE(harmonogram.krokStartowyWykonany());

    // Shown again from the tray: it stays shown.
    tik(Godz(9, 0, 1));
    tik(Godz(9, 0, 2));
    EXPECT_EQ(ukrycia, 1);
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

TEST_F(HarmonogramTest, MinimalizacjaBezTrybuAutomatycznegoOstrzegaRaz)
{
    widok.automat = false;
    u.Minimalizuj = true;
    // The warning's own message loop handles a tick while it is open.
    komunikaty.przyKomunikacie = [this](const PokazanyKomunikat&) {
        zegar.przesun(1000);
        harmonogram.Timer1Timer();
    };
    tik(Godz(9, 0, 0));
    tik(Godz(9, 0, 5));

    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    const auto& k = komunikaty.pokazane.front();
    EXPECT_EQ(k.tekst, QStringLiteral("Aby kopie były tworzone samoczynnie\n\rnależy uruchomić automatyczną "
                                      "archiwizację."));
    EXPECT_EQ(k.ikona, IkonaKomunikatu::Ostrzezenie);
    EXPECT_EQ(k.tytul, QStringLiteral("Zapasnik"));
    // With the mode off the window is not hidden; only the warning is shown.
    EXPECT_EQ(ukrycia, 0);
}

TEST_F(HarmonogramTest, MinimalizacjaZaznaczonaPozniejOstrzegaPrzyNastepnymTiku)
{
    widok.automat = false;
    tik(Godz(9, 0, 0));
    tik(Godz(9, 0, 1));
    // Without Minimalizuj the start-up step stays pending, so it runs on the first tick after the
    // option is ticked.
    EXPECT_FALSE(harmonogram.krokStartowyWykonany());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());

    u.Minimalizuj = true;
    tik(Godz(9, 0, 2));
    EXPECT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(harmonogram.krokStartowyWykonany());
    tik(Godz(9, 0, 3));
    EXPECT_EQ(komunikaty.pokazane.size(), 1);
}

} // namespace

// What the tray shows: a job in progress, a failed last job until the next good one, the tooltip, the
// notice of a failed automatic job and the once-a-day notice of copies too old, on an injected clock.
#include "schedule/StanZasobnika.h"

#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

WpisHistorii Wpis(const QString& stempel, const QString& nazwa, bool udany,
                  Uruchomienie uruchomienie = Uruchomienie::Harmonogram)
{
    WpisHistorii w;
    w.stempel = stempel;
    w.kod = QStringLiteral("KL");
    w.nazwa = nazwa;
    w.konfiguracja = QStringLiteral("/biuro/") + nazwa + QStringLiteral("/konfig.ini");
    w.baza = udany ? WynikKroku::Wykonano : WynikKroku::Blad;
    w.rozmiarKopii = udany ? 5 : 0;
    w.uruchomienie = uruchomienie;
    return w;
}

// Puts the backup of every good record into the archive folder, as the job leaves it.
void UlozKopie(const QString& archiwum, const QList<WpisHistorii>& historia)
{
    for (const WpisHistorii& w : historia)
        if (w.baza == WynikKroku::Wykonano)
            ZapiszPlik(archiwum + QLatin1Char('/') + w.stempel + QLatin1Char('/') + w.kod +
                           QStringLiteral("/baza.GDK"),
                       QByteArray(w.rozmiarKopii, 'k'));
}

class StanZasobnikaTest : public ::testing::Test
{
protected:
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 31))};
    Formaty formaty{QStringLiteral("HH:mm:ss")};
    StanZasobnika stan{zegar, formaty};
    QTemporaryDir archiwum;
};

} // namespace

TEST_F(StanZasobnikaTest, NieudaneDoNastepnegoDobregoZadania)
{
    EXPECT_EQ(stan.ikona(), StanIkony::Spoczynek);
    EXPECT_TRUE(stan.podpowiedz().isEmpty());
    stan.zadanieRozpoczete();
    EXPECT_EQ(stan.ikona(), StanIkony::WToku);

    const auto powiadomienie =
        stan.zadanieZakonczone({Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Lipa"), true),
                                Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Dąb"), false)});
    EXPECT_EQ(stan.ikona(), StanIkony::Nieudane);
    EXPECT_EQ(stan.podpowiedz(),
              QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 07:30:00, NIEUDANE"));
    ASSERT_TRUE(powiadomienie);
    EXPECT_TRUE(powiadomienie->tekst.contains(QStringLiteral("Dąb")));
    EXPECT_FALSE(powiadomienie->tekst.contains(QStringLiteral("Lipa")));

    // A job from the window that fails too: the state says so, without a notice.
    stan.zadanieRozpoczete();
    EXPECT_FALSE(stan.zadanieZakonczone(
        {Wpis(QStringLiteral("2024.03.05_08.00.00"), QStringLiteral("Dąb"), false, Uruchomienie::Okno)}));
    EXPECT_EQ(stan.ikona(), StanIkony::Nieudane);

    stan.zadanieRozpoczete();
    EXPECT_FALSE(
        stan.zadanieZakonczone({Wpis(QStringLiteral("2024.03.05_10.00.00"), QStringLiteral("Dąb"), true)}));
    EXPECT_EQ(stan.ikona(), StanIkony::Spoczynek);
    EXPECT_EQ(stan.podpowiedz(), QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 10:00:00, udane"));
}

TEST_F(StanZasobnikaTest, NieudaneNadrobienieTezPowiadamia)
{
    EXPECT_TRUE(stan.zadanieZakonczone({Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Lipa"),
                                             false, Uruchomienie::Nadrobienie)}));
}

TEST_F(StanZasobnikaTest, StanPoStarcieZHistorii)
{
    stan.ostatnieZHistorii({Wpis(QStringLiteral("2024.03.04_15.00.00"), QStringLiteral("Lipa"), false),
                            Wpis(QStringLiteral("2024.03.04_10.00.00"), QStringLiteral("Lipa"), true)});
    EXPECT_EQ(stan.ikona(), StanIkony::Nieudane);
    EXPECT_EQ(stan.podpowiedz(),
              QStringLiteral("Zapasnik - ostatnie zadanie: 04.03.2024 15:00:00, NIEUDANE"));
}

// The notice of old copies comes once a day, names only the programs concerned, and 0 days is off.
TEST_F(StanZasobnikaTest, AlarmOStarychKopiachRazDziennie)
{
    ListaProgramow lista;
    lista.dodaj(QStringLiteral("Lipa"), QStringLiteral("/biuro/Lipa/konfig.ini"));
    lista.dodaj(QStringLiteral("Dąb"), QStringLiteral("/biuro/Dąb/konfig.ini"));
    lista.dodaj(QStringLiteral("Cis"), QStringLiteral("/biuro/Cis/konfig.ini"));
    const QList<WpisHistorii> historia{
        Wpis(QStringLiteral("2024.03.04_07.30.00"), QStringLiteral("Lipa"), true),
        Wpis(QStringLiteral("2024.03.01_07.30.00"), QStringLiteral("Dąb"), true),
        Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Dąb"), false)};
    UlozKopie(archiwum.path(), historia);

    EXPECT_FALSE(stan.sprawdzWiekKopii(archiwum.path(), historia, lista, 0));
    const auto alarm = stan.sprawdzWiekKopii(archiwum.path(), historia, lista, 3);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->tekst, QStringLiteral("Brak udanej kopii nowszej niż 3 dni: Dąb, Cis."));
    zegar.przesun(3600 * 1000);
    EXPECT_FALSE(stan.sprawdzWiekKopii(archiwum.path(), historia, lista, 3));
    zegar.ustaw(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)));
    EXPECT_TRUE(stan.sprawdzWiekKopii(archiwum.path(), historia, lista, 3));
}

// A copy counts for the notice only while its backup is in the archive folder, and a record dated after
// the clock (a clock that was ahead) never stands for a fresh copy.
TEST_F(StanZasobnikaTest, AlarmNieLiczyKopiiUsunietejAniZPrzyszlosci)
{
    ListaProgramow lista;
    lista.dodaj(QStringLiteral("Lipa"), QStringLiteral("/biuro/Lipa/konfig.ini"));
    lista.dodaj(QStringLiteral("Dąb"), QStringLiteral("/biuro/Dąb/konfig.ini"));
    lista.dodaj(QStringLiteral("Cis"), QStringLiteral("/biuro/Cis/konfig.ini"));
    const WpisHistorii usunieta = Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Lipa"), true);
    const WpisHistorii zPrzyszlosci =
        Wpis(QStringLiteral("2024.03.09_07.30.00"), QStringLiteral("Dąb"), true);
    const WpisHistorii dobra = Wpis(QStringLiteral("2024.03.04_07.30.00"), QStringLiteral("Cis"), true);
    UlozKopie(archiwum.path(), {zPrzyszlosci, dobra});

    const auto alarm = stan.sprawdzWiekKopii(archiwum.path(), {usunieta, zPrzyszlosci, dobra}, lista, 3);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->tekst, QStringLiteral("Brak udanej kopii nowszej niż 3 dni: Lipa, Dąb."));
}

// The last job is the newest one dated no later than the clock: a record from the future is none.
TEST_F(StanZasobnikaTest, OstatnieZadanieNieZPrzyszlosci)
{
    const QList<WpisHistorii> historia{
        Wpis(QStringLiteral("2025.01.01_07.30.00"), QStringLiteral("Lipa"), false),
        Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Lipa"), true),
        Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Dąb"), true)};
    const QList<WpisHistorii> ostatnie = WpisyOstatniegoZadania(historia, zegar.teraz());
    ASSERT_EQ(ostatnie.size(), 2);
    EXPECT_EQ(ostatnie.first().stempel, QStringLiteral("2024.03.05_07.30.00"));
    stan.ostatnieZHistorii(historia);
    EXPECT_EQ(stan.ikona(), StanIkony::Spoczynek);
    EXPECT_EQ(stan.podpowiedz(), QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 07:30:00, udane"));
}

// A job whose check of a backup could not be completed failed (the tray's red mark), while its copy
// still counts as a good one for the notice of old copies.
TEST_F(StanZasobnikaTest, NieukonczonaWeryfikacjaToNieudaneZadanieAleDobraKopia)
{
    WpisHistorii w = Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Lipa"), true);
    w.bladPozaKrokami = true;
    UlozKopie(archiwum.path(), {w});
    ListaProgramow lista;
    lista.dodaj(QStringLiteral("Lipa"), QStringLiteral("/biuro/Lipa/konfig.ini"));

    EXPECT_TRUE(stan.zadanieZakonczone({w}));
    EXPECT_EQ(stan.ikona(), StanIkony::Nieudane);
    EXPECT_FALSE(stan.sprawdzWiekKopii(archiwum.path(), {w}, lista, 3));
}

namespace {

// The job's own result against the records it left: the result decides the icon and the tooltip.
struct WynikZadania
{
    const char* nazwa;
    bool udane;                // the job's own result
    QList<WpisHistorii> wpisy; // its records (none: the history could not be written)
    StanIkony ikona;
    const char* podpowiedz;
};

void PrintTo(const WynikZadania& w, std::ostream* os)
{
    *os << w.nazwa;
}

class StanZWynikuZadania : public StanZasobnikaTest, public ::testing::WithParamInterface<WynikZadania>
{
};

TEST_P(StanZWynikuZadania, WynikZadaniaDecydujeNieWpisyHistorii)
{
    // The job before was good.
    stan.zadanieZakonczone({Wpis(QStringLiteral("2024.03.05_07.30.00"), QStringLiteral("Lipa"), true)});
    ASSERT_EQ(stan.ikona(), StanIkony::Spoczynek);

    stan.zadanieRozpoczete();
    const auto powiadomienie =
        stan.zadanieZakonczone(GetParam().udane, Uruchomienie::Harmonogram,
                               QDateTime(QDate(2024, 3, 5), QTime(10, 0)), GetParam().wpisy);
    EXPECT_EQ(stan.ikona(), GetParam().ikona);
    EXPECT_EQ(stan.podpowiedz(), QString::fromUtf8(GetParam().podpowiedz));
    EXPECT_EQ(powiadomienie.has_value(), !GetParam().udane);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, StanZWynikuZadania,
    ::testing::Values(WynikZadania{"NieudaneBezWpisow",
                                   false,
                                   {},
                                   StanIkony::Nieudane,
                                   "Zapasnik - ostatnie zadanie: 05.03.2024 10:00:00, NIEUDANE"},
                      WynikZadania{
                          "NieudaneZDobrymiWpisami",
                          false,
                          {Wpis(QStringLiteral("2024.03.05_10.00.00"), QStringLiteral("Lipa"), true)},
                          StanIkony::Nieudane,
                          "Zapasnik - ostatnie zadanie: 05.03.2024 10:00:00, NIEUDANE"},
                      WynikZadania{"UdaneBezWpisow",
                                   true,
                                   {},
                                   StanIkony::Spoczynek,
                                   "Zapasnik - ostatnie zadanie: 05.03.2024 10:00:00, udane"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

// The history read again while the window stands idle: a sending recorded by another process changes
// the newest job's records and the state follows them, both ways; a job whose own result differs from
// its records keeps that result while they stay as they were, and nothing follows during a job.
TEST_F(StanZasobnikaTest, HistoriaZInnegoProcesuZmieniaStan)
{
    const QString stempel = QStringLiteral("2024.03.05_07.30.00");
    WpisHistorii wpis = Wpis(stempel, QStringLiteral("Lipa"), true);
    stan.ostatnieZHistorii({wpis});
    EXPECT_FALSE(stan.poOdczycieHistorii({wpis}));
    EXPECT_EQ(stan.ikona(), StanIkony::Spoczynek);

    wpis.wyslanie = WynikKroku::Blad;
    EXPECT_TRUE(stan.poOdczycieHistorii({wpis}));
    EXPECT_EQ(stan.ikona(), StanIkony::Nieudane);
    EXPECT_EQ(stan.podpowiedz(), QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 07:30:00, NIEUDANE"));

    wpis.wyslanie = WynikKroku::Wykonano;
    EXPECT_TRUE(stan.poOdczycieHistorii({wpis}));
    EXPECT_EQ(stan.ikona(), StanIkony::Spoczynek);
    EXPECT_EQ(stan.podpowiedz(), QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 07:30:00, udane"));

    // A failed job whose history holds only its good part: its own result stands until the records change.
    zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 1)));
    const WpisHistorii czesc = Wpis(QStringLiteral("2024.03.05_10.00.00"), QStringLiteral("Lipa"), true);
    stan.zadanieRozpoczete();
    EXPECT_FALSE(stan.poOdczycieHistorii({wpis, czesc}));
    EXPECT_EQ(stan.ikona(), StanIkony::WToku);
    stan.zadanieZakonczone(false, Uruchomienie::Okno, ChwilaStempla(czesc.stempel), {czesc});
    stan.zapamietajHistorie({wpis, czesc});
    EXPECT_FALSE(stan.poOdczycieHistorii({wpis, czesc}));
    EXPECT_EQ(stan.ikona(), StanIkony::Nieudane);
    WpisHistorii wyslana = czesc;
    wyslana.wyslanie = WynikKroku::Wykonano;
    EXPECT_TRUE(stan.poOdczycieHistorii({wpis, wyslana}));
    EXPECT_EQ(stan.ikona(), StanIkony::Spoczynek);
}

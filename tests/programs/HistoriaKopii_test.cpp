// The job history in the archive folder: records written and read back through the real file, a
// damaged or foreign file that never stops the writing, and the newest good copy of a program.
#include "programs/HistoriaKopii.h"

#include "core/Blad.h"
#include "support/Pliki.h"
#include "support/SystemPlikow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The served program's path in the form the file keeps (the system's separators), so a record comes back
// from the file equal to the one written.
WpisHistorii Wpis(const QString& stempel, WynikKroku baza = WynikKroku::Wykonano,
                  const QString& konfiguracja = QDir::toNativeSeparators(QStringLiteral("/biuro/lipa/konfig.ini")))
{
    WpisHistorii w;
    w.stempel = stempel;
    w.kod = QStringLiteral("LI");
    w.nazwa = QStringLiteral("Lipa");
    w.konfiguracja = konfiguracja;
    w.baza = baza;
    w.raporty = WynikKroku::Wykonano;
    w.rozmiarKopii = 123456;
    w.czasSekund = 42;
    return w;
}

class HistoriaKopiiTest : public ::testing::Test
{
protected:
    QString plik() const { return katalog.path() + QStringLiteral("/historia.csv"); }
    QTemporaryDir katalog;
};

} // namespace

TEST_F(HistoriaKopiiTest, WpisyWracajaZPlikuZNaglowkiemRazJeden)
{
    WpisHistorii drugi = Wpis(QStringLiteral("2024.03.05_10.00.00"), WynikKroku::Blad);
    // What a served program's konfig.ini gives may hold the separator, quotes and line breaks.
    drugi.nazwa = QStringLiteral("Dąb; \"filia\"\nnowa");
    drugi.weryfikacja = WynikKroku::Blad;
    drugi.uruchomienie = Uruchomienie::Nadrobienie;
    DopiszDoHistorii(katalog.path(), Wpis(QStringLiteral("2024.03.05_07.30.00")));
    DopiszDoHistorii(katalog.path(), drugi);

    const QByteArray tresc = CzytajPlik(plik());
    EXPECT_TRUE(tresc.startsWith(NaglowekHistorii().toUtf8() + "\r\n"));
    EXPECT_EQ(tresc.count('\n'), 3);
    int pominiete = -1;
    const QList<WpisHistorii> wpisy = CzytajHistorie(katalog.path(), &pominiete);
    EXPECT_EQ(pominiete, 0);
    ASSERT_EQ(wpisy.size(), 2);
    EXPECT_EQ(wpisy.at(0), Wpis(QStringLiteral("2024.03.05_07.30.00")));
    drugi.nazwa = QStringLiteral("Dąb; \"filia\"?nowa");
    EXPECT_EQ(wpisy.at(1), drugi);
    EXPECT_TRUE(wpisy.at(0).udany());
    EXPECT_FALSE(wpisy.at(1).udany());
    EXPECT_TRUE(tresc.contains(";BŁĄD\r\n"));
}

// A file that someone edited or a job cut short: its readable records count, the rest is skipped,
// and the next record stands on a line of its own.
TEST_F(HistoriaKopiiTest, UszkodzonaHistoriaNieZatrzymujeZapisu)
{
    const QByteArray poprzedni = WierszHistorii(Wpis(QStringLiteral("2024.03.04_07.30.00"))).toUtf8();
    ZapiszPlik(plik(), NaglowekHistorii().toUtf8() + "\r\nśmieci;bez;sensu\r\n\"niezamknięty;cudzysłów\r\n" +
                           poprzedni + "\r\n" + poprzedni.left(20));
    DopiszDoHistorii(katalog.path(), Wpis(QStringLiteral("2024.03.05_07.30.00")));

    int pominiete = 0;
    const QList<WpisHistorii> wpisy = CzytajHistorie(katalog.path(), &pominiete);
    EXPECT_EQ(pominiete, 3);
    ASSERT_EQ(wpisy.size(), 2);
    EXPECT_EQ(wpisy.at(0).stempel, QStringLiteral("2024.03.04_07.30.00"));
    EXPECT_EQ(wpisy.at(1).stempel, QStringLiteral("2024.03.05_07.30.00"));
}

// Jobs that end at the same moment append at once, each opening the file itself: every record is kept,
// whole, under one header, and no empty line comes between them.
TEST_F(HistoriaKopiiTest, RownoczesneZapisyNieGubiaWpisow)
{
    constexpr int PISZACYCH = 4;
    constexpr int WPISOW = 150;
    {
        std::vector<std::jthread> watki;
        for (int p = 0; p < PISZACYCH; ++p)
            watki.emplace_back([this, p] {
                for (int i = 0; i < WPISOW; ++i) {
                    WpisHistorii w = Wpis(QStringLiteral("2024.03.05_07.30.00"));
                    w.nazwa = QStringLiteral("Lipa %1").arg(p);
                    w.czasSekund = i;
                    DopiszDoHistorii(katalog.path(), w);
                }
            });
    }

    const QByteArray tresc = CzytajPlik(plik());
    EXPECT_TRUE(tresc.startsWith(NaglowekHistorii().toUtf8() + "\r\n"));
    EXPECT_EQ(tresc.count(NaglowekHistorii().toUtf8()), 1);
    EXPECT_FALSE(tresc.contains("\n\r\n"));
    int pominiete = -1;
    const QList<WpisHistorii> wpisy = CzytajHistorie(katalog.path(), &pominiete);
    EXPECT_EQ(pominiete, 0);
    ASSERT_EQ(wpisy.size(), PISZACYCH * WPISOW);
    for (int p = 0; p < PISZACYCH; ++p) {
        QList<qint64> czasy;
        for (const WpisHistorii& w : wpisy)
            if (w.nazwa == QStringLiteral("Lipa %1").arg(p))
                czasy << w.czasSekund;
        EXPECT_EQ(czasy.size(), WPISOW) << p;
    }
}

TEST_F(HistoriaKopiiTest, BrakHistoriiToZeroWpisow)
{
    int pominiete = -1;
    EXPECT_TRUE(CzytajHistorie(katalog.path(), &pominiete).isEmpty());
    EXPECT_EQ(pominiete, 0);
}

// The history is never written through a link or into a folder of its name; the failure names the file.
TEST_F(HistoriaKopiiTest, CudzyPlikPodNazwaHistoriiNieJestZapisywany)
{
    const QString cudzy = katalog.path() + QStringLiteral("/cudzy.txt");
    ZapiszPlik(cudzy, "nie ruszać");
    ZAPASNIK_UTWORZ_DOWIAZANIE(cudzy, plik());
    try {
        DopiszDoHistorii(katalog.path(), Wpis(QStringLiteral("2024.03.05_07.30.00")));
        FAIL() << "zapis przez łącze";
    } catch (const BladZapasnika& b) {
        EXPECT_TRUE(b.tekst().contains(QDir::toNativeSeparators(plik()))) << b.tekst().toStdString();
    }
    EXPECT_EQ(CzytajPlik(cudzy), QByteArray("nie ruszać"));
}

TEST_F(HistoriaKopiiTest, NiezapisywalnyKatalogToBladZNazwaPliku)
{
    EXPECT_THROW(DopiszDoHistorii(katalog.path() + QStringLiteral("/brak/folderu"),
                                  Wpis(QStringLiteral("2024.03.05_07.30.00"))),
                 BladZapasnika);
}

// The newest copy of the program whose database step succeeded and whose check did not fail; other
// programs (another konfig.ini, even of the same kind) do not count.
TEST(OstatniaDobraKopia, NajnowszaUdanaKopiaTegoProgramu)
{
    WpisHistorii nieweryfikowalna = Wpis(QStringLiteral("2024.03.05_13.30.00"));
    nieweryfikowalna.weryfikacja = WynikKroku::Blad;
    const QList<WpisHistorii> historia{
        Wpis(QStringLiteral("2024.03.05_07.30.00")),
        Wpis(QStringLiteral("2024.03.05_10.00.00")),
        Wpis(QStringLiteral("2024.03.04_07.30.00")),
        Wpis(QStringLiteral("2024.03.05_11.00.00"), WynikKroku::Blad),
        nieweryfikowalna,
        Wpis(QStringLiteral("2024.03.06_07.30.00"), WynikKroku::Wykonano,
             QStringLiteral("/biuro/lipa2/konfig.ini")),
    };
    const auto kopia = OstatniaDobraKopia(historia, QStringLiteral("/biuro/lipa/../lipa/konfig.ini"));
    ASSERT_TRUE(kopia);
    EXPECT_EQ(kopia->stempel, QStringLiteral("2024.03.05_10.00.00"));
    EXPECT_FALSE(OstatniaDobraKopia(historia, QStringLiteral("/biuro/cis/konfig.ini")));
}

// A check of the backup that could not be completed: the steps' columns keep their values ("nie
// wykonano" for the check, so a reader of the older format reads the line as before) and the record's
// result says "BŁĄD"; read back, the record failed while its copy is still a good one.
TEST_F(HistoriaKopiiTest, BladPozaKrokamiWKolumnieWyniku)
{
    WpisHistorii nieukonczona = Wpis(QStringLiteral("2024.03.05_07.30.00"));
    nieukonczona.bladPozaKrokami = true;
    EXPECT_FALSE(nieukonczona.udany());
    const QString wiersz = WierszHistorii(nieukonczona);
    EXPECT_TRUE(wiersz.contains(QStringLiteral(";wykonano;wykonano;nie wykonano;nie wykonano;")))
        << wiersz.toStdString();
    EXPECT_TRUE(wiersz.endsWith(QStringLiteral(";BŁĄD")));
    EXPECT_EQ(wiersz.count(QLatin1Char(';')), NaglowekHistorii().count(QLatin1Char(';')));

    WpisHistorii nieudana = Wpis(QStringLiteral("2024.03.05_10.00.00"), WynikKroku::Blad);
    DopiszDoHistorii(katalog.path(), nieukonczona);
    DopiszDoHistorii(katalog.path(), nieudana);
    DopiszDoHistorii(katalog.path(), Wpis(QStringLiteral("2024.03.04_07.30.00")));
    const QList<WpisHistorii> wpisy = CzytajHistorie(katalog.path());
    ASSERT_EQ(wpisy.size(), 3);
    EXPECT_EQ(wpisy.at(0), nieukonczona);
    EXPECT_EQ(wpisy.at(1), nieudana);
    EXPECT_FALSE(wpisy.at(1).bladPozaKrokami);
    EXPECT_TRUE(wpisy.at(2).udany());
    EXPECT_TRUE(CzyDobraKopia(wpisy.at(0)));
    EXPECT_EQ(OstatniaDobraKopia(wpisy, QStringLiteral("/biuro/lipa/konfig.ini"))->stempel,
              QStringLiteral("2024.03.05_07.30.00"));
}

// The sending of a copy to the second place comes after its job's records, and a copy that could not
// be sent is sent by a later job: each try appends a record of its own, the newest of a copy stands for
// it, the program records stay as their job wrote them (a file of the older format reads as before),
// and a failed sending fails the record without condemning the local copy.
TEST_F(HistoriaKopiiTest, WyslanieDoDrugiegoMiejscaToWlasnyWpisNajnowszyWygrywa)
{
    const QString dawny = QStringLiteral("2024.03.04_07.30.00");
    const QString wczorajszy = QStringLiteral("2024.03.05_07.30.00");
    const QString dzisiejszy = QStringLiteral("2024.03.06_07.30.00");
    WpisHistorii innyRodzaj = Wpis(wczorajszy);
    innyRodzaj.kod = QStringLiteral("KL");
    // The older format: records without any sending.
    ZapiszPlik(plik(), NaglowekHistorii().toUtf8() + "\r\n" + WierszHistorii(Wpis(dawny)).toUtf8() + "\r\n");
    DopiszDoHistorii(katalog.path(), Wpis(wczorajszy));
    DopiszDoHistorii(katalog.path(), innyRodzaj);
    const QString powod = QStringLiteral("serwer nie przyjmuje połączeń; \"nas\"\nport 22");
    DopiszWyslanieDoHistorii(katalog.path(), {.stempel = wczorajszy, .kod = QStringLiteral("LI"), .powod = powod});
    DopiszWyslanieDoHistorii(katalog.path(),
                             {.stempel = wczorajszy, .kod = QStringLiteral("KL"), .wyslano = true, .powod = {}});
    DopiszDoHistorii(katalog.path(), Wpis(dzisiejszy));
    DopiszWyslanieDoHistorii(katalog.path(), {.stempel = dzisiejszy, .kod = QStringLiteral("LI"),
                                              .powod = QStringLiteral("czeka za niewysłaną kopią")});
    // The next try sends today's copy.
    DopiszWyslanieDoHistorii(katalog.path(),
                             {.stempel = dzisiejszy, .kod = QStringLiteral("LI"), .wyslano = true, .powod = {}});

    int pominiete = -1;
    const QList<WpisHistorii> wpisy = CzytajHistorie(katalog.path(), &pominiete);
    EXPECT_EQ(pominiete, 0);
    ASSERT_EQ(wpisy.size(), 4);
    EXPECT_EQ(wpisy.at(0), Wpis(dawny));
    EXPECT_EQ(wpisy.at(0).wyslanie, WynikKroku::NieWykonano);
    EXPECT_TRUE(wpisy.at(0).udany());
    EXPECT_EQ(wpisy.at(1).wyslanie, WynikKroku::Blad);
    EXPECT_EQ(wpisy.at(1).powodWyslania, QStringLiteral("serwer nie przyjmuje połączeń; \"nas\"?port 22"));
    EXPECT_FALSE(wpisy.at(1).udany());
    EXPECT_TRUE(CzyDobraKopia(wpisy.at(1)));
    EXPECT_EQ(wpisy.at(2).kod, QStringLiteral("KL"));
    EXPECT_EQ(wpisy.at(2).wyslanie, WynikKroku::Wykonano);
    EXPECT_TRUE(wpisy.at(2).udany());
    EXPECT_EQ(wpisy.at(3).wyslanie, WynikKroku::Wykonano);
    EXPECT_TRUE(wpisy.at(3).powodWyslania.isEmpty());
    EXPECT_TRUE(wpisy.at(3).udany());
    EXPECT_EQ(OstatniaDobraKopia(wpisy, QStringLiteral("/biuro/lipa/konfig.ini"))->stempel, dzisiejszy);

    // A reader that knows only program records skips the sending lines: they are no program record.
    const QStringList linie = QString::fromUtf8(CzytajPlik(plik())).split(QStringLiteral("\r\n"));
    int wierszeWyslania = 0;
    for (const QString& linia : linie)
        if (WpisWyslaniaZWiersza(linia)) {
            ++wierszeWyslania;
            EXPECT_FALSE(WpisZWiersza(linia)) << linia.toStdString();
        }
    EXPECT_EQ(wierszeWyslania, 4);
}

struct PrzypadekWierszaWyslania
{
    const char* nazwa;
    const char* wiersz;
    bool wpis; // read as a sending record
};

class WierszWyslaniaTest : public ::testing::TestWithParam<PrzypadekWierszaWyslania>
{
};

TEST_P(WierszWyslaniaTest, TylkoPelnyWierszWyslaniaToWpis)
{
    EXPECT_EQ(WpisWyslaniaZWiersza(QString::fromUtf8(GetParam().wiersz)).has_value(), GetParam().wpis);
}

INSTANTIATE_TEST_SUITE_P(
    Wiersze, WierszWyslaniaTest,
    ::testing::Values(
        PrzypadekWierszaWyslania{"Wyslano", "2024.03.05_07.30.00;LI;;;;;;;;;;WYSŁANO;", true},
        PrzypadekWierszaWyslania{"NieWyslano", "2024.03.05_07.30.00;LI;;;;;;;;;;NIE WYSŁANO;powód", true},
        PrzypadekWierszaWyslania{"ZlyStempel", "2024.03.05;LI;;;;;;;;;;WYSŁANO;", false},
        PrzypadekWierszaWyslania{"BezKodu", "2024.03.05_07.30.00;;;;;;;;;;;WYSŁANO;", false},
        PrzypadekWierszaWyslania{"ObcyWynik", "2024.03.05_07.30.00;LI;;;;;;;;;;OK;", false},
        PrzypadekWierszaWyslania{"PelnyWpisProgramu",
                                 "2024.03.05_07.30.00;LI;Lipa;wykonano;wykonano;nie wykonano;nie wykonano;"
                                 "1;2;okno;/k.ini;WYSŁANO;",
                                 false},
        PrzypadekWierszaWyslania{"ZaMaloPol", "2024.03.05_07.30.00;LI;;;;;;;;;WYSŁANO;", false}),
    [](const auto& info) { return std::string(info.param.nazwa); });

struct PrzypadekStempla
{
    const char* tekst;
    QDateTime chwila;
};

class ChwilaStemplaTest : public ::testing::TestWithParam<PrzypadekStempla>
{
};

TEST_P(ChwilaStemplaTest, TylkoPelnyStempelToChwila)
{
    EXPECT_EQ(ChwilaStempla(QString::fromUtf8(GetParam().tekst)), GetParam().chwila);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, ChwilaStemplaTest,
    ::testing::Values(PrzypadekStempla{"2024.03.05_07.30.00", QDateTime(QDate(2024, 3, 5), QTime(7, 30))},
                      PrzypadekStempla{"2024.02.30_07.30.00", {}},
                      PrzypadekStempla{"2024.03.05_25.30.00", {}},
                      PrzypadekStempla{"2024.03.05 07.30.00", {}}, PrzypadekStempla{"", {}}));

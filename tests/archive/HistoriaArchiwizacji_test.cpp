// What the archive job gives the history: one record per program with the result of every step, the
// backup's size and who started the job; the check of a backup by a test restore on the doubles; and
// a history that cannot be written, reported without stopping the job.
#include "archive/Archiwizacja.h"
#include "core/Blad.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "doubles/OtwieranieBazyTestowe.h"
#include "doubles/PisarzZipTestowy.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZapisHistoriiTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

class HistoriaArchiwizacjiTest : public ::testing::Test, protected SrodowiskoZadania
{
protected:
    HistoriaArchiwizacjiTest()
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: wynik");
        uruchamiacz.trescPliku = QByteArray("kopia bazy");
    }

    WynikArchiwizacji wykonaj()
    {
        const ZapisHistoriiTestowy historia([this](const QString& archiwum, const WpisHistorii& w) {
            if (bladHistorii)
                throw BladZapasnika(QStringLiteral("Nie można zapisać pliku \"historia.csv\""));
            archiwa << archiwum;
            wpisy << w;
        });
        const OtwieranieBazyTestowe otwieranie([this](const QString& plik, const QString&) {
            otwarte << plik;
            return bladOtwarcia;
        });
        return Archiwizacja(zaleznosci(uruchamiacz, zip, katalog.path(), LIMIT_BEZCZYNNOSCI_GBAK,
                                       BEZ_PRZERWANIA, historia, otwieranie))
            .WykonajArchiwizacje(wejscie, lista);
    }

    QString dodajProgram(const QString& folder, const QString& nazwa)
    {
        const QString plik =
            UtworzKonfigProgramu(katalog.path() + QLatin1Char('/') + folder, nazwa, QStringLiteral("srv"),
                                 QStringLiteral("/dane"), QStringLiteral("baza.fdb"));
        lista.dodaj(NazwaWyswietlana(plik), plik);
        return plik;
    }

    // Files under the archive folder, relative to it.
    QStringList plikiArchiwum() const
    {
        QStringList pliki;
        QDirIterator it(wejscie.archiwum, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            pliki << QDir(wejscie.archiwum).relativeFilePath(it.next());
        pliki.sort();
        return pliki;
    }

    UruchamiaczTestowy uruchamiacz;
    QStringList archiwa;
    QList<WpisHistorii> wpisy;
    QStringList otwarte;
    QString bladOtwarcia;
    bool bladHistorii = false;
};

// One case: the switches of the job, how gbak's runs and the ZIP writer go, and the record expected.
struct PrzypadekHistorii
{
    const char* opis;
    bool baza, raporty, pliki, weryfikuj;
    int kodKopii;       // gbak's exit code for the backup
    int kodOdtwarzania; // gbak's exit code for the test restore
    const char* bladOtwarcia;
    bool bladZip;
    WynikKroku oczekiwanaBaza, oczekiwaneRaporty, oczekiwanePliki, oczekiwanaWeryfikacja;
};

void PrintTo(const PrzypadekHistorii& p, std::ostream* os)
{
    *os << p.opis;
}

class WynikiKrokowTest : public HistoriaArchiwizacjiTest,
                         public ::testing::WithParamInterface<PrzypadekHistorii>
{
};

} // namespace

TEST_P(WynikiKrokowTest, WpisMowiJakPoszedlKazdyKrok)
{
    const PrzypadekHistorii& p = GetParam();
    const QString plik = dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wejscie.baza = p.baza;
    wejscie.raporty = p.raporty;
    wejscie.pliki = p.pliki;
    wejscie.weryfikuj = p.weryfikuj;
    wejscie.uruchomienie = Uruchomienie::Harmonogram;
    zip.rzucBlad = p.bladZip;
    bladOtwarcia = QString::fromUtf8(p.bladOtwarcia);
    uruchamiacz.kodWyjscia = p.kodKopii;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        zegar.przesun(60000); // every gbak run takes a minute
        if (z.argumenty.value(0) == QStringLiteral("-c"))
            uruchamiacz.kodWyjscia = p.kodOdtwarzania;
    };

    const WynikArchiwizacji wynik = wykonaj();

    ASSERT_EQ(wpisy.size(), 1);
    const WpisHistorii& w = wpisy.first();
    EXPECT_EQ(archiwa, QStringList{wejscie.archiwum});
    EXPECT_EQ(w.stempel, QStringLiteral("2024.03.05_07.30.00"));
    EXPECT_EQ(w.kod, QStringLiteral("LI"));
    EXPECT_EQ(w.nazwa, NazwaWyswietlana(plik));
    EXPECT_EQ(w.konfiguracja, plik);
    EXPECT_EQ(w.uruchomienie, Uruchomienie::Harmonogram);
    EXPECT_EQ(w.baza, p.oczekiwanaBaza);
    EXPECT_EQ(w.raporty, p.oczekiwaneRaporty);
    EXPECT_EQ(w.pliki, p.oczekiwanePliki);
    EXPECT_EQ(w.weryfikacja, p.oczekiwanaWeryfikacja);
    EXPECT_EQ(w.rozmiarKopii, p.oczekiwanaBaza == WynikKroku::Wykonano ? qint64(10) : 0);
    EXPECT_EQ(w.czasSekund, 60 * uruchamiacz.zlecenia.size());
    EXPECT_EQ(wynik.bezBledow, w.udany());

    const QStringList log = dziennik.wpisy();
    const bool udana = p.oczekiwanaWeryfikacja == WynikKroku::Wykonano;
    const bool nieudana = p.oczekiwanaWeryfikacja == WynikKroku::Blad;
    EXPECT_EQ(log.count(TEKST_WERYFIKACJA_UDANA), udana ? 1 : 0);
    EXPECT_EQ(log.count(TEKST_WERYFIKACJA_NIEUDANA), nieudana ? 1 : 0);
    if (udana || nieudana) {
        // The verdict follows the line that names the backup file.
        const qsizetype i = log.indexOf(udana ? TEKST_WERYFIKACJA_UDANA : TEKST_WERYFIKACJA_NIEUDANA);
        EXPECT_TRUE(log.at(i - 1).startsWith(QStringLiteral("Tworzę plik archiwalny: ")));
        // The restore goes to a plain path beside the backup, never through the server.
        const ZlecenieUruchomienia& odtworzenie = uruchamiacz.zlecenia.last();
        const QString kopia =
            QDir::toNativeSeparators(wejscie.archiwum + QStringLiteral("/2024.03.05_07.30.00/LI/baza.GDK"));
        EXPECT_EQ(odtworzenie.argumenty,
                  (QStringList{QStringLiteral("-c"), kopia, kopia + ROZSZERZENIE_WERYFIKACJI}));
        if (nieudana && p.kodOdtwarzania != 0) {
            EXPECT_EQ(log.at(i + 1), QStringLiteral("gbak: wynik"));
        }
    }
    // Nothing of the check is left behind.
    for (const QString& f : plikiArchiwum())
        EXPECT_FALSE(f.endsWith(ROZSZERZENIE_WERYFIKACJI)) << f.toStdString();
}

constexpr WynikKroku OK = WynikKroku::Wykonano;
constexpr WynikKroku BLAD = WynikKroku::Blad;
constexpr WynikKroku NIE = WynikKroku::NieWykonano;

INSTANTIATE_TEST_SUITE_P(
    Przypadki, WynikiKrokowTest,
    ::testing::Values(
        PrzypadekHistorii{"wszystko", true, true, true, false, 0, 0, "", false, OK, OK, OK, NIE},
        PrzypadekHistorii{"tylko_baza", true, false, false, false, 0, 0, "", false, OK, NIE, NIE, NIE},
        PrzypadekHistorii{"gbak_blad", true, true, false, true, 1, 0, "", false, BLAD, OK, NIE, NIE},
        PrzypadekHistorii{"zip_blad", false, true, true, false, 0, 0, "", true, NIE, BLAD, BLAD, NIE},
        PrzypadekHistorii{"weryfikacja", true, false, false, true, 0, 0, "", false, OK, NIE, NIE, OK},
        PrzypadekHistorii{"odtworzenie_blad", true, false, false, true, 0, 1, "", false, OK, NIE, NIE, BLAD},
        PrzypadekHistorii{"otwarcie_blad", true, false, false, true, 0, 0, "bad database", false, OK, NIE,
                          NIE, BLAD}),
    [](const ::testing::TestParamInfo<PrzypadekHistorii>& info) { return std::string(info.param.opis); });

// A program whose konfig.ini cannot be read: the steps that were to run failed.
TEST_F(HistoriaArchiwizacjiTest, PominietyProgramToNieudaneKroki)
{
    lista.dodaj(QStringLiteral("Brak"), katalog.path() + QStringLiteral("/brak/konfig.ini"));
    dodajProgram(QStringLiteral("dab"), QStringLiteral("DA"));
    wejscie.pliki = false;
    wykonaj();
    ASSERT_EQ(wpisy.size(), 2);
    EXPECT_EQ(wpisy.at(0).baza, WynikKroku::Blad);
    EXPECT_EQ(wpisy.at(0).raporty, WynikKroku::Blad);
    EXPECT_EQ(wpisy.at(0).pliki, WynikKroku::NieWykonano);
    EXPECT_TRUE(wpisy.at(1).udany());
    EXPECT_EQ(wpisy.at(1).kod, QStringLiteral("DA"));
}

// A history that cannot be written is reported as a log that cannot be saved is, the job goes on and
// its result says a step failed.
TEST_F(HistoriaArchiwizacjiTest, NiezapisanaHistoriaZgloszonaAZadanieIdzieDalej)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("dab"), QStringLiteral("DA"));
    bladHistorii = true;
    const WynikArchiwizacji wynik = wykonaj();
    EXPECT_FALSE(wynik.bezBledow);
    // The same failure of both programs is one message box, and a failure of each.
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane.at(0).ikona, IkonaKomunikatu::Blad);
    EXPECT_EQ(wynik.bledy.count(QStringLiteral("Nie można zapisać pliku \"historia.csv\"")), 2);
    EXPECT_TRUE(
        QFileInfo::exists(wejscie.archiwum + QStringLiteral("/2024.03.05_07.30.00/DA/log_archiwum.txt")));
}

// A catch-up says so in every program's log, after its header, and in the history.
TEST_F(HistoriaArchiwizacjiTest, NadrobienieWDziennikuIWHistorii)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wejscie.uruchomienie = Uruchomienie::Nadrobienie;
    wykonaj();
    const QStringList log = dziennik.wpisy();
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log.at(4), TEKST_NADROBIENIE);
    ASSERT_EQ(wpisy.size(), 1);
    EXPECT_EQ(wpisy.first().uruchomienie, Uruchomienie::Nadrobienie);
}

// The temporary database of a check that a killed job left goes at the next job.
TEST_F(HistoriaArchiwizacjiTest, PozostaloscWeryfikacjiZnikaPrzyNastepnymZadaniu)
{
    const QString pozostalosc =
        wejscie.archiwum + QStringLiteral("/2024.03.04_07.30.00/LI/baza.GDK") + ROZSZERZENIE_WERYFIKACJI;
    ZapiszPlik(pozostalosc, "pół bazy");
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wykonaj();
    EXPECT_FALSE(QFileInfo::exists(pozostalosc));
}

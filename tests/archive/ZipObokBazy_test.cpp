// A program's ZIP steps beside its database step: the job reads the same, whatever each step does,
// as when the steps run one after another, and the ZIP writer really works while gbak does.
#include "archive/Archiwizacja.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/PrzerwanieTestowe.h"
#include "doubles/UruchamiaczTestowy.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// What gbak and the ZIP writer do in one case.
struct PrzypadekZipObokBazy
{
    const char* nazwa;
    int kodGbak;
    bool problemZip;    // the writer names a file it left out
    bool zipNieZapisal; // the writer could not write the archive
    bool zipRzuca;      // the writer throws
    bool raporty;
    bool pliki;
    int programow;
};

// One job over the doubles, with the ZIP steps beside the database step or after it.
struct Zadanie : SrodowiskoZadania
{
    Zadanie(const PrzypadekZipObokBazy& p, bool obok)
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        wejscie.raporty = p.raporty;
        wejscie.pliki = p.pliki;
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: wynik");
        uruchamiacz.kodWyjscia = p.kodGbak;
        uruchamiacz.trescPliku = QByteArray("kopia bazy");
        if (p.problemZip)
            zip.wynik.problemy << QStringLiteral("Pominięto plik, którego nie można odczytać: x.txt");
        zip.wynik.zapisano = !p.zipNieZapisal;
        zip.rzucBlad = p.zipRzuca;
        const char* const foldery[] = {"lipa", "klon"};
        for (int i = 0; i < p.programow; ++i) {
            const QString plik = UtworzKonfigProgramu(
                katalog.path() + QLatin1Char('/') + QLatin1String(foldery[i]), QLatin1String(foldery[i]),
                QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("baza.fdb"));
            lista.dodaj(NazwaWyswietlana(plik), plik);
        }
        Archiwizacja::Zaleznosci z =
            zaleznosci(uruchamiacz, zip, katalog.path() + QStringLiteral("/narzedzie"));
        z.zipObokBazy = obok;
        wynik = Archiwizacja(z).WykonajArchiwizacje(wejscie, lista);
    }

    // The job's traces with the test's own folder left out, so that two jobs compare.
    QStringList bezKatalogu(QStringList linie) const
    {
        for (QString& l : linie)
            l.replace(katalog.path(), QStringLiteral("<katalog>"));
        return linie;
    }

    UruchamiaczTestowy uruchamiacz;
    WynikArchiwizacji wynik;
};

class ZipObokBazyTest : public ::testing::TestWithParam<PrzypadekZipObokBazy>
{
};

TEST_P(ZipObokBazyTest, LogKomunikatyIBledyJakKrokPoKroku)
{
    const Zadanie poKolei(GetParam(), false);
    const Zadanie obok(GetParam(), true);

    EXPECT_EQ(obok.bezKatalogu(obok.dziennik.wpisy()), poKolei.bezKatalogu(poKolei.dziennik.wpisy()));
    EXPECT_EQ(obok.bezKatalogu(obok.komunikaty.teksty()), poKolei.bezKatalogu(poKolei.komunikaty.teksty()));
    EXPECT_EQ(obok.bezKatalogu(obok.wynik.bledy), poKolei.bezKatalogu(poKolei.wynik.bledy));
    EXPECT_EQ(obok.wynik.bezBledow, poKolei.wynik.bezBledow);
    EXPECT_EQ(obok.zip.zlecenia.size(), poKolei.zip.zlecenia.size());
    EXPECT_EQ(obok.widok.postepy, poKolei.widok.postepy);
    // The logs saved in the copy folders read the same too.
    const char* const kody[] = {"LI", "KL"};
    for (int i = 0; i < GetParam().programow; ++i) {
        const char* kod = kody[i];
        const QString log = QStringLiteral("/archiwum/2024.03.05_07.30.00/") + QLatin1String(kod) +
                            QStringLiteral("/log_archiwum.txt");
        EXPECT_EQ(QString::fromUtf8(CzytajPlik(obok.katalog.path() + log))
                      .replace(obok.katalog.path(), QStringLiteral("<katalog>")),
                  QString::fromUtf8(CzytajPlik(poKolei.katalog.path() + log))
                      .replace(poKolei.katalog.path(), QStringLiteral("<katalog>")))
            << kod;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, ZipObokBazyTest,
    ::testing::Values(PrzypadekZipObokBazy{"wszystko_udane", 0, false, false, false, true, true, 1},
                      PrzypadekZipObokBazy{"gbak_zawodzi", 1, false, false, false, true, true, 1},
                      PrzypadekZipObokBazy{"pominiety_plik", 0, true, false, false, true, true, 1},
                      PrzypadekZipObokBazy{"archiwum_niezapisane", 0, true, true, false, true, true, 1},
                      PrzypadekZipObokBazy{"pisarz_rzuca", 1, false, false, true, true, true, 1},
                      PrzypadekZipObokBazy{"same_raporty", 0, false, false, false, true, false, 1},
                      PrzypadekZipObokBazy{"same_pliki", 0, true, false, false, false, true, 1},
                      PrzypadekZipObokBazy{"dwa_programy", 0, true, false, false, true, true, 2},
                      PrzypadekZipObokBazy{"dwa_programy_gbak_zawodzi", 1, false, false, false, true, true,
                                           2}),
    [](const ::testing::TestParamInfo<PrzypadekZipObokBazy>& info) { return std::string(info.param.nazwa); });

// gbak waits until the ZIP writer has been asked for the reports archive: with the steps one after
// another that would never happen, and the wait would give up.
TEST(ZipObokBazy, ZipPracujeGdyGbakJeszczeDziala)
{
    SrodowiskoZadania s;
    s.wejscie.archiwum = s.katalog.path() + QStringLiteral("/archiwum");
    s.wejscie.usuwacKopie = false;
    const QString plik =
        UtworzKonfigProgramu(s.katalog.path() + QStringLiteral("/lipa"), QStringLiteral("LI"),
                             QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("lipa.fdb"));
    s.lista.dodaj(NazwaWyswietlana(plik), plik);

    std::mutex mutex;
    std::condition_variable zmiana;
    bool zipZapytany = false;
    bool zipPodczasGbak = false;
    s.zip.przyZleceniu = [&] {
        const std::lock_guard<std::mutex> blokada(mutex);
        zipZapytany = true;
        zmiana.notify_all();
    };
    UruchamiaczTestowy uruchamiacz;
    uruchamiacz.trescPliku = QByteArray("kopia bazy");
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) {
        std::unique_lock<std::mutex> blokada(mutex);
        zipPodczasGbak = zmiana.wait_for(blokada, std::chrono::minutes(1), [&] { return zipZapytany; });
    };
    Archiwizacja::Zaleznosci z = s.zaleznosci(uruchamiacz, s.zip, s.katalog.path());
    z.zipObokBazy = true;
    const WynikArchiwizacji wynik = Archiwizacja(z).WykonajArchiwizacje(s.wejscie, s.lista);
    EXPECT_TRUE(zipPodczasGbak);
    EXPECT_TRUE(wynik.bezBledow);
    EXPECT_EQ(s.zip.zlecenia.size(), 2);
    // The reports step's lines still follow the database step's.
    const QStringList w = s.dziennik.wpisy();
    const qsizetype gbak = w.indexOf(QStringLiteral("Tworzę plik archiwalny: ") + s.wejscie.archiwum + SEP() +
                                     QStringLiteral("2024.03.05_07.30.00") + SEP() + QStringLiteral("LI") +
                                     SEP() + QStringLiteral("lipa.GDK"));
    ASSERT_GE(gbak, 0);
    EXPECT_GT(w.indexOf(QStringLiteral("Rozpoczęto archiwizację raportów: 05.03.2024 07:30:00")), gbak);
}

// A stop request while the writer works on the reports ends that step with the stop's text and the
// program files' step is not started, whether the steps run beside gbak or after it.
class StopWKrokuZipTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(StopWKrokuZipTest, KrokRaportowKonczySiePrzerwaniem)
{
    SrodowiskoZadania s;
    s.wejscie.archiwum = s.katalog.path() + QStringLiteral("/archiwum");
    s.wejscie.usuwacKopie = false;
    const QString plik =
        UtworzKonfigProgramu(s.katalog.path() + QStringLiteral("/lipa"), QStringLiteral("LI"),
                             QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("lipa.fdb"));
    s.lista.dodaj(NazwaWyswietlana(plik), plik);
    std::atomic<bool> przerwano{false};
    s.zip.przyZleceniu = [&] { przerwano = true; };
    UruchamiaczTestowy uruchamiacz;
    uruchamiacz.trescPliku = QByteArray("kopia bazy");
    const PrzerwanieTestowe przerwanie([&] { return przerwano.load(); });
    Archiwizacja::Zaleznosci z =
        s.zaleznosci(uruchamiacz, s.zip, s.katalog.path(), LIMIT_BEZCZYNNOSCI_GBAK, przerwanie);
    z.zipObokBazy = GetParam();
    const WynikArchiwizacji wynik = Archiwizacja(z).WykonajArchiwizacje(s.wejscie, s.lista);

    EXPECT_EQ(s.zip.zlecenia.size(), 1);
    EXPECT_TRUE(wynik.przerwano);
    EXPECT_TRUE(
        wynik.bledy.contains(NazwaWyswietlana(plik) + QStringLiteral(", raporty.zip: ") + TEKST_PRZERWANO))
        << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    const QStringList w = s.dziennik.wpisy();
    const qsizetype i = w.indexOf(QStringLiteral("Rozpoczęto archiwizację raportów: 05.03.2024 07:30:00"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(w.mid(i + 1, 2),
              (QStringList{TEKST_PRZERWANO, QStringLiteral("W trakcie archiwizacji raportów "
                                                           "wystąpił błąd: 05.03.2024 07:30:00")}));
}

INSTANTIATE_TEST_SUITE_P(Sposoby, StopWKrokuZipTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "obok_bazy" : "po_bazie");
                         });

} // namespace

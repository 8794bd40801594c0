// The database step through the local server's service manager, on a runner double: when the job
// asks the server, when it falls back to gbak receiving the backup itself, and what it keeps of each
// attempt.
#include "archive/Archiwizacja.h"
#include "core/Sciezki.h"
#include "doubles/UruchamiaczTestowy.h"
#include "platform/Polecenie.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

struct PrzypadekKopiiPrzezSerwer
{
    const char* nazwa;
    const char* serwer;
    int kodUslugi;         // what the service attempt ends with
    bool uslugaZapisuje;   // the service attempt leaves a backup behind
    int kodKlienta;        // what gbak on its own ends with
    QList<bool> przebiegi; // per run: through the service manager
    bool kopiaJest;
    const char* wyjscieWLogu; // whose output the log shows
};

class KopiaPrzezSerwerTest : public ::testing::TestWithParam<PrzypadekKopiiPrzezSerwer>,
                             protected SrodowiskoZadania
{
};

TEST_P(KopiaPrzezSerwerTest, UslugaAlboGbakKlienta)
{
    const PrzypadekKopiiPrzezSerwer& p = GetParam();
    wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
    wejscie.usuwacKopie = false;
    wejscie.raporty = wejscie.pliki = false;
    const QString plik = UtworzKonfigProgramu(katalog.path() + QStringLiteral("/lipa"), QStringLiteral("LI"),
                                              QString::fromUtf8(p.serwer), QStringLiteral("/dane"),
                                              QStringLiteral("lipa.fdb"));
    lista.dodaj(NazwaWyswietlana(plik), plik);

    UruchamiaczTestowy uruchamiacz;
    uruchamiacz.trescPliku = QByteArray("kopia bazy");
    QList<bool> przebiegi;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        const bool usluga = z.argumenty.contains(QStringLiteral("-se"));
        przebiegi << usluga;
        uruchamiacz.kodWyjscia = usluga ? p.kodUslugi : p.kodKlienta;
        uruchamiacz.wyjscieDziecka = usluga ? QStringLiteral("usługa") : QStringLiteral("klient");
        if (usluga && !p.uslugaZapisuje)
            QFile::resize(z.argumenty.last(), 0);
    };
    Archiwizacja::Zaleznosci z = zaleznosci(uruchamiacz, zip, katalog.path());
    z.kopiaPrzezSerwer = true;
    const WynikArchiwizacji wynik = Archiwizacja(z).WykonajArchiwizacje(wejscie, lista);

    EXPECT_EQ(przebiegi, p.przebiegi);
    const QString kopia = stan.KatalogKopii + SEP() + QStringLiteral("lipa.GDK");
    EXPECT_EQ(QFileInfo::exists(kopia), p.kopiaJest);
    EXPECT_EQ(wynik.bezBledow, p.kopiaJest) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(kopia + QStringLiteral(".tmp")));
    // One run's output in the log: the one whose backup it is (or whose failure ends the step).
    const QStringList w = dziennik.wpisy();
    EXPECT_TRUE(w.contains(QString::fromUtf8(p.wyjscieWLogu)));
    EXPECT_EQ(w.count(QStringLiteral("usługa")) + w.count(QStringLiteral("klient")), 1);
    // The service asks for the server's path of the database and the copy folder's path of the backup.
    if (!przebiegi.isEmpty() && przebiegi.first()) {
        const QStringList a = uruchamiacz.zlecenia.first().argumenty;
        EXPECT_EQ(a.mid(0, 5), (QStringList{QStringLiteral("-b"), QStringLiteral("-V"), QStringLiteral("-se"),
                                            QString::fromUtf8(p.serwer) + QStringLiteral(":service_mgr"),
                                            QStringLiteral("/dane/lipa.fdb")}));
        EXPECT_EQ(QDir::fromNativeSeparators(a.last()),
                  QDir::fromNativeSeparators(stan.KatalogKopii + QStringLiteral("/lipa.GDK.tmp")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, KopiaPrzezSerwerTest,
    ::testing::Values(
        PrzypadekKopiiPrzezSerwer{"usluga_udana", "localhost", 0, true, 0, {true}, true, "usługa"},
        PrzypadekKopiiPrzezSerwer{
            "petla_zwrotna_z_portem", "127.0.0.1/3050", 0, true, 0, {true}, true, "usługa"},
        PrzypadekKopiiPrzezSerwer{"usluga_zawodzi", "localhost", 1, true, 0, {true, false}, true, "klient"},
        PrzypadekKopiiPrzezSerwer{
            "usluga_bez_pliku", "localhost", 0, false, 0, {true, false}, true, "klient"},
        PrzypadekKopiiPrzezSerwer{"obie_zawodza", "localhost", 1, false, 1, {true, false}, false, "klient"},
        PrzypadekKopiiPrzezSerwer{
            "usluga_zatrzymana", "localhost", platforma::KOD_ZATRZYMANY, true, 0, {true}, false, "usługa"},
        PrzypadekKopiiPrzezSerwer{"serwer_zdalny", "srv", 0, true, 0, {false}, true, "klient"},
        PrzypadekKopiiPrzezSerwer{
            "serwer_127_w_nazwie", "127.0.0.1.example.com", 0, true, 0, {false}, true, "klient"}),
    [](const ::testing::TestParamInfo<PrzypadekKopiiPrzezSerwer>& info) {
        return std::string(info.param.nazwa);
    });

} // namespace

// A real archive job (the real gbak and server, libzip, the history) whose archive folder cannot take
// the copies: a read-only one, one on a disk that is not connected. Every program is tried and fails
// saying why, nothing is written anywhere else, and no message box comes twice.
#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "doubles/UruchamiaczObserwowany.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "programs/HistoriaKopii.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/SrodowiskoZadaniaNaSerwerze.h"
#include "support/System.h"
#include "support/SystemPlikow.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <system_error>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

class KatalogArchiwumTest : public ::testing::Test, protected SrodowiskoZadaniaNaSerwerze
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SerwerFirebirdDziala())
            << "the local Firebird server does not answer: scripts/firebird-server.sh start";
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie()));
        wejscie.usuwacKopie = false;
        for (const auto& [folder, kod] : {std::pair{"Lipa", "LI"}, std::pair{"Klon", "KL"}}) {
            const QString katalogBazy = katalog.sciezka() + QStringLiteral("/Biuro/") + QLatin1String(folder);
            ASSERT_TRUE(QDir().mkpath(katalogBazy));
            UstawPrawaLinuksa(katalogBazy, 0777);
            const QString baza = QString::fromLatin1(kod).toLower() + QStringLiteral(".fdb");
            UtworzBaze(katalogBazy + QLatin1Char('/') + baza, QStringLiteral("CREATE TABLE T (ID INTEGER);"));
            ZapiszPlik(katalogBazy + QStringLiteral("/raporty/marzec.txt"), "raport");
            const QString plik = UtworzKonfigProgramu(katalogBazy, QLatin1String(kod),
                                                      QStringLiteral("localhost"), katalogBazy, baza);
            lista.dodaj(NazwaWyswietlana(plik), plik);
        }
        obserwowany.poUruchomieniu = [this](const ZlecenieUruchomienia&, int) { ++uruchomieniaGbak; };
    }

    QString narzedzie() const { return katalog.sciezka() + QStringLiteral("/Program Files/Zapasnik"); }

    WynikArchiwizacji wykonaj()
    {
        const SystemowyZapisHistorii historia;
        return Archiwizacja(zaleznosci(obserwowany, zip, narzedzie(), LIMIT_BEZCZYNNOSCI_GBAK, BEZ_PRZERWANIA,
                                       historia))
            .WykonajArchiwizacje(wejscie, lista);
    }

    // Every program of the list has a failure that names it and holds `powod`.
    void kazdyProgramZawiodl(const WynikArchiwizacji& wynik, const QString& powod) const
    {
        EXPECT_FALSE(wynik.bezBledow);
        for (const QString& nazwa : lista.nazwy()) {
            bool jest = false;
            for (const QString& blad : wynik.bledy)
                jest = jest || (blad.startsWith(nazwa + QStringLiteral(": ")) && blad.contains(powod));
            EXPECT_TRUE(jest) << nazwa.toStdString() << " has no failure saying \"" << powod.toStdString()
                              << "\":\n"
                              << wynik.bledy.join(QLatin1Char('\n')).toStdString();
        }
    }

    void zadenKomunikatDwaRazy() const
    {
        const QStringList teksty = komunikaty.teksty();
        EXPECT_EQ(QSet<QString>(teksty.begin(), teksty.end()).size(), teksty.size())
            << teksty.join(QStringLiteral("\n---\n")).toStdString();
    }

    int uruchomieniaGbak = 0;
};

// Unmounts what the test mounted, whatever ends it.
struct Montowanie
{
    QString folder;
    ~Montowanie() { Odmontuj(folder); }
};

} // namespace

// A read-only archive folder (a mount that root is bound by too): every program is tried, and each one's
// failure gives the system's reason; gbak is not asked to write where no copy folder could be made.
TEST_F(KatalogArchiwumTest, TylkoDoOdczytuKazdyProgramZawodziZPowodem)
{
    ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to make the archive folder read-only (Wine does not enforce Windows "
                     "access rights)");
    wejscie.archiwum = katalog.sciezka() + QStringLiteral("/Kopie zapasowe");
    ASSERT_TRUE(QDir().mkpath(wejscie.archiwum));
    QString powodOdmowy;
    const WynikMontowania montowanie = ZamontujTylkoDoOdczytu(wejscie.archiwum, &powodOdmowy);
    if (montowanie == WynikMontowania::Odmowa)
        GTEST_SKIP() << "mounting is refused here (" << powodOdmowy.toStdString()
                     << "): the test needs root's rights";
    ASSERT_EQ(montowanie, WynikMontowania::Zamontowany) << "the folder could not be made read-only";
    const Montowanie zamontowany{wejscie.archiwum};

    WynikArchiwizacji wynik;
    EXPECT_NO_THROW(wynik = wykonaj());

    kazdyProgramZawiodl(
        wynik, QString::fromStdString(std::make_error_code(std::errc::read_only_file_system).message()));
    zadenKomunikatDwaRazy();
    EXPECT_EQ(uruchomieniaGbak, 0);
    EXPECT_TRUE(dziennik.wpisy().filter(QStringLiteral("Tworzę plik archiwalny")).isEmpty())
        << dziennik.tekst().toStdString();
    EXPECT_EQ(QDir(wejscie.archiwum).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// The archive folder is on a disk that is not connected: neither it nor the folder it goes in is there.
// Nothing is made on the local disk in their place; every program's copy fails naming the missing
// folder, which one message box says once.
TEST_F(KatalogArchiwumTest, BrakKataloguINadrzednegoNicNieTworzy)
{
    const QString dysk = katalog.sciezka() + QStringLiteral("/odłączony dysk");
    wejscie.archiwum = dysk + QStringLiteral("/Kopie zapasowe");

    WynikArchiwizacji wynik;
    EXPECT_NO_THROW(wynik = wykonaj());

    const QString tekst = TEKST_BRAK_KATALOGU_ARCHIWUM.arg(QDir::toNativeSeparators(wejscie.archiwum),
                                                           QDir::toNativeSeparators(dysk));
    kazdyProgramZawiodl(wynik, tekst);
    EXPECT_EQ(komunikaty.teksty(), QStringList{tekst});
    EXPECT_EQ(uruchomieniaGbak, 0);
    EXPECT_FALSE(QFileInfo::exists(dysk));
    EXPECT_TRUE(widok.dostepne);
}

// The check of a backup by a test restore, with the real gbak, the real runner and a real database on
// the local server: only a backup that gbak refuses fails the check; a check that was stopped, stalled,
// could not start, found its database's place taken, ran out of disk or found no Firebird client to open
// its database with could not be completed, says why, fails the job and leaves the copy a good,
// unverified one in the history.
#include "archive/Archiwizacja.h"
#include "connection/KlientFbclient.h"
#include "doubles/OtwieranieBazyTestowe.h"
#include "doubles/PrzerwanieTestowe.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/SrodowiskoZadania.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/ZastepczyGbak.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>


using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

enum class Wynik
{
    Udana,
    Nieudana,
    Nieukonczona,
};

struct PrzypadekWeryfikacji
{
    const char* opis;
    // Shell lines of the gbak stand-in: after the real backup ($CEL is the backup being written), and
    // before the test restore ($CEL is the temporary database); the real gbak runs after them.
    const char* poKopii;
    const char* przedOdtworzeniem;
    bool zajeteMiejsce; // something that cannot be removed stands where the temporary database goes
    bool malyDysk;      // the archive folder on a file system with room for the backup, not its database
    bool przerwij;      // the job is asked to stop once the restore has started
    Wynik wynik;
    const char* powod; // in the line of the check that could not be completed, or of the failure
    // The restored database is opened through the Firebird client loaded from this library, as the
    // tool opens it (none: the restore alone decides).
    const char* bibliotekaKlienta = nullptr;
};

void PrintTo(const PrzypadekWeryfikacji& p, std::ostream* os)
{
    *os << p.opis;
}

class WeryfikacjaKopiiTest : public ::testing::TestWithParam<PrzypadekWeryfikacji>,
                             protected SrodowiskoZadania
{
protected:
    void TearDown() override
    {
        if (!zamontowany.isEmpty())
            Odmontuj(zamontowany);
    }

    KatalogDlaSerwera serwerowy;
    QString zamontowany;
};

QString Stempel()
{
    return QStringLiteral("2024.03.05_07.30.00");
}

// Shell lines of the stand-in that put a folder that cannot be removed where the temporary database of
// the check goes. Planted once the job has made its copy folder: a stamp folder made before the job
// would only give the job the next free stamp.
const char* ZajmijMiejsceBazyTymczasowej()
{
    return "\n  mkdir -p \"${CEL%.tmp}.weryfikacja.tmp\" && echo x > \"${CEL%.tmp}.weryfikacja.tmp/zajęte.txt\"";
}

TEST_P(WeryfikacjaKopiiTest, TylkoOdrzuconaKopiaJestZla)
{
    const PrzypadekWeryfikacji& p = GetParam();
    if (p.malyDysk)
        ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to make a small full disk");
    if (p.opis == std::string("nie_uruchomiono"))
        ZAPASNIK_POMIN_NA_WINDOWS("a gbak that cannot be started is made by taking away its POSIX execute mode");
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    const QString narzedzie = serwerowy.sciezka() + QStringLiteral("/Zapasnik");
    ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie));
    UtworzZastepczyGbak(
        narzedzie, QByteArray("if [ \"$1\" = \"-b\" ]; then\n  " ZAPASNIK_GBAK_LINUKSA " \"$@\" || exit $?\n  ") +
                       p.poKopii + (p.zajeteMiejsce ? ZajmijMiejsceBazyTymczasowej() : "") +
                       "\n  exit 0\nfi\n" + p.przedOdtworzeniem +
                       "\nexec " ZAPASNIK_GBAK_LINUKSA " \"$@\"\n");

    const QString katalogBazy = serwerowy.sciezka() + QStringLiteral("/Klon/bazy");
    ASSERT_TRUE(QDir().mkpath(katalogBazy));
    UstawPrawaLinuksa(katalogBazy, 0777);
    UtworzBaze(katalogBazy + QStringLiteral("/baza.fdb"),
               QStringLiteral("CREATE TABLE T (ID INTEGER, OPIS VARCHAR(40));"
                              "INSERT INTO T VALUES (1, 'zażółć gęślą jaźń');"));
    const QString plik =
        UtworzKonfigProgramu(serwerowy.sciezka() + QStringLiteral("/Klon"), QStringLiteral("KL"),
                             QStringLiteral("localhost"), katalogBazy, QStringLiteral("baza.fdb"));
    lista.dodaj(NazwaWyswietlana(plik), plik);

    wejscie.archiwum = serwerowy.sciezka() + QStringLiteral("/archiwum");
    wejscie.usuwacKopie = false;
    wejscie.raporty = wejscie.pliki = false;
    wejscie.weryfikuj = true;
    ASSERT_TRUE(QDir().mkpath(wejscie.archiwum));
    if (p.malyDysk) {
        // Room for the backup of a few kilobytes, the log and the history, not for the restored
        // database of more than a megabyte.
        QString powod;
        if (!ZamontujTmpfs(wejscie.archiwum, "512k", &powod))
            GTEST_SKIP() << "mounting a file system is refused here (" << powod.toStdString()
                         << "): the test needs root's rights";
        zamontowany = wejscie.archiwum;
    }
    const QString kopia = wejscie.archiwum + QLatin1Char('/') + Stempel() + QStringLiteral("/KL/baza.GDK");
    const QString bazaTymczasowa = kopia + ROZSZERZENIE_WERYFIKACJI;

    SystemowyUruchamiacz uruchamiacz;
    // With `przerwij` the stand-in marks the start of the restore.
    const PrzerwanieTestowe przerwanie(
        [znacznik = bazaTymczasowa + QStringLiteral(".start"), przerwij = p.przerwij] {
            return przerwij && QFileInfo::exists(znacznik);
        });
    const SystemowyZapisHistorii zapisHistorii;
    std::optional<KlientFbclient> klient;
    if (p.bibliotekaKlienta)
        klient.emplace(QString::fromUtf8(p.bibliotekaKlienta));
    const OtwieranieBazyTestowe przezKlienta([&klient](const QString& plik, const QString& haslo) {
        const WynikPolaczenia w = klient->polacz(plik, QStringLiteral("SYSDBA"), haslo);
        return w.nawiazane ? QString() : w.komunikat;
    });
    Archiwizacja::Zaleznosci z =
        zaleznosci(uruchamiacz, zip, narzedzie, std::chrono::seconds(5), przerwanie, zapisHistorii,
                   klient ? static_cast<const OtwieranieBazy&>(przezKlienta) : BEZ_OTWIERANIA_BAZY);
    const WynikArchiwizacji wynik = Archiwizacja(z).WykonajArchiwizacje(wejscie, lista);

    const QStringList log = dziennik.wpisy();
    const QString powod = QString::fromUtf8(p.powod);
    EXPECT_EQ(log.count(TEKST_WERYFIKACJA_UDANA), p.wynik == Wynik::Udana ? 1 : 0)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.count(TEKST_WERYFIKACJA_NIEUDANA), p.wynik == Wynik::Nieudana ? 1 : 0)
        << log.join('\n').toStdString();
    const QStringList nieukonczone = log.filter(TEKST_WERYFIKACJA_NIEUKONCZONA);
    if (p.wynik == Wynik::Nieukonczona) {
        ASSERT_EQ(nieukonczone.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(nieukonczone.first().startsWith(TEKST_WERYFIKACJA_NIEUKONCZONA));
        EXPECT_TRUE(nieukonczone.first().contains(powod)) << nieukonczone.first().toStdString();
        EXPECT_TRUE(wynik.bledy.filter(powod).size() == 1) << wynik.bledy.join('\n').toStdString();
    } else {
        EXPECT_TRUE(nieukonczone.isEmpty()) << log.join('\n').toStdString();
    }
    if (p.wynik == Wynik::Nieudana) {
        EXPECT_EQ(log.filter(QStringLiteral("Weryfikacja kopii nie powiodła się: ") + powod).size(), 1)
            << log.join('\n').toStdString();
    }
    EXPECT_EQ(wynik.bezBledow, p.wynik == Wynik::Udana) << wynik.bledy.join('\n').toStdString();
    EXPECT_EQ(wynik.przerwano, p.przerwij);

    // The backup itself stays whatever the check found.
    EXPECT_GT(QFileInfo(kopia).size(), 0);
    EXPECT_EQ(QFileInfo::exists(bazaTymczasowa), p.zajeteMiejsce);

    const QList<WpisHistorii> historia = CzytajHistorie(wejscie.archiwum);
    ASSERT_EQ(historia.size(), 1);
    const WpisHistorii& w = historia.first();
    EXPECT_EQ(w.baza, WynikKroku::Wykonano);
    EXPECT_EQ(w.weryfikacja, p.wynik == Wynik::Udana      ? WynikKroku::Wykonano
                             : p.wynik == Wynik::Nieudana ? WynikKroku::Blad
                                                          : WynikKroku::NieWykonano);
    EXPECT_EQ(w.udany(), p.wynik == Wynik::Udana);
    // A copy that could not be checked is still a good one; only a refused one is not.
    EXPECT_EQ(CzyDobraKopia(w), p.wynik != Wynik::Nieudana);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, WeryfikacjaKopiiTest,
    ::testing::Values(
        PrzypadekWeryfikacji{"dobra_kopia", "", "", false, false, false, Wynik::Udana, ""},
        PrzypadekWeryfikacji{
            "uszkodzona_kopia",
            "head -c $(($(wc -c < \"$CEL\") / 2)) \"$CEL\" > \"$CEL.x\" && mv \"$CEL.x\" \"$CEL\"", "", false,
            false, false, Wynik::Nieudana, "gbak zakończył odtwarzanie kopii z kodem"},
        PrzypadekWeryfikacji{"to_nie_kopia", "head -c 20000 /dev/urandom > \"$CEL\"", "", false, false, false,
                             Wynik::Nieudana, "gbak zakończył odtwarzanie kopii z kodem"},
        PrzypadekWeryfikacji{"przerwano", "", "touch \"$CEL.start\"; sleep 60", false, false, true,
                             Wynik::Nieukonczona, "gbak zatrzymano, bo zadanie przerwano."},
        PrzypadekWeryfikacji{"zastygl", "", "sleep 60", false, false, false, Wynik::Nieukonczona,
                             "gbak przez 5 s nie wypisał niczego ani nie powiększył bazy tymczasowej"},
        PrzypadekWeryfikacji{"nie_uruchomiono", "chmod a-x \"$0\"", "", false, false, false,
                             Wynik::Nieukonczona, "nie można uruchomić programu"},
        PrzypadekWeryfikacji{"miejsce_zajete", "", "", true, false, false, Wynik::Nieukonczona,
                             "który zajmuje miejsce bazy tymczasowej"},
        PrzypadekWeryfikacji{"brak_miejsca", "", "", false, true, false, Wynik::Nieukonczona,
                             "brak miejsca na dysku na bazę tymczasową"},
        // The server, not the client, asked to write the temporary database into the copy folder, which
        // is the tool user's only.
        PrzypadekWeryfikacji{"serwer_nie_moze_zapisac", "",
                             "exec " ZAPASNIK_GBAK_LINUKSA " -c \"$2\" \"localhost:$3\"", false, false, false,
                             Wynik::Nieukonczona, "nie można zapisać bazy tymczasowej"},
        // The Firebird client library cannot be loaded (Windows without fbclient.dll): the restore
        // went well, but no database can be opened, which says nothing of the copy.
        PrzypadekWeryfikacji{"brak_biblioteki_klienta", "", "", false, false, false, Wynik::Nieukonczona,
                             "nie można otworzyć bazy tymczasowej: Nie można załadować biblioteki klienta "
                             "Firebird",
                             "brak-klienta-firebird/libfbclient-nieobecny"}),
    [](const ::testing::TestParamInfo<PrzypadekWeryfikacji>& info) { return std::string(info.param.opis); });

} // namespace

// The real client against the local Firebird server (127.0.0.1:3050).
#include "connection/KlientFbclient.h"
#include "connection/RaportPolaczen.h"
#include "connection/SprawdzaniePolaczen.h"
#include "core/Blad.h"
#include "support/DrukowanieTestow.h"
#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/System.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Both Windows skips below give this reason.
const char* const BEZ_KLIENTA_WINDOWS =
    "needs the Firebird client library for Windows (fbclient.dll), which is not to be had here";

// One database for the whole suite, in a folder the server can use, with a file that is not a database
// beside it. The name has blanks and Polish letters.
class SerwerTest : public testing::Test
{
protected:
    // Runs once for the suite; it leaves s_katalog null when on Windows or when no server answers,
    // and SetUp then skips or fails each test.
    static void SetUpTestSuite()
    {
        // As in the tool, where the application object sets it: the client converts file names through
        // the locale's character set.
        std::setlocale(LC_ALL, "");
        if (NaWindows() || !SerwerFirebirdDziala())
            return;
        s_katalog = std::make_unique<KatalogDlaSerwera>();
        // The database needs a table only so that it is a real, openable database.
        UtworzBaze(s_katalog->sciezka() + QStringLiteral("/") + BAZA,
                   QStringLiteral("CREATE TABLE T (A INTEGER);"));
        // 4096 bytes of one letter: a file that exists but is not a database, for the
        // PlikNieJestBaza case.
        ZapiszPlik(s_katalog->sciezka() + QStringLiteral("/smieci.fdb"), QByteArray(4096, 'x'));
    }
    static void TearDownTestSuite() { s_katalog.reset(); }

    // The Windows skip comes first, so on Windows, where s_katalog is always null, tests are
    // skipped rather than failed.
    void SetUp() override
    {
        ZAPASNIK_POMIN_NA_WINDOWS(BEZ_KLIENTA_WINDOWS);
        if (!s_katalog)
            FAIL() << "the local Firebird server does not answer: scripts/firebird-server.sh start";
    }

    // Valid only once SetUp has passed, since s_katalog is dereferenced unchecked.
    static QString Katalog() { return s_katalog->sciezka(); }

    // A served program's konfig.ini pointing at `plik` in the suite's folder.
    QString program(const QString& serwer, const QString& plik)
    {
        // The counter gives each call its own folder (p1, p2, …), so two programs in one test
        // never overwrite each other's konfig.ini.
        return UtworzKonfigProgramu(m_programy.path() + QStringLiteral("/p%1").arg(++m_licznik),
                                    QStringLiteral("LI"), serwer, Katalog(), plik);
    }

    // Blanks and Polish letters make the client convert the name through the locale set in
    // SetUpTestSuite.
    static inline const QString BAZA = QStringLiteral("baza zażółć.fdb");
    static inline std::unique_ptr<KatalogDlaSerwera> s_katalog;
    QTemporaryDir m_programy;
    int m_licznik = 0;
    KlientFbclient klient;
};

struct Przypadek
{
    const char* opis;
    QString serwer;
    QString plik;
    QString uzytkownik;
    // Empty in several rows; the PustePoleHaslaNaStarcie row shows such a row still connects.
    QString poleHasla;
    bool nawiazane;
    QString tekst; // %S the server, %P the database path
};

void PrintTo(const Przypadek& p, std::ostream* os)
{
    *os << p.opis;
}

class WynikPolaczeniaTest : public SerwerTest, public testing::WithParamInterface<Przypadek>
{
};

TEST_P(WynikPolaczeniaTest, GivesTheOutcomeAndItsExplanation)
{
    const Przypadek& p = GetParam();
    // The location is read back from the written konfig.ini, so the test exercises the same
    // parsing as the tool.
    const PolozenieBazy polozenie = CzytajPolozenieBazy(program(p.serwer, p.plik));
    SprawdzaniePolaczen sprawdzanie(klient);
    sprawdzanie.ustawUzytkownika(p.uzytkownik);
    sprawdzanie.ustawPoleHasla(p.poleHasla);

    EXPECT_EQ(sprawdzanie.SprawdzPolaczenie(polozenie.serwer, polozenie.sciezka), p.nawiazane);
    // E.g. %S becomes "localhost" and %P the full path in the suite's folder, as read from the
    // config.
    QString oczekiwany = p.tekst;
    oczekiwany.replace(QStringLiteral("%S"), polozenie.serwer)
        .replace(QStringLiteral("%P"), polozenie.sciezka);
    // Rows that connect expect an empty text, so ostatniBlad stays empty on success.
    EXPECT_EQ(sprawdzanie.ostatniBlad(), oczekiwany);
}

// The name generator uses opis as the test name, which gtest allows only with letters, digits and
// underscores, hence the joined words.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, WynikPolaczeniaTest,
    testing::Values(
        Przypadek{"PoprawneHaslo",
                  QStringLiteral("localhost"),
                  QStringLiteral("baza zażółć.fdb"),
                  QStringLiteral("SYSDBA"),
                  QStringLiteral("budzikowy"),
                  true,
                  {}},
        Przypadek{"PustePoleHaslaNaStarcie",
                  QStringLiteral("localhost"),
                  QStringLiteral("baza zażółć.fdb"),
                  QStringLiteral("sysdba"),
                  {},
                  true,
                  {}},
        Przypadek{"ZleHaslo", QStringLiteral("localhost"), QStringLiteral("baza zażółć.fdb"),
                  QStringLiteral("SYSDBA"), QStringLiteral("zle"), false, TEKST_ZLE_HASLO},
        Przypadek{"BrakPliku",
                  QStringLiteral("localhost"),
                  QStringLiteral("brak.fdb"),
                  QStringLiteral("SYSDBA"),
                  {},
                  false,
                  QStringLiteral("Na komputerze \"%S\" nie można odnaleźć pliku \"%P\".")},
        Przypadek{"PlikNieJestBaza",
                  QStringLiteral("localhost"),
                  QStringLiteral("smieci.fdb"),
                  QStringLiteral("SYSDBA"),
                  {},
                  false,
                  QStringLiteral("Na komputerze \"%S\" plik \"%P\" nie jest poprawnym plikiem bazy danych.")},
        Przypadek{"NiktNieSluchaNaPorcie",
                  QStringLiteral("127.0.0.1/3099"),
                  QStringLiteral("baza zażółć.fdb"),
                  QStringLiteral("SYSDBA"),
                  {},
                  false,
                  QStringLiteral("Serwer Firebird nie odpowiada.\rSprawdź, czy serwer jest zainstalowany i "
                                 "uruchomiony.")}),
    [](const auto& info) { return std::string(info.param.opis); });

TEST_F(SerwerTest, ClientReportsThePrimaryCodeAndItsOwnMessage)
{
    // Calls the client directly with a "server:path" string, bypassing SprawdzaniePolaczen and its
    // message texts.
    const WynikPolaczenia wynik =
        klient.polacz(QStringLiteral("localhost:") + Katalog() + QStringLiteral("/brak.fdb"),
                      QStringLiteral("SYSDBA"), HASLO_SERWERA);
    EXPECT_FALSE(wynik.nawiazane);
    // Compared as the raw number the client reports, while the message must still name the missing
    // file.
    EXPECT_EQ(wynik.kod, 335544344);
    EXPECT_TRUE(wynik.komunikat.contains(QStringLiteral("brak.fdb"))) << wynik.komunikat.toStdString();
}

TEST_F(SerwerTest, TextReportOverRealDatabases)
{
    const QStringList konfig{program(QStringLiteral("localhost"), BAZA),
                             program(QStringLiteral("localhost"), QStringLiteral("brak.fdb"))};
    QString wyjscie, bledy;
    QTextStream wy(&wyjscie), bl(&bledy);

    EXPECT_EQ(SprawdzPolaczeniaTekstowo(konfig, {}, klient, wy, bl), 1);

    const QString sciezka = Katalog() + QStringLiteral("/");
    EXPECT_EQ(wyjscie, QStringLiteral("Lipa\nSerwer: localhost\nLokalizacja bazy: ") + sciezka + BAZA +
                           QStringLiteral("\nPołączenie zostało nawiązane pomyślnie.\n\n"
                                          "Lipa\nSerwer: localhost\nLokalizacja bazy: ") +
                           sciezka + QStringLiteral("brak.fdb\nPołączenie nie zostało nawiązane!\n") +
                           QStringLiteral("Na komputerze \"localhost\" nie można odnaleźć pliku \"") +
                           sciezka + QStringLiteral("brak.fdb\".\n\n"));
    // Both the failure and its explanation go to the normal output; the error stream stays empty.
    EXPECT_TRUE(bledy.isEmpty()) << bledy.toStdString();
    EXPECT_EQ(SprawdzPolaczeniaTekstowo(konfig.mid(0, 1), {}, klient, wy, bl), 0);
}

// A server that takes the connection and never answers: a listening socket on which nobody accepts
// (the system completes the connection; the server would take it in its event loop, which never runs
// here, so nothing ever replies).
class NiemySerwer
{
public:
    // Listens on a free port the system picks; serverPort() is 0 if listening failed, which the
    // test asserts against.
    NiemySerwer() { m_serwer.listen(QHostAddress::LocalHost); }
    int port() const { return m_serwer.serverPort(); }

private:
    QTcpServer m_serwer;
};

TEST(KlientFbclientTest, ServerThatNeverAnswersIsOutOfReachAfterTheTimeOut)
{
    ZAPASNIK_POMIN_NA_WINDOWS(BEZ_KLIENTA_WINDOWS);
    NiemySerwer serwer;
    ASSERT_NE(serwer.port(), 0);
    KlientFbclient klient({}, 1); // the connect time-out shortened to a second
    SprawdzaniePolaczen sprawdzanie(klient);

    EXPECT_FALSE(sprawdzanie.SprawdzPolaczenie(QStringLiteral("127.0.0.1/%1").arg(serwer.port()),
                                               QStringLiteral("/bazy/a.fdb")));
    EXPECT_EQ(sprawdzanie.ostatniBlad(), TEKST_SERWER_NIE_ODPOWIADA);
}

TEST(KlientFbclientTest, MissingClientLibraryIsAnErrorForTheCallerNamingTheLibrary)
{
    // No Windows skip and no server needed: the library fails to load before any connection is
    // tried.
    KlientFbclient klient(QStringLiteral("/nie/ma/libfbclient.so.2"));
    SprawdzaniePolaczen sprawdzanie(klient);
    try {
        sprawdzanie.SprawdzPolaczenie(QStringLiteral("localhost"), QStringLiteral("/a.fdb"));
        FAIL() << "no error";
    } catch (const BladZapasnika& blad) {
        EXPECT_TRUE(blad.tekst().contains(QStringLiteral("/nie/ma/libfbclient.so.2"))) << blad.what();
        EXPECT_TRUE(
            blad.tekst().startsWith(QStringLiteral("Nie można załadować biblioteki klienta Firebird")))
            << blad.what();
    }
    // The load failure is thrown to the caller and not stored as the connection's last error.
    EXPECT_TRUE(sprawdzanie.ostatniBlad().isEmpty());
}

} // namespace

/*
 * Runs ZbudujRaportPolaczen and SprawdzPolaczeniaTekstowo over three programs written to a
 * temporary folder. A test Firebird client refuses only Lipa's database. The report arrives
 * through the ujscie callback as formatted fragments: each program gets a five-fragment blue
 * header, then two red fragments on failure or one green one on success. A failed program
 * therefore yields 7 fragments and a reachable one 6, and the counts asserted below are sums of
 * these. The text form writes the same report to a stream as plain lines and returns 0 or 1.
 */
#include "connection/RaportPolaczen.h"
#include "core/Blad.h"
#include "doubles/KlientFirebirdTestowy.h"
#include "doubles/PrzerwanieTestowe.h"
#include "support/DrukowanieTestow.h"
#include "support/Pliki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace zapasnik {
// Lets GoogleTest print a fragment when an EXPECT_EQ fails; the colour is printed in hex, and
// std::dec afterwards keeps later numbers on the stream in decimal.
void PrintTo(const FragmentRaportu& f, std::ostream* os)
{
    *os << '{' << f.tekst.toStdString() << (f.pogrubiony ? ", bold, " : ", regular, ") << std::hex << f.kolor
        << std::dec << '}';
}
} // namespace zapasnik

namespace {

// Expected explanation of code 335544344, the code SetUp gives Lipa's database; it names the
// server and the full path separately.
const QString BRAK_PLIKU_LIPY =
    QStringLiteral("Na komputerze \"srv\" nie można odnaleźć pliku \"D:/dane/lipa.gdb\".");

// Three programs: Lipa with a missing database file, Buk reachable, Klon reachable.
class RaportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each program gets its own folder p1, p2 or p3; the assertions expect LI and BU to appear
        // in the report as Lipa and Buk.
        konfig << program(1, QStringLiteral("LI"), QStringLiteral("srv"), QStringLiteral("D:/dane"),
                          QStringLiteral("lipa.gdb"))
               << program(2, QStringLiteral("BU"), QStringLiteral("localhost"), QStringLiteral("/bazy"),
                          QStringLiteral("buk.fdb"))
               << program(3, QStringLiteral("KL"), QStringLiteral("localhost"), QStringLiteral("/bazy"),
                          QStringLiteral("klon.fdb"));
        // The key is server, colon, folder, slash, file; Buk and Klon have no entry, so the test
        // client answers them with success.
        klient.wyniki[QStringLiteral("srv:D:/dane/lipa.gdb")] =
            WynikPolaczenia::Blad(335544344, QStringLiteral("I/O error"));
    }

    QString program(int nr, const QString& nazwa, const QString& serwer, const QString& katalogBazy,
                    const QString& baza)
    {
        return UtworzKonfigProgramu(katalog.path() + QStringLiteral("/p%1").arg(nr), nazwa, serwer,
                                    katalogBazy, baza);
    }

    static QList<FragmentRaportu> Naglowek(const QString& nazwa, const QString& serwer,
                                           const QString& sciezka)
    {
        // Labels are bold and values regular, each value ends with CRLF, and the header is blue
        // whatever the outcome.
        return {{nazwa + QStringLiteral("\r\n"), true, KOLOR_NIEBIESKI},
                {QStringLiteral("Serwer: "), true, KOLOR_NIEBIESKI},
                {serwer + QStringLiteral("\r\n"), false, KOLOR_NIEBIESKI},
                {QStringLiteral("Lokalizacja bazy: "), true, KOLOR_NIEBIESKI},
                {sciezka + QStringLiteral("\r\n"), false, KOLOR_NIEBIESKI}};
    }

    QTemporaryDir katalog;
    QStringList konfig;
    KlientFirebirdTestowy klient;
    // Declared after klient because it is built with a reference to it, and members are
    // constructed in declaration order.
    SprawdzaniePolaczen sprawdzanie{klient};
    QList<FragmentRaportu> fragmenty;
    std::function<void(const FragmentRaportu&)> ujscie = [this](const FragmentRaportu& f) { fragmenty << f; };
};

TEST_F(RaportTest, OneBlockPerProgramWithTheOutcomeInColour)
{
    // Only Lipa and Buk; the result is false because Lipa fails even though Buk succeeds.
    EXPECT_FALSE(ZbudujRaportPolaczen(konfig.mid(0, 2), sprawdzanie, ujscie));

    QList<FragmentRaportu> oczekiwane =
        Naglowek(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/dane/lipa.gdb"));
    // A failure adds two bold red lines: a fixed notice and the explanation, whose double CRLF
    // ends the block.
    oczekiwane << FragmentRaportu{QStringLiteral("Połączenie nie zostało nawiązane!\r\n"), true, 0xFFFF0000}
               << FragmentRaportu{BRAK_PLIKU_LIPY + QStringLiteral("\r\n\r\n"), true, 0xFFFF0000};
    oczekiwane << Naglowek(QStringLiteral("Buk"), QStringLiteral("localhost"),
                           QStringLiteral("/bazy/buk.fdb"));
    oczekiwane << FragmentRaportu{QStringLiteral("Połączenie zostało nawiązane pomyślnie.\r\n\r\n"), true,
                                  0xFF008000};
    EXPECT_EQ(fragmenty, oczekiwane);
    // Pins the blue constant's value, because the expected headers use the constant itself and
    // would still match if it changed.
    EXPECT_EQ(KOLOR_NIEBIESKI, 0xFF0000FFu);
}

TEST_F(RaportTest, AllConnectionsOpened)
{
    EXPECT_TRUE(ZbudujRaportPolaczen(konfig.mid(1), sprawdzanie, ujscie));
    // Buk and Klon both succeed: 2 × (5 header + 1 outcome) = 12.
    EXPECT_EQ(fragmenty.size(), 12);
}

TEST_F(RaportTest, AnyRefusalIsThatProgramsAndTheReportGoesOn)
{
    klient.wyniki[QStringLiteral("localhost:/bazy/buk.fdb")] =
        WynikPolaczenia::Blad(335544528, QStringLiteral("database shutdown"));

    EXPECT_FALSE(ZbudujRaportPolaczen(konfig, sprawdzanie, ujscie));

    // Lipa and Buk fail (5 + 2 each) and Klon still succeeds (5 + 1). Index 12 is Lipa's 7 plus
    // Buk's 5 header fragments, which makes it Buk's first outcome line.
    ASSERT_EQ(fragmenty.size(), 7 + 7 + 6);
    EXPECT_EQ(fragmenty[12], (FragmentRaportu{QStringLiteral("Połączenie nie zostało nawiązane!\r\n"), true,
                                              KOLOR_CZERWONY}));
    // An unexplained code gets the generic text naming the connection string and the code, then
    // the client's message after a lone CR.
    EXPECT_EQ(fragmenty[13].tekst,
              QStringLiteral("Nie udało się połączyć z bazą danych \"localhost:/bazy/buk.fdb\" "
                             "(kod błędu Firebird 335544528).\rdatabase shutdown\r\n\r\n"));
    EXPECT_EQ(fragmenty.last().kolor, KOLOR_ZIELONY);
}

TEST_F(RaportTest, StopRequestEndsTheReportBeforeTheNextProgram)
{
    EXPECT_FALSE(ZbudujRaportPolaczen(konfig, sprawdzanie, ujscie,
                                      PrzerwanieTestowe([this] { return klient.proby.size() == 2; })));
    EXPECT_EQ(fragmenty.size(), 7 + 6);
    EXPECT_EQ(klient.proby.size(), 2);
}

TEST_F(RaportTest, UnusableClientStopsTheReportAfterThatProgramsLocation)
{
    klient.wyjatki[QStringLiteral("localhost:/bazy/buk.fdb")] =
        QStringLiteral("Nie można załadować biblioteki klienta Firebird");

    EXPECT_THROW(ZbudujRaportPolaczen(konfig, sprawdzanie, ujscie), BladZapasnika);

    // Buk's header is emitted before its attempt throws, so the report holds Lipa's 7 fragments
    // plus Buk's 5, and Klon is never reached.
    ASSERT_EQ(fragmenty.size(), 7 + 5);
    EXPECT_EQ(fragmenty.mid(7),
              Naglowek(QStringLiteral("Buk"), QStringLiteral("localhost"), QStringLiteral("/bazy/buk.fdb")));
    EXPECT_EQ(klient.proby.size(), 2);
}

// The command-line form.
class RaportTekstowyTest : public RaportTest
{
protected:
    // The streams write into the fixture's strings; they are destroyed, and so flushed, when this
    // returns, after the call's result has been taken.
    int uruchom(const QStringList& lista, const QString& haslo = {})
    {
        QTextStream wy(&wyjscie);
        QTextStream bl(&bledy);
        return SprawdzPolaczeniaTekstowo(lista, haslo, klient, wy, bl);
    }

    QString wyjscie;
    QString bledy;
};

TEST_F(RaportTekstowyTest, PrintsTheReportAsPlainLinesAndFailsWhenAnyConnectionFailed)
{
    // Returns 1 because Lipa failed; the expected text has every CRLF turned into one newline,
    // with colour and bold dropped.
    EXPECT_EQ(uruchom(konfig.mid(0, 2), QStringLiteral("hasło")), 1);

    EXPECT_EQ(wyjscie, QStringLiteral("Lipa\nSerwer: srv\nLokalizacja bazy: D:/dane/lipa.gdb\n"
                                      "Połączenie nie zostało nawiązane!\n") +
                           BRAK_PLIKU_LIPY +
                           QStringLiteral("\n\nBuk\nSerwer: localhost\nLokalizacja bazy: /bazy/buk.fdb\n"
                                          "Połączenie zostało nawiązane pomyślnie.\n\n"));
    EXPECT_TRUE(bledy.isEmpty());
    EXPECT_EQ(klient.proby[0].uzytkownik, QStringLiteral("SYSDBA"));
    EXPECT_EQ(klient.proby[0].haslo, QStringLiteral("hasło"));
}

TEST_F(RaportTekstowyTest, SucceedsWhenEveryConnectionOpened)
{
    EXPECT_EQ(uruchom(konfig.mid(1)), 0);
    // With no password given, the default password is used.
    EXPECT_EQ(klient.proby[0].haslo, QStringLiteral("budzikowy"));
}

TEST_F(RaportTekstowyTest, BreaksErrorTextLinesOnTheirCarriageReturns)
{
    // Code 335544721 with an empty client message gives the two-line server-not-responding text
    // joined by CR, which the text form must split into lines.
    klient.wyniki[QStringLiteral("localhost:/bazy/buk.fdb")] = WynikPolaczenia::Blad(335544721, {});
    EXPECT_EQ(uruchom(konfig.mid(1, 1)), 1);
    EXPECT_TRUE(
        wyjscie.endsWith(QStringLiteral("Połączenie nie zostało nawiązane!\nSerwer Firebird nie odpowiada.\n"
                                        "Sprawdź, czy serwer jest zainstalowany i uruchomiony.\n\n")))
        << wyjscie.toStdString();
    EXPECT_FALSE(wyjscie.contains(QLatin1Char('\r')));
}

TEST_F(RaportTekstowyTest, UnusableClientKeepsWhatWasWrittenAndReportsTheError)
{
    klient.wyjatki[QStringLiteral("localhost:/bazy/buk.fdb")] =
        QStringLiteral("Nie można załadować biblioteki klienta Firebird");

    // The exception becomes exit code 1; what was printed before it stays, and its text goes to
    // the error stream with a newline.
    EXPECT_EQ(uruchom(konfig), 1);

    EXPECT_TRUE(wyjscie.endsWith(QStringLiteral("Buk\nSerwer: localhost\nLokalizacja bazy: /bazy/buk.fdb\n")))
        << wyjscie.toStdString();
    EXPECT_FALSE(wyjscie.contains(QStringLiteral("Klon")));
    EXPECT_EQ(bledy, QStringLiteral("Nie można załadować biblioteki klienta Firebird\n"));
}

TEST_F(RaportTekstowyTest, EmptyListIsRefused)
{
    // An empty list is refused before anything is printed.
    EXPECT_EQ(uruchom({}), 1);
    EXPECT_TRUE(wyjscie.isEmpty());
    EXPECT_EQ(bledy, QStringLiteral("Lista programów do archiwizacji jest pusta.\n"));
}

} // namespace

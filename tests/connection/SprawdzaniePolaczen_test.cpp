/*
 * Covers three functions: the single connection check, reading a program's database location, and
 * the test run before a job. SprawdzaniePolaczen turns a refusal code into the text kept in
 * ostatniBlad and lets a client exception pass through. It connects with a start-up user and
 * default password until others are set. CzyJestPolaczenieZbaza checks each listed program's
 * database through such an object and shows one error message per failed program through the
 * messages object. Whether it checks at all depends on the automatic-mode and messages flags.
 */
#include "connection/SprawdzaniePolaczen.h"
#include "core/Blad.h"
#include "doubles/KlientFirebirdTestowy.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/PrzerwanieTestowe.h"
#include "support/DrukowanieTestow.h"
#include "support/Pliki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// A served program's konfig.ini in a folder of its own.
class ProgramyTestowe
{
public:
    QString dodaj(const QString& nazwa, const QString& serwer, const QString& katalogBazy,
                  const QString& baza)
    {
        // Pre-increment numbers the folders program1, program2 and so on, so each call gets a
        // fresh folder inside the one temporary directory.
        return UtworzKonfigProgramu(m_katalog.path() + QStringLiteral("/program%1").arg(++m_licznik), nazwa,
                                    serwer, katalogBazy, baza);
    }
    QString katalog() const { return m_katalog.path(); }

private:
    QTemporaryDir m_katalog;
    int m_licznik = 0;
};

// One refusal case: opis names the test instance, kod is the Firebird code the client returns, and
// tekst is the expected ostatniBlad.
struct KodBledu
{
    const char* opis;
    qint64 kod;
    QString tekst;
};

void PrintTo(const KodBledu& p, std::ostream* os)
{
    *os << p.opis;
}

// Every refusal is that program's failure: the common ones explained, the others named by their code.
class KodyBleduTest : public testing::TestWithParam<KodBledu>
{
};

TEST_P(KodyBleduTest, ReturnsFalseAndExplainsTheFailure)
{
    KlientFirebirdTestowy klient;
    // The client's message is always "x" and appears only in the generic text, so the cases also
    // show which codes get an explanation of their own.
    klient.wyniki[QStringLiteral("srv:D:/dane/baza.gdb")] =
        WynikPolaczenia::Blad(GetParam().kod, QStringLiteral("x"));
    SprawdzaniePolaczen sprawdzanie(klient);

    EXPECT_FALSE(sprawdzanie.SprawdzPolaczenie(QStringLiteral("srv"), QStringLiteral("D:/dane/baza.gdb")));
    EXPECT_EQ(sprawdzanie.ostatniBlad(), GetParam().tekst);
}

// Shared by three codes; CR separates its two lines, which the text report turns into newlines.
const QString SERWER_NIE_ODPOWIADA = QStringLiteral("Serwer Firebird nie odpowiada.\r"
                                                    "Sprawdź, czy serwer jest zainstalowany i uruchomiony.");

// Codes 335544323 and 335544344 name the server and the path separately, three codes share the
// server-not-responding text, and the wrong-password code gets its own advice. Any other code,
// here 335544528 and 335544352, falls to the generic text with the full connection string, the
// code, then CR and the client's message. The lambda makes opis the instance name.
INSTANTIATE_TEST_SUITE_P(
    Kody, KodyBleduTest,
    testing::Values(
        KodBledu{
            "NieBaza", 335544323,
            QStringLiteral(
                "Na komputerze \"srv\" plik \"D:/dane/baza.gdb\" nie jest poprawnym plikiem bazy danych.")},
        KodBledu{"BrakPliku", 335544344,
                 QStringLiteral("Na komputerze \"srv\" nie można odnaleźć pliku \"D:/dane/baza.gdb\".")},
        KodBledu{"BazaNiedostepna", 335544375, SERWER_NIE_ODPOWIADA},
        KodBledu{"BladSieci", 335544721, SERWER_NIE_ODPOWIADA},
        KodBledu{"UplynalCzasPolaczenia", 335544421, SERWER_NIE_ODPOWIADA},
        KodBledu{"BazaZamknieta", 335544528,
                 QStringLiteral("Nie udało się połączyć z bazą danych \"srv:D:/dane/baza.gdb\" (kod błędu "
                                "Firebird 335544528).\rx")},
        KodBledu{"BrakUprawnien", 335544352,
                 QStringLiteral("Nie udało się połączyć z bazą danych \"srv:D:/dane/baza.gdb\" (kod błędu "
                                "Firebird 335544352).\rx")},
        KodBledu{"ZleHaslo", 335544472,
                 QStringLiteral(
                     "Podano niewłaściwe hasło administratora serwera Firebird.\rWprowadź poprawne hasło "
                     "administratora,\rlub zmień hasło na serwerze za pomocą programu \"Naprawnik\".")}),
    [](const auto& info) { return std::string(info.param.opis); });

TEST(SprawdzPolaczenieTest, UnusableClientPassesUnchangedAndLeavesNoErrorText)
{
    KlientFirebirdTestowy klient;
    klient.wyniki[QStringLiteral("srv:/a")] = WynikPolaczenia::Blad(335544472, {});
    klient.wyjatki[QStringLiteral("srv:/b")] =
        QStringLiteral("Nie można załadować biblioteki klienta Firebird");
    SprawdzaniePolaczen sprawdzanie(klient);
    // This failed check leaves an error text behind, so the empty text after the throw shows that
    // the text is cleared even when no result comes back.
    ASSERT_FALSE(sprawdzanie.SprawdzPolaczenie(QStringLiteral("srv"), QStringLiteral("/a")));

    EXPECT_THROW(sprawdzanie.SprawdzPolaczenie(QStringLiteral("srv"), QStringLiteral("/b")), BladZapasnika);
    EXPECT_TRUE(sprawdzanie.ostatniBlad().isEmpty());
}

TEST(SprawdzPolaczenieTest, SuccessClearsTheLastErrorAndUsesTheConnectionParameters)
{
    KlientFirebirdTestowy klient;
    klient.wyniki[QStringLiteral("srv:/a")] = WynikPolaczenia::Blad(335544721, {});
    SprawdzaniePolaczen sprawdzanie(klient);
    // A failure first, so that the success that follows is seen to clear its text.
    ASSERT_FALSE(sprawdzanie.SprawdzPolaczenie(QStringLiteral("srv"), QStringLiteral("/a")));

    EXPECT_TRUE(sprawdzanie.SprawdzPolaczenie(QStringLiteral("srv"), QStringLiteral("D:/dane/baza.gdb")));
    EXPECT_TRUE(sprawdzanie.ostatniBlad().isEmpty());

    sprawdzanie.ustawUzytkownika(QStringLiteral("SYSDBA"));
    sprawdzanie.ustawPoleHasla(QStringLiteral(" Tajne hasło "));
    EXPECT_TRUE(sprawdzanie.SprawdzPolaczenie(QStringLiteral("srv"), QStringLiteral("/c")));

    // Attempts /a, D:/dane/baza.gdb and /c, in that order.
    ASSERT_EQ(klient.proby.size(), 3);
    // Start-up user, empty password field: the default password.
    EXPECT_EQ(klient.proby[1].polaczenie, QStringLiteral("srv:D:/dane/baza.gdb"));
    EXPECT_EQ(klient.proby[1].uzytkownik, QStringLiteral("sysdba"));
    EXPECT_EQ(klient.proby[1].haslo, QStringLiteral("budzikowy"));
    // A typed password is used exactly as typed.
    EXPECT_EQ(klient.proby[2].uzytkownik, QStringLiteral("SYSDBA"));
    EXPECT_EQ(klient.proby[2].haslo, QStringLiteral(" Tajne hasło "));
}

TEST(CzytajPolozenieBazyTest, JoinsFolderAndFileAsTheyAre)
{
    ProgramyTestowe programy;
    const QString zUkosnikiem = programy.dodaj(QStringLiteral("LI"), QStringLiteral("srv"),
                                               QStringLiteral("D:/dane/"), QStringLiteral("a.gdb"));
    const QString bezKluczy =
        UtworzKonfigProgramu(programy.katalog() + QStringLiteral("/pusty"), QStringLiteral("LI"));

    const PolozenieBazy a = CzytajPolozenieBazy(zUkosnikiem);
    EXPECT_EQ(a.serwer, QStringLiteral("srv"));
    // Folder and file are joined with one slash and nothing is normalized: "D:/dane/" plus "a.gdb"
    // gives "D:/dane//a.gdb".
    EXPECT_EQ(a.sciezka, QStringLiteral("D:/dane//a.gdb"));
    const PolozenieBazy b = CzytajPolozenieBazy(bezKluczy);
    // A konfig.ini without the location keys gives an empty server and a path holding only the
    // joining slash.
    EXPECT_EQ(b.serwer, QString());
    EXPECT_EQ(b.sciezka, QStringLiteral("/"));
    const PolozenieBazy c = CzytajPolozenieBazy(programy.katalog() + QStringLiteral("/nie-ma/konfig.ini"));
    // A file that does not exist reads the same as one without keys.
    EXPECT_EQ(c.sciezka, QStringLiteral("/"));
}

// The pre-job test: two programs, the first refused with the wrong password, the second reachable.
struct RegulaTestu
{
    const char* opis;
    // Automatic mode, passed in the test conditions.
    bool automat;
    // Whether messages are to be shown, passed in the test conditions.
    bool pokazuj;
    // Whether the test is expected to run at all.
    bool testuje;
};

void PrintTo(const RegulaTestu& p, std::ostream* os)
{
    *os << p.opis;
}

class TestPrzedZadaniem : public testing::TestWithParam<RegulaTestu>
{
protected:
    void SetUp() override
    {
        // Lipa is refused with the wrong-password code; Buk on srv2 has no entry and succeeds.
        konfig << programy.dodaj(QStringLiteral("LI"), QStringLiteral("srv"), QStringLiteral("D:/dane"),
                                 QStringLiteral("lipa.gdb"))
               << programy.dodaj(QStringLiteral("BU"), QStringLiteral("srv2"), QStringLiteral("/bazy"),
                                 QStringLiteral("buk.fdb"));
        klient.wyniki[QStringLiteral("srv:D:/dane/lipa.gdb")] = WynikPolaczenia::Blad(335544472, {});
        // Records the text of every shown message in order, including ones that are not failure
        // notices.
        komunikaty.przyKomunikacie = [this](const PokazanyKomunikat& k) { zdarzenia << k.tekst; };
    }

    void uruchom(const WarunkiTestuPolaczen& warunki)
    {
        CzyJestPolaczenieZbaza(konfig, warunki, sprawdzanie, komunikaty);
    }

    ProgramyTestowe programy;
    QStringList konfig;
    KlientFirebirdTestowy klient;
    SprawdzaniePolaczen sprawdzanie{klient};
    KomunikatyTestowe komunikaty;
    QStringList zdarzenia;
};

TEST_P(TestPrzedZadaniem, TestsByAutomaticModeAndShowsOneMessagePerFailure)
{
    // Braced as password, automatic mode and messages flag.
    uruchom({QStringLiteral("moje hasło"), GetParam().automat, GetParam().pokazuj});

    // The message names the program but not the reason for the refusal.
    const QString komunikat = QStringLiteral("Archiwizacja bazy programu Lipa nie została wykonana.\r\n"
                                             "Sprawdź konfigurację programu Zapasnik.");
    if (GetParam().testuje) {
        // Buk is still tried after Lipa fails, yet only Lipa gets a message.
        EXPECT_EQ(klient.polaczenia(), QStringList({QStringLiteral("srv:D:/dane/lipa.gdb"),
                                                    QStringLiteral("srv2:/bazy/buk.fdb")}));
        EXPECT_EQ(zdarzenia, QStringList({komunikat}));
        ASSERT_EQ(komunikaty.pokazane.size(), 1);
        EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
        EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
        // The password from the conditions reaches the client unchanged.
        EXPECT_EQ(klient.proby[0].haslo, QStringLiteral("moje hasło"));
    } else {
        EXPECT_TRUE(klient.proby.isEmpty());
        EXPECT_TRUE(zdarzenia.isEmpty());
    }
}

// Only automatic mode on with messages off skips the test; with automatic mode off it runs
// whatever the messages flag says.
INSTANTIATE_TEST_SUITE_P(Reguly, TestPrzedZadaniem,
                         testing::Values(RegulaTestu{"AutomatWylaczonyBezKomunikatow", false, false, true},
                                         RegulaTestu{"AutomatWylaczonyZKomunikatami", false, true, true},
                                         RegulaTestu{"AutomatWlaczonyBezKomunikatow", true, false, false},
                                         RegulaTestu{"AutomatWlaczonyZKomunikatami", true, true, true}),
                         [](const auto& info) { return std::string(info.param.opis); });

// GetParam is not used here, so only SetUp's programs and client matter.
TEST_F(TestPrzedZadaniem, AnyFailureOfOneProgramLeavesTheTestGoingOn)
{
    // The database is shut down: a code the check does not explain.
    klient.wyniki[QStringLiteral("srv:D:/dane/lipa.gdb")] =
        WynikPolaczenia::Blad(335544528, QStringLiteral("database shutdown"));

    uruchom({});
    // Both programs are tried, and only Lipa fails.
    EXPECT_EQ(klient.proby.size(), 2);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(komunikaty.pokazane[0].tekst.startsWith(QStringLiteral("Archiwizacja bazy programu Lipa ")));
}

// A client that cannot be used (on Windows without fbclient.dll): the reason is said once, each program
// gets the message of a failed test, the client is not tried again, and the job may go on.
TEST_F(TestPrzedZadaniem, UnusableClientIsSaidOnceAndEveryProgramFails)
{
    klient.wyjatki[QStringLiteral("srv:D:/dane/lipa.gdb")] =
        QStringLiteral("Nie można załadować biblioteki klienta Firebird");

    // The client's exception is turned into messages instead of leaving the call.
    EXPECT_NO_THROW(uruchom({}));
    // Only Lipa's attempt is made: once the client has thrown, Buk fails without being tried.
    EXPECT_EQ(klient.proby.size(), 1);
    // The exception's text comes first and only once, then the failed-test message of every
    // program in list order.
    EXPECT_EQ(zdarzenia,
              QStringList({QStringLiteral("Nie można załadować biblioteki klienta Firebird"),
                           QStringLiteral("Archiwizacja bazy programu Lipa nie została wykonana.\r\n"
                                          "Sprawdź konfigurację programu Zapasnik."),
                           QStringLiteral("Archiwizacja bazy programu Buk nie została wykonana.\r\n"
                                          "Sprawdź konfigurację programu Zapasnik.")}));
    for (const PokazanyKomunikat& k : komunikaty.pokazane)
        EXPECT_EQ(k.ikona, IkonaKomunikatu::Blad);
}

TEST_F(TestPrzedZadaniem, StopRequestEndsTheTestBeforeTheNextProgram)
{
    CzyJestPolaczenieZbaza(konfig, {}, sprawdzanie, komunikaty,
                           PrzerwanieTestowe([this] { return !klient.proby.isEmpty(); }));
    EXPECT_EQ(klient.polaczenia(), QStringList{QStringLiteral("srv:D:/dane/lipa.gdb")});
}

TEST_F(TestPrzedZadaniem, EmptyListTestsNothing)
{
    // Clears the two programs SetUp added, leaving nothing to test.
    konfig.clear();
    uruchom({});
    EXPECT_TRUE(klient.proby.isEmpty());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

} // namespace

// The restore job with the runner double: command line, log, messages, files.
#include "restore/Przywracanie.h"

#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/DostepSerweraTestowy.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/WidokPrzywracaniaTestowy.h"
#include "doubles/ZapisDziennikaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "platform/TekstKonsoli.h"
#include "support/Pliki.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"
#include "support/TrzymaniePliku.h"
#include "support/ZwyklyUzytkownik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unistd.h>

namespace zapasnik::testy {
namespace {

// Bytes written into the backup in SetUp; tests compare the backup against them to show it is
// never written.
const QByteArray ZAWARTOSC_KOPII = "kopia bazy";
// What the hook writes as gbak's database; reading these bytes back at the target shows the
// restored file is in place.
const QByteArray ZAWARTOSC_NOWEJ_BAZY = "nowa baza";

// The name the database in the fixture's folder is kept under when a restore replaces it (the
// fixture's clock).
const QString ZACHOWANA_BAZA = QStringLiteral("NOWA.GDB.przed_przywroceniem_2024.03.05_07.30.00");

// Fixture shared by every test here. It makes a temporary tree with a backup in a dated copy
// folder, an empty "bazy" folder and a current folder of its own. It also wires the doubles,
// including the log-saving and server-access ones. przywracanie() builds the job lazily, and each
// test passes wejscie to PrzywrocKopie, so inputs can be changed up to that call.
class PrzywracanieTest : public ::testing::Test
{
protected:
    // The temporary folder must be valid before sciezka is used, and the current folder must be
    // switched before any run writes the last log.
    void SetUp() override
    {
        // Stops the test in SetUp if the temporary folder could not be made.
        ASSERT_TRUE(m_tmp.isValid());
        // "log_ostatni.txt" goes to the current folder: make that a folder of the test.
        m_poprzedniKatalog = QDir::currentPath();
        QDir().mkpath(sciezka(QStringLiteral("biezacy")));
        // The folder is made first because QDir::setCurrent fails on a missing folder.
        ASSERT_TRUE(QDir::setCurrent(sciezka(QStringLiteral("biezacy"))));

        wejscie.kopia = sciezka(QStringLiteral("kopie/2024.03.05_07.30.00/FK/BAZA.GDK"));
        wejscie.baza = sciezka(QStringLiteral("bazy/NOWA.GDB"));
        wejscie.haslo = QStringLiteral("tajne");
        // An existing database is replaced without a question (the question has tests of its own).
        wejscie.zastepowanie = ZastepowanieBazy::Zastap;
        // Only the backup is written. "bazy" is made but NOWA.GDB is not, so a default run has no
        // old database and keeps no copy of one.
        ZapiszPlik(wejscie.kopia, ZAWARTOSC_KOPII);
        QDir().mkpath(sciezka(QStringLiteral("bazy")));
        // The restore log of the default run goes here, next to the backup.
        stan.KatalogKopii = sciezka(QStringLiteral("kopie/2024.03.05_07.30.00/FK"));

        // gbak as the double plays it: it creates the file named last, unless told otherwise.
        uruchamiacz.wyjscieDziecka =
            QStringLiteral("gbak:opening file\ngbak:finishing, closing, and going home");
        // Runs on each launch. It records whether the target existed, advances the clock by 65 s,
        // and writes the database into the file gbak was told to create, not into wejscie.baza.
        // The job replaces the target only after gbak ends.
        uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia& z) {
            bazaIstnialaPrzyUruchomieniu = QFileInfo::exists(wejscie.baza);
            zegar.przesun(65 * 1000);
            if (tworzBaze)
                ZapiszPlik(PlikGbak(z), ZAWARTOSC_NOWEJ_BAZY);
        };
        // Records the log size each time a box is shown; a recorded 8 means the box came before
        // the ninth entry.
        komunikaty.przyKomunikacie = [this](const PokazanyKomunikat&) {
            wpisyPrzyKomunikacie << dziennik.wpisy().size();
        };
    }

    // Puts the process's current folder back before the temporary tree is removed.
    void TearDown() override { QDir::setCurrent(m_poprzedniKatalog); }

    QString sciezka(const QString& wzgledna) const { return m_tmp.filePath(wzgledna); }

    // The database file that gbak is told to create: its last argument, without the local server's name.
    static QString PlikGbak(const ZlecenieUruchomienia& z)
    {
        // Takes gbak's last argument and strips a leading "localhost:", e.g. "localhost:/t/bazy/X"
        // becomes "/t/bazy/X". Only the lower-case prefix is stripped here.
        QString plik = z.argumenty.last();
        if (plik.startsWith(QStringLiteral("localhost:")))
            plik.remove(0, int(QStringLiteral("localhost:").size()));
        return plik;
    }

    // The names in the database folder.
    QStringList plikiBaz() const
    {
        // Includes hidden and system files, so a leftover temporary file of any kind would show in
        // the listing. The listing comes in name order, which the expected lists follow.
        return QDir(sciezka(QStringLiteral("bazy"))).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

    // The first call builds the job and later calls return the same object; the inputs come with
    // each PrrywrocKopie call instead of through the constructor.
    Przywracanie& przywracanie()
    {
        if (!m_przywracanie) {
            m_przywracanie = std::make_unique<Przywracanie>(
                Przywracanie::Zaleznosci{.zegar = zegar,
                                         .uruchamiacz = uruchamiacz,
                                         .komunikaty = komunikaty,
                                         .dziennik = dziennik,
                                         .widok = widok,
                                         .stan = stan,
                                         .formaty = formaty,
                                         .katalogNarzedzia = QStringLiteral("/opt/Zapasnik"),
                                         .zapisDziennika = zapisDziennika,
                                         .dostepSerwera = dostepSerwera,
                                         .katalogUstawien = katalogUstawien});
        }
        return *m_przywracanie;
    }

    WejsciePrzywracania wejscie;
    StanZadan stan;
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 30, 0))};
    UruchamiaczTestowy uruchamiacz;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokPrzywracaniaTestowy widok;
    const Formaty formaty{QStringLiteral("HH:mm:ss")};
    // Empty by default; zapisDziennika then saves for real. A test can set it to record the target
    // paths or to throw.
    std::function<void(const Dziennik&, const QString&)> zapiszDziennik;
    // What the server-access double reports for any folder; Systemowy unless a test changes it.
    platforma::DostepSerwera dostep = platforma::DostepSerwera::Systemowy;
    // Every save goes through here: to zapiszDziennik when a test has set it, otherwise to
    // Dziennik::zapisz, which writes the file.
    const ZapisDziennikaTestowy zapisDziennika{[this](const Dziennik& d, const QString& plik) {
        if (zapiszDziennik)
            zapiszDziennik(d, plik);
        else
            d.zapisz(plik);
    }};
    // Ignores the path it is given and returns the fixture's dostep at the moment of the call.
    const DostepSerweraTestowy dostepSerwera{[this](const QString&) { return dostep; }};
    QString katalogUstawien; // empty: the current folder

    // When false, the hook writes no database.
    bool tworzBaze = true;
    bool bazaIstnialaPrzyUruchomieniu = false;
    QList<qsizetype> wpisyPrzyKomunikacie; // log size when each message was shown

private:
    QTemporaryDir m_tmp;
    QString m_poprzedniKatalog;
    std::unique_ptr<Przywracanie> m_przywracanie;
};

// A successful run with no old database writes the fifteen-entry log, shows no box, drives the
// view in order, saves both logs with the same bytes, and leaves the backup as it was.
TEST_F(PrzywracanieTest, WritesTheFifteenLinesShowsProgressAndSavesBothLogs)
{
    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    // Start banner and two blanks, the backup line, gbak's output as one entry, the database line,
    // two blanks, and the end banner 65 s later.
    const QStringList oczekiwane{
        QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******"),
        QStringLiteral("Data rozpoczęcia: 05.03.2024"),
        QStringLiteral("Godzina rozpoczęcia: 07:30:00"),
        QStringLiteral("***************************************"),
        QString(),
        QString(),
        QStringLiteral("Przetwarzam plik archiwalny: ") + wejscie.kopia,
        QStringLiteral("gbak:opening file\ngbak:finishing, closing, and going home"),
        QStringLiteral("Tworzę bazę danych: ") + wejscie.baza,
        QString(),
        QString(),
        QStringLiteral("***************************************"),
        QStringLiteral("Data zakończenia: 05.03.2024"),
        QStringLiteral("Godzina zakończenia: 07:31:05"),
        QStringLiteral("******* Zakończono zadanie przywracania danych *******"),
    };
    EXPECT_EQ(dziennik.wpisy(), oczekiwane);
    EXPECT_TRUE(wynik.udane());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    // Exactly five view events, in this order.
    EXPECT_EQ(
        widok.zdarzenia,
        (QStringList{QStringLiteral("niedostepne"), QStringLiteral("postep: Przywracanie danych w toku ..."),
                     QStringLiteral("ukryj"), QStringLiteral("logi"), QStringLiteral("dostepne")}));

    // The expected file bytes: the log text converted from UTF-8 by ZUtf8NaAnsi, with gbak's inner
    // "\n" as "\r\n".
    const QByteArray zapisany =
        QByteArray::fromStdString(platforma::ZUtf8NaAnsi(dziennik.tekst().toStdString()));
    EXPECT_TRUE(zapisany.contains("gbak:opening file\r\ngbak:finishing"));
    EXPECT_EQ(CzytajPlik(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")), zapisany);
    // The last log goes to the current folder, because katalogUstawien is empty.
    EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("biezacy/log_ostatni.txt"))), zapisany);
    EXPECT_EQ(CzytajPlik(wejscie.kopia), ZAWARTOSC_KOPII);
}

// One password case: nazwa names the test, haslo is entered, and wUzyciu is expected in
// ISC_PASSWORD.
struct PrzypadekHasla
{
    const char* nazwa;
    const char* haslo;
    const char* wUzyciu;
};

// gtest picks this overload and prints the case name in test names and failure output.
void PrintTo(const PrzypadekHasla& p, std::ostream* os)
{
    *os << p.nazwa;
}

class ZlecenieGbakTest : public PrzywracanieTest, public ::testing::WithParamInterface<PrzypadekHasla>
{
};

// The single gbak command line: program path, switches, the backup path whole, and the password in
// the environment only.
TEST_P(ZlecenieGbakTest, PassesThePasswordInTheEnvironmentAndBothPathsWhole)
{
    wejscie.haslo = QString::fromUtf8(GetParam().haslo);
    // Spaces and Polish letters in both paths.
    wejscie.kopia = sciezka(QStringLiteral("kopie z dnia/Księgowość ŻÓŁW.GDK"));
    wejscie.baza = sciezka(QStringLiteral("bazy/nowa baza źdźbło.GDB"));
    ZapiszPlik(wejscie.kopia, ZAWARTOSC_KOPII);

    przywracanie().PrzywrocKopie(wejscie);

    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    const ZlecenieUruchomienia& z = uruchamiacz.zlecenia[0];
    EXPECT_EQ(QDir::fromNativeSeparators(z.program),
              QStringLiteral("/opt/Zapasnik/gbak/") + NazwaPlikuWykonywalnego(QStringLiteral("gbak")));
    EXPECT_EQ(z.argumenty.mid(0, 2), (QStringList{QStringLiteral("-c"), QStringLiteral("-v")}));
    // The second-to-last argument; with five arguments first(4).last() is index 3, just before the
    // target at index 4.
    EXPECT_EQ(z.argumenty.first(z.argumenty.size() - 1).last(), wejscie.kopia);
    // For the empty haslo the table expects a non-empty value in the environment.
    EXPECT_TRUE(z.srodowisko.contains(
        qMakePair(QStringLiteral("ISC_PASSWORD"), QString::fromUtf8(GetParam().wUzyciu))));
    // The isEmpty guard is needed because every string contains the empty one.
    for (const QString& a : z.argumenty)
        EXPECT_FALSE(!QString::fromUtf8(GetParam().wUzyciu).isEmpty() &&
                     a.contains(QString::fromUtf8(GetParam().wUzyciu)));
}

INSTANTIATE_TEST_SUITE_P(Hasla, ZlecenieGbakTest,
                         ::testing::Values(PrzypadekHasla{"puste", "", "budzikowy"},
                                           PrzypadekHasla{"zwykle", "tajne", "tajne"},
                                           PrzypadekHasla{"ze_spacjami", "ala ma kota", "ala ma kota"},
                                           PrzypadekHasla{"w_cudzyslowie", "\"zażółć\"", "\"zażółć\""}));

// "" gives an empty path, "<folder>" an existing folder, and "<brak>" a file that does not exist.
class BrakKopiiTest : public PrzywracanieTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(BrakKopiiTest, ShowsThePlainMessageAndChangesNothing)
{
    const QString wskazanie = QString::fromUtf8(GetParam());
    wejscie.kopia = wskazanie == QStringLiteral("<folder>") ? stan.KatalogKopii
                    : wskazanie == QStringLiteral("<brak>") ? sciezka(QStringLiteral("kopie/nie ma.GDK"))
                                                            : QString();
    // An old database and an earlier entry that must come through untouched.
    ZapiszPlik(wejscie.baza, "stara baza");
    dziennik.dodaj(QStringLiteral("wpis poprzedniego zadania"));

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::BrakKopii);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, QStringLiteral("Brak pliku kopii w podanej lokalizacji."));
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Brak);
    EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    EXPECT_TRUE(uruchamiacz.linie().isEmpty());
    // The earlier entry is the only one, so the log is cleared only after the backup is found.
    EXPECT_EQ(dziennik.wpisy(), QStringList{QStringLiteral("wpis poprzedniego zadania")});
    EXPECT_TRUE(widok.zdarzenia.isEmpty());
    EXPECT_EQ(CzytajPlik(wejscie.baza), "stara baza");
    EXPECT_FALSE(QFileInfo::exists(stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
}

INSTANTIATE_TEST_SUITE_P(Wskazania, BrakKopiiTest, ::testing::Values("", "<folder>", "<brak>"));

// How a gbak run ends, as the double plays it.
enum class Zakonczenie
{
    Sukces,              // exit code 0 and a database
    Odmowa,              // exit code 1 after a partial database (a damaged backup)
    Zatrzymany,          // stalled and ended by the runner, a partial database left
    Przerwany,           // ended on a stop request
    NieUruchomiony,      // gbak not there
    Wyjatek,             // the runner failed
    PustyPlik,           // exit code 0, yet an empty file
    BazaOtwartaWTrakcie, // exit code 0, but the server opened the target meanwhile
};

struct PrzypadekZakonczenia
{
    const char* nazwa;
    Zakonczenie zakonczenie;
    const char* powod; // the reason in the messages, empty on success
    bool bezNarzedzia; // the installation's box when there was no database before
};

void PrintTo(const PrzypadekZakonczenia& p, std::ostream* os)
{
    *os << p.nazwa;
}

// Each case is paired with a flag that tells whether an old database exists before the run.
class ZakonczenieGbakTest : public PrzywracanieTest,
                            public ::testing::WithParamInterface<std::tuple<PrzypadekZakonczenia, bool>>
{
};

// For every way gbak can end, with and without an old database: the old file stays until a
// finished database replaces it, no temporary file is left, and the box and log carry the reason.
TEST_P(ZakonczenieGbakTest, TheOldDatabaseStaysUntilGbakSucceedsAndNoTemporaryFileIsLeft)
{
    const auto& [p, bylaBaza] = GetParam();
    if (bylaBaza)
        ZapiszPlik(wejscie.baza, "stara baza");
    // Engaged only in BazaOtwartaWTrakcie, where it holds the target open from the hook until the
    // run returns.
    std::optional<testy::TrzymaniePliku> trzymanie;
    auto gbak = uruchamiacz.przyUruchomieniu;
    // The default hook runs first, so the clock moves and gbak's file exists; the case then
    // changes how the run ends.
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        gbak(z);
        switch (p.zakonczenie) {
        case Zakonczenie::Sukces:
            break;
        case Zakonczenie::Odmowa:
            // Exit code 1 after the default hook has already written a file, i.e. a partial
            // database is left behind.
            uruchamiacz.kodWyjscia = 1;
            uruchamiacz.wyjscieDziecka =
                QStringLiteral("gbak: ERROR:string truncated\ngbak:Exiting before completion due to errors");
            break;
        case Zakonczenie::Zatrzymany:
            uruchamiacz.kodWyjscia = platforma::KOD_ZATRZYMANY;
            break;
        case Zakonczenie::Przerwany:
            uruchamiacz.kodWyjscia = platforma::KOD_PRZERWANY;
            break;
        case Zakonczenie::NieUruchomiony:
            // Removes what the default hook wrote, so this case leaves no file at all, along with
            // the not-started code and no output.
            QFile::remove(PlikGbak(z));
            uruchamiacz.kodWyjscia = platforma::KOD_NIE_URUCHOMIONO;
            uruchamiacz.wyjscieDziecka.clear();
            break;
        case Zakonczenie::Wyjatek:
            // The default hook has already written gbak's file, so the job must remove it even
            // when the runner throws.
            throw std::runtime_error("pipe");
        case Zakonczenie::PustyPlik:
            // Overwrites gbak's file with zero bytes while the exit code stays 0.
            ZapiszPlik(PlikGbak(z), QByteArray());
            break;
        case Zakonczenie::BazaOtwartaWTrakcie:
            // The OtwartaWTrakcie instantiation always passes true; the ASSERT only returns from
            // the hook otherwise.
            ASSERT_TRUE(bylaBaza);
            trzymanie.emplace(wejscie.baza);
            break;
        }
    };

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);
    // Releases the held file before the folder listing and the reads below.
    trzymanie.reset();

    // The old file was there while gbak ran, and is replaced only by a finished database.
    EXPECT_EQ(bazaIstnialaPrzyUruchomieniu, bylaBaza);
    // Only Sukces counts; BazaOtwartaWTrakcie exits with 0 yet must still fail.
    const bool udane = p.zakonczenie == Zakonczenie::Sukces;
    EXPECT_EQ(wynik.udane(), udane);
    // A replaced database stays beside it under a name with the time.
    const bool zastapiona = udane && bylaBaza;
    // The expected folder: NOWA.GDB after success or when an old one existed, plus the kept copy
    // only on replacement, and never gbak's file. E.g. Odmowa with no old database expects an
    // empty folder.
    QStringList pliki;
    if (udane || bylaBaza)
        pliki << QStringLiteral("NOWA.GDB");
    if (zastapiona)
        pliki << ZACHOWANA_BAZA;
    EXPECT_EQ(plikiBaz(), pliki);
    if (udane || bylaBaza) {
        // After success the target holds the new bytes; after a failure the old bytes are still
        // there.
        EXPECT_EQ(CzytajPlik(wejscie.baza), udane ? ZAWARTOSC_NOWEJ_BAZY : QByteArray("stara baza"));
    }
    if (zastapiona) {
        EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("bazy/")) + ZACHOWANA_BAZA), QByteArray("stara baza"));
    }

    const QStringList w = dziennik.wpisy();
    if (udane) {
        EXPECT_TRUE(komunikaty.pokazane.isEmpty());
        // A replacement adds one entry, the note about the kept copy, so the log has 16 entries
        // instead of 15.
        EXPECT_EQ(w.size(), zastapiona ? 16 : 15);
        if (zastapiona) {
            // The tenth entry, right after the database line, names the kept copy in native
            // separators.
            EXPECT_EQ(w[9], TEKST_ZACHOWANO_BAZE.arg(QDir::toNativeSeparators(sciezka(QStringLiteral("bazy/")) +
                                                                             ZACHOWANA_BAZA)));
        }
        return;
    }
    const QString powod = QString::fromUtf8(p.powod);
    // The closing part of the reason depends on whether an old database was left in place.
    const QString zakonczenie = bylaBaza ? TEKST_STARA_BAZA_BEZ_ZMIAN : TEKST_BAZA_NIE_POWSTALA;
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    // A failure marked bezNarzedzia with no old database shows the installation box. With an old
    // database the same failure shows the reason text instead, e.g. NieUruchomiony over an old
    // file.
    if (p.bezNarzedzia && !bylaBaza) {
        EXPECT_EQ(komunikaty.pokazane[0].tekst, TEKST_BRAK_BAZY);
    } else {
        // The box starts with the reason, a period, "\r\n" and the closing part; startsWith lets
        // it carry more after that.
        EXPECT_TRUE(
            komunikaty.pokazane[0].tekst.startsWith(QStringLiteral("Przywracanie nie powiodło się: ") +
                                                    powod + QStringLiteral(".\r\n") + zakonczenie))
            << komunikaty.pokazane[0].tekst.toStdString();
    }
    // The box ends with gbak's first error line only; the "Exiting" line that follows it in the
    // output is not included.
    if (p.zakonczenie == Zakonczenie::Odmowa) {
        EXPECT_TRUE(komunikaty.pokazane[0].tekst.endsWith(
            QStringLiteral("\r\nKomunikat programu gbak:\r\ngbak: ERROR:string truncated")));
    }
    // The box comes before line nine; the reason follows it.
    EXPECT_EQ(wpisyPrzyKomunikacie, QList<qsizetype>{8});
    // Every failure adds the reason as the tenth entry, so the log has 16 entries.
    ASSERT_EQ(w.size(), 16);
    EXPECT_EQ(w[8], QStringLiteral("Tworzę bazę danych: ") + wejscie.baza);
    // In the log the reason and its closing part are joined by ". " rather than the box's ".\r\n".
    EXPECT_EQ(w[9],
              QStringLiteral("Przywracanie nie powiodło się: ") + powod + QStringLiteral(". ") + zakonczenie);
    // Even a failed run ends with the closing banner.
    EXPECT_EQ(w.last(), QStringLiteral("******* Zakończono zadanie przywracania danych *******"));
}

// Seven cases times two flags give fourteen tests.
INSTANTIATE_TEST_SUITE_P(
    Zakonczenia, ZakonczenieGbakTest,
    ::testing::Combine(
        ::testing::Values(
            PrzypadekZakonczenia{"Sukces", Zakonczenie::Sukces, "", false},
            PrzypadekZakonczenia{"Odmowa", Zakonczenie::Odmowa,
                                 "program gbak zakończył pracę z błędem (kod 1)", false},
            PrzypadekZakonczenia{"Zatrzymany", Zakonczenie::Zatrzymany,
                                 "program gbak przez 5 min nie zrobił żadnych postępów i został zatrzymany",
                                 false},
            PrzypadekZakonczenia{"Przerwany", Zakonczenie::Przerwany, "przywracanie zostało przerwane",
                                 false},
            PrzypadekZakonczenia{"NieUruchomiony", Zakonczenie::NieUruchomiony,
                                 "nie można uruchomić programu gbak", true},
            PrzypadekZakonczenia{"Wyjatek", Zakonczenie::Wyjatek, "błąd podczas pracy programu gbak", true},
            PrzypadekZakonczenia{"PustyPlik", Zakonczenie::PustyPlik,
                                 "program gbak nie utworzył pliku bazy danych", true}),
        ::testing::Bool()),
    [](const auto& info) {
        // The generated names read like "Odmowa_NadStaraBaza" or "Sukces_NowaBaza".
        return std::string(std::get<0>(info.param).nazwa) +
               (std::get<1>(info.param) ? "_NadStaraBaza" : "_NowaBaza");
    });

// Instantiated only with an old database, because the target must exist for the hook to hold it
// open.
INSTANTIATE_TEST_SUITE_P(OtwartaWTrakcie, ZakonczenieGbakTest,
                         ::testing::Values(std::make_tuple(
                             PrzypadekZakonczenia{"BazaOtwartaWTrakcie", Zakonczenie::BazaOtwartaWTrakcie,
                                                  "serwer Firebird otworzył w tym czasie plik bazy", false},
                             true)),
                         [](const auto&) { return std::string("BazaOtwartaWTrakcie"); });

// gbak writes beside the target under a name that is not "<target>.tmp", so a user's file with
// that name is left alone. The run also passes a 5-minute stall limit and reports progress as the
// size of gbak's file.
TEST_F(PrzywracanieTest, GbakWorksBesideTheTargetWithTheStallLimitAndItsFileAsProgress)
{
    // A file of the user that happens to bear the temporary name is left alone.
    ZapiszPlik(wejscie.baza + QStringLiteral(".tmp"), "plik użytkownika");
    // Stays 0 if the command carries no progress function.
    quint64 postepPoZapisie = 0;
    auto gbak = uruchamiacz.przyUruchomieniu;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        gbak(z);
        // Read right after the default hook writes its nine bytes.
        postepPoZapisie = z.postep ? z.postep() : 0;
    };

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    EXPECT_TRUE(wynik.udane());
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    const ZlecenieUruchomienia& z = uruchamiacz.zlecenia[0];
    // gbak's file is in the target's folder, so the final replacement stays within one folder.
    EXPECT_EQ(QFileInfo(z.argumenty.last()).absolutePath(), QFileInfo(wejscie.baza).absolutePath());
    EXPECT_NE(QFileInfo(z.argumenty.last()).fileName(), QStringLiteral("NOWA.GDB.tmp"));
    EXPECT_EQ(z.limitBezczynnosci, std::chrono::minutes(5));
    // The progress value equals the file's size after the write, 9 bytes here.
    EXPECT_EQ(postepPoZapisie, quint64(ZAWARTOSC_NOWEJ_BAZY.size()));
    EXPECT_EQ(CzytajPlik(wejscie.baza + QStringLiteral(".tmp")), "plik użytkownika");
    // No old database, so no kept copy, and the user's .tmp file is the only other name.
    EXPECT_EQ(plikiBaz(), (QStringList{QStringLiteral("NOWA.GDB"), QStringLiteral("NOWA.GDB.tmp")}));
}

struct PrzypadekDostepu
{
    // Shown as the case name.
    const char* nazwa;
    // The value the server-access double reports.
    platforma::DostepSerwera dostep;
    const char* baza; // relative to the test's folder; "localhost:" stands before the absolute path
    bool przezSerwer; // gbak is told the local server's name
};

void PrintTo(const PrzypadekDostepu& p, std::ostream* os)
{
    *os << p.nazwa;
}

// Checks when gbak is given the local server's name instead of a plain path.
class DostepSerweraTest : public PrzywracanieTest, public ::testing::WithParamInterface<PrzypadekDostepu>
{
};

// With Systemowy the target stays a plain path. With Tworzy gbak is told "localhost:" plus the
// path, even when the user did not write it. In every case the database ends up at bazy/NOWA.GDB.
TEST_P(DostepSerweraTest, TheServerCreatesTheDatabaseWhereItMay)
{
    dostep = GetParam().dostep;
    const QString baza = QString::fromUtf8(GetParam().baza);
    // mid(10) drops the ten characters of "localhost:", e.g. "localhost:bazy/NOWA.GDB" becomes
    // "localhost:" + sciezka("bazy/NOWA.GDB").
    wejscie.baza = baza.startsWith(QStringLiteral("localhost:"))
                       ? QStringLiteral("localhost:") + sciezka(baza.mid(10))
                       : sciezka(baza);

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    EXPECT_TRUE(wynik.udane());
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    const QString cel = uruchamiacz.zlecenia[0].argumenty.last();
    EXPECT_EQ(cel.startsWith(QStringLiteral("localhost:")), GetParam().przezSerwer) << cel.toStdString();
    // The hook's PlikGbak strips the prefix, so the file lands in the same place in all three
    // cases.
    EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("bazy/NOWA.GDB"))), ZAWARTOSC_NOWEJ_BAZY);
    // The log names the database as the user gave it.
    EXPECT_EQ(dziennik.wpisy().value(8), QStringLiteral("Tworzę bazę danych: ") + wejscie.baza);
}

INSTANTIATE_TEST_SUITE_P(
    Dostepy, DostepSerweraTest,
    ::testing::Values(PrzypadekDostepu{"Systemowy", platforma::DostepSerwera::Systemowy, "bazy/NOWA.GDB",
                                       false},
                      PrzypadekDostepu{"Tworzy", platforma::DostepSerwera::Tworzy, "bazy/NOWA.GDB", true},
                      PrzypadekDostepu{"TworzyZNazwaSerwera", platforma::DostepSerwera::Tworzy,
                                       "localhost:bazy/NOWA.GDB", true}));

// Targets refused before anything happens.
enum class Odrzucenie
{
    // A server name other than the local one before the path.
    InnyKomputer,
    // The target is an existing folder.
    Folder,
    // The target's folder does not exist.
    BrakFolderu,
    // The server-access double reports BezDostepu.
    SerwerBezDostepu,
    // The target is held open.
    BazaWUzyciu,
    // A symbolic link whose target is held open.
    DowiazanieDoBazyWUzyciu,
    // Two links that point at each other.
    DowiazaniaWPetli,
};

struct PrzypadekOdrzucenia
{
    const char* nazwa;
    Odrzucenie odrzucenie;
};

void PrintTo(const PrzypadekOdrzucenia& p, std::ostream* os)
{
    *os << p.nazwa;
}

class OdrzucenieCeluTest : public PrzywracanieTest, public ::testing::WithParamInterface<PrzypadekOdrzucenia>
{
};

// Each unusable target is refused with its own error box before anything happens: no launch, no
// file change, no log entry, no view event.
TEST_P(OdrzucenieCeluTest, IsRefusedWithAMessageBeforeAnythingChanges)
{
    // An old database that every case must leave in place with its bytes.
    ZapiszPlik(wejscie.baza, "stara baza");
    QString oczekiwany;
    std::optional<testy::TrzymaniePliku> trzymanie;
    switch (GetParam().odrzucenie) {
    case Odrzucenie::InnyKomputer:
        // The existing path with "serwer:" in front, which names another computer.
        wejscie.baza = QStringLiteral("serwer:") + wejscie.baza;
        oczekiwany = TEKST_INNY_KOMPUTER;
        break;
    case Odrzucenie::Folder:
        wejscie.baza = sciezka(QStringLiteral("bazy"));
        oczekiwany = TEKST_BAZA_TO_FOLDER;
        break;
    case Odrzucenie::BrakFolderu:
        wejscie.baza = sciezka(QStringLiteral("nie ma/NOWA.GDB"));
        // The box names the missing folder in native separators.
        oczekiwany = TEKST_BRAK_FOLDERU_BAZY.arg(QDir::toNativeSeparators(sciezka(QStringLiteral("nie ma"))));
        break;
    case Odrzucenie::SerwerBezDostepu:
        dostep = platforma::DostepSerwera::BezDostepu;
        // The box names the database's folder.
        oczekiwany = TEKST_SERWER_BEZ_DOSTEPU.arg(QDir::toNativeSeparators(sciezka(QStringLiteral("bazy"))));
        break;
    case Odrzucenie::BazaWUzyciu:
        trzymanie.emplace(wejscie.baza);
        oczekiwany = TEKST_BAZA_W_UZYCIU;
        break;
    case Odrzucenie::DowiazanieDoBazyWUzyciu:
        // The check looks at the database the link leads to, not at the link.
        trzymanie.emplace(wejscie.baza);
        QDir().mkpath(sciezka(QStringLiteral("linki")));
        // The link lies in "linki" with the relative target "../bazy/NOWA.GDB". Only by following
        // it can the job find the file that is held open.
        ZAPASNIK_UTWORZ_DOWIAZANIE(QStringLiteral("../bazy/NOWA.GDB"), sciezka(QStringLiteral("linki/BAZA.GDB")));
        wejscie.baza = sciezka(QStringLiteral("linki/BAZA.GDB"));
        oczekiwany = TEKST_BAZA_W_UZYCIU;
        break;
    case Odrzucenie::DowiazaniaWPetli:
        QDir().mkpath(sciezka(QStringLiteral("linki")));
        ZAPASNIK_UTWORZ_DOWIAZANIE(sciezka(QStringLiteral("linki/B.GDB")), sciezka(QStringLiteral("linki/A.GDB")));
        // A points to B and B to A, so following them never ends.
        ZAPASNIK_UTWORZ_DOWIAZANIE(sciezka(QStringLiteral("linki/A.GDB")), sciezka(QStringLiteral("linki/B.GDB")));
        wejscie.baza = sciezka(QStringLiteral("linki/A.GDB"));
        oczekiwany = TEKST_DOWIAZANIE_BEZ_KONCA;
        break;
    }
    // An earlier entry that must remain the only one.
    dziennik.dodaj(QStringLiteral("wpis poprzedniego zadania"));

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);
    // Releases the held file before the checks read it.
    trzymanie.reset();

    EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::Odmowa);
    EXPECT_FALSE(wynik.udane());
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, oczekiwany);
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty());
    // Reads the real database path, not wejscie.baza, which several cases have changed.
    EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("bazy/NOWA.GDB"))), "stara baza");
    // The only name in the folder, so no temporary file or kept copy was made.
    EXPECT_EQ(plikiBaz(), QStringList{QStringLiteral("NOWA.GDB")});
    EXPECT_EQ(dziennik.wpisy(), QStringList{QStringLiteral("wpis poprzedniego zadania")});
    EXPECT_TRUE(widok.zdarzenia.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cele, OdrzucenieCeluTest,
                         ::testing::Values(PrzypadekOdrzucenia{"InnyKomputer", Odrzucenie::InnyKomputer},
                                           PrzypadekOdrzucenia{"Folder", Odrzucenie::Folder},
                                           PrzypadekOdrzucenia{"BrakFolderu", Odrzucenie::BrakFolderu},
                                           PrzypadekOdrzucenia{"SerwerBezDostepu",
                                                               Odrzucenie::SerwerBezDostepu},
                                           PrzypadekOdrzucenia{"BazaWUzyciu", Odrzucenie::BazaWUzyciu},
                                           PrzypadekOdrzucenia{"DowiazanieDoBazyWUzyciu",
                                                               Odrzucenie::DowiazanieDoBazyWUzyciu},
                                           PrzypadekOdrzucenia{"DowiazaniaWPetli", Odrzucenie::DowiazaniaWPetli}));

// A database path that is a link: gbak works beside the file the link leads to, that file takes the
// restored database, and the link stays a link to it, so the programs that use the link get it.
TEST_F(PrzywracanieTest, ThroughALinkTheFileItLeadsToIsRestoredAndTheLinkStays)
{
    // An old database that the link will point to.
    ZapiszPlik(wejscie.baza, "stara baza");
    const QString baza = wejscie.baza;
    QDir().mkpath(sciezka(QStringLiteral("linki")));
    const QString lacze = sciezka(QStringLiteral("linki/BAZA.GDB"));
    // The link's target is relative to "linki", so the job has to resolve it against the link's
    // own folder.
    ZAPASNIK_UTWORZ_DOWIAZANIE(QStringLiteral("../bazy/NOWA.GDB"), lacze);
    wejscie.baza = lacze;

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    EXPECT_TRUE(wynik.udane());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty()) << komunikaty.teksty().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    // gbak works in the folder of the file the link leads to, not in the link's folder.
    EXPECT_EQ(QFileInfo(PlikGbak(uruchamiacz.zlecenia[0])).absolutePath(), sciezka(QStringLiteral("bazy")));
    EXPECT_EQ(CzytajPlik(baza), ZAWARTOSC_NOWEJ_BAZY);
    EXPECT_TRUE(QFileInfo(lacze).isSymLink());
    // The link still points to the restored file, so programs that open it get the new database.
    EXPECT_EQ(QFileInfo(lacze).symLinkTarget(), baza);
    // The old database was replaced, so its copy is kept beside it.
    EXPECT_EQ(plikiBaz(), (QStringList{QStringLiteral("NOWA.GDB"), ZACHOWANA_BAZA}));
    const QStringList w = dziennik.wpisy();
    // The database line names the path as the user gave it, i.e. the link.
    const qsizetype tworze = w.indexOf(QStringLiteral("Tworzę bazę danych: ") + lacze);
    ASSERT_GE(tworze, 0);
    // The entry right after it names both the link and the file it leads to.
    EXPECT_EQ(w.at(tworze + 1), TEKST_BAZA_PRZEZ_DOWIAZANIE.arg(lacze, baza));
}

// PlikDocelowy turns a user's database path into an absolute local path. It gives an empty string
// for another computer, for a server name with no path, and for empty input.
TEST(PlikDocelowy, APlainPathOrOneOnTheLocalServerNamesAFileHereAnotherComputerNone)
{
    const QString biezacy = QDir::currentPath();
    // On Windows a path from the root lies on the current drive, which it then names.
    const QString dysk = NaWindows() ? biezacy.left(2) : QString();
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("/dane/baza.fdb")),
              dysk + QStringLiteral("/dane/baza.fdb"));
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("localhost:/dane/baza.fdb")),
              dysk + QStringLiteral("/dane/baza.fdb"));
    // The local server name is matched without regard to case.
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("LocalHost:/dane/baza.fdb")),
              dysk + QStringLiteral("/dane/baza.fdb"));
    // The loopback address also counts as the local server.
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("127.0.0.1:/dane/baza.fdb")),
              dysk + QStringLiteral("/dane/baza.fdb"));
    // A colon inside the path is not read as a server prefix.
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("/dane/a:b/baza.fdb")),
              dysk + QStringLiteral("/dane/a:b/baza.fdb"));
    if (NaWindows()) {
        // A drive letter is no server's name.
        EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("C:\\dane\\baza.fdb")),
                  QStringLiteral("C:/dane/baza.fdb"));
        EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("localhost:C:\\dane\\baza.fdb")),
                  QStringLiteral("C:/dane/baza.fdb"));
        // A non-local server with a drive path still gives an empty result.
        EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("serwer:C:\\dane\\baza.fdb")), QString());
    }
    // A relative path is resolved against the current folder.
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("baza.fdb")), biezacy + QStringLiteral("/baza.fdb"));
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("serwer:/dane/baza.fdb")), QString());
    EXPECT_EQ(Przywracanie::PlikDocelowy(QStringLiteral("localhost:")), QString());
    EXPECT_EQ(Przywracanie::PlikDocelowy(QString()), QString());
}

// gbak missing: the error box comes before the ninth entry, and the reason is added after it,
// giving 16 entries. The last log is still saved and the view still finishes.
TEST_F(PrzywracanieTest, MissingToolShowsTheErrorBoxBeforeLineNineAndStillFinishes)
{
    // What the runner gives when gbak is not there: -1 and no output.
    tworzBaze = false;
    uruchamiacz.kodWyjscia = -1;
    uruchamiacz.wyjscieDziecka.clear();

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(
        komunikaty.pokazane[0].tekst,
        QStringLiteral("Zapasnik nie mógł utworzyć pliku bazy danych.\r\nJedną z przyczyn może być brak "
                       "zainstalowanej pełnej wersji programu Firebird."));
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    // The box was shown while the log held eight entries.
    EXPECT_EQ(wpisyPrzyKomunikacie, QList<qsizetype>{8});
    ASSERT_EQ(dziennik.wpisy().size(), 16); // the reason follows line nine
    // With no output from gbak, the eighth entry is empty.
    EXPECT_EQ(dziennik.wpisy()[7], QString());
    EXPECT_EQ(dziennik.wpisy()[8], QStringLiteral("Tworzę bazę danych: ") + wejscie.baza);
    EXPECT_FALSE(wynik.udane());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
    EXPECT_EQ(widok.zdarzenia.mid(2),
              (QStringList{QStringLiteral("ukryj"), QStringLiteral("logi"), QStringLiteral("dostepne")}));
}

// When the runner throws, the eighth entry holds a fixed error text and the installation box is
// shown.
TEST_F(PrzywracanieTest, AnErrorFromTheRunnerBecomesLineEight)
{
    uruchamiacz.przyUruchomieniu = [](const ZlecenieUruchomienia&) { throw std::runtime_error("pipe"); };

    przywracanie().PrzywrocKopie(wejscie);

    ASSERT_EQ(dziennik.wpisy().size(), 16); // the reason follows line nine
    EXPECT_EQ(dziennik.wpisy()[7], QStringLiteral("Wystąpił błąd podczas przetwarzania pliku archiwalnego"));
    EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_BRAK_BAZY});
}

// Ways in which the database path can name the backup file itself.
enum class Wskazanie
{
    // The identical path.
    TaSamaSciezka,
    // The path leaves the folder with "." and "..", then comes back into it.
    ZKropkami,
    // A path relative to the current folder.
    Wzgledna,
    // A symbolic link to the backup.
    DowiazanieDoPliku,
    // The backup reached through a linked folder.
    PrzezDowiazanyKatalog,
    // A second hard-link name for the backup's file.
    DowiazanieTwarde,
};

// Indexes by the enum's value, so NAZWY must follow the enum's order.
void PrintTo(Wskazanie w, std::ostream* os)
{
    static const char* const NAZWY[] = {
        "TaSamaSciezka",         "ZKropkami",       "Wzgledna", "DowiazanieDoPliku",
        "PrzezDowiazanyKatalog", "DowiazanieTwarde"};
    *os << NAZWY[int(w)];
}

class TenSamPlikTest : public PrzywracanieTest, public ::testing::WithParamInterface<Wskazanie>
{
};

// Every way of naming the backup as the target must be refused before anything is deleted, logged
// or shown in the view.
TEST_P(TenSamPlikTest, IsRefusedBeforeAnythingIsDeletedOrLogged)
{
    const QFileInfo kopia(wejscie.kopia);
    switch (GetParam()) {
    case Wskazanie::TaSamaSciezka:
        wejscie.baza = wejscie.kopia;
        break;
    case Wskazanie::ZKropkami:
        // e.g. ".../FK/./../FK/BAZA.GDK", which names the same file.
        wejscie.baza = kopia.absolutePath() + QStringLiteral("/./../FK/") + kopia.fileName();
        break;
    case Wskazanie::Wzgledna:
        // Relative to "biezacy"; the check has to resolve it against the current folder.
        wejscie.baza = QDir::current().relativeFilePath(wejscie.kopia);
        break;
    case Wskazanie::DowiazanieDoPliku:
        wejscie.baza = sciezka(QStringLiteral("bazy/link.GDB"));
        ZAPASNIK_UTWORZ_DOWIAZANIE(wejscie.kopia, wejscie.baza);
        break;
    case Wskazanie::PrzezDowiazanyKatalog:
        ZAPASNIK_UTWORZ_DOWIAZANIE(kopia.absolutePath(), sciezka(QStringLiteral("skrot")));
        wejscie.baza = sciezka(QStringLiteral("skrot/")) + kopia.fileName();
        break;
    case Wskazanie::DowiazanieTwarde:
        wejscie.baza = sciezka(QStringLiteral("bazy/drugie imie.GDB"));
        // Two names for one file; only a check of file identity can match them.
        ASSERT_TRUE(UtworzDowiazanieTwarde(wejscie.kopia, wejscie.baza));
        break;
    }
    dziennik.dodaj(QStringLiteral("wpis poprzedniego zadania"));

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::TenSamPlik);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, TEKST_BAZA_TO_KOPIA);
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    EXPECT_TRUE(uruchamiacz.linie().isEmpty());
    EXPECT_EQ(CzytajPlik(wejscie.kopia), ZAWARTOSC_KOPII);
    // The alias still exists, so the refusal deleted nothing through it.
    EXPECT_TRUE(QFileInfo(wejscie.baza).exists());
    EXPECT_EQ(dziennik.wpisy(), QStringList{QStringLiteral("wpis poprzedniego zadania")});
    EXPECT_TRUE(widok.zdarzenia.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
}

INSTANTIATE_TEST_SUITE_P(Wskazania, TenSamPlikTest,
                         ::testing::Values(Wskazanie::TaSamaSciezka, Wskazanie::ZKropkami,
                                           Wskazanie::Wzgledna, Wskazanie::DowiazanieDoPliku,
                                           Wskazanie::PrzezDowiazanyKatalog, Wskazanie::DowiazanieTwarde));

// A new name in the backup's folder, its name in another folder, an empty path and a path in a
// missing folder are all not the backup.
TEST_F(PrzywracanieTest, ADatabaseNextToTheBackupIsNotTheBackup)
{
    // Same folder, a name that does not exist yet, and the same name in another folder.
    for (const QString& baza : {QFileInfo(wejscie.kopia).absolutePath() + QStringLiteral("/NOWA.GDB"),
                                sciezka(QStringLiteral("bazy/BAZA.GDK"))}) {
        EXPECT_FALSE(Przywracanie::TenSamPlik(wejscie.kopia, baza)) << baza.toStdString();
    }
    EXPECT_FALSE(Przywracanie::TenSamPlik(wejscie.kopia, QString()));
    EXPECT_FALSE(Przywracanie::TenSamPlik(wejscie.kopia, sciezka(QStringLiteral("nie ma/BAZA.GDK"))));
}

// Where the two logs go: the restore log into the latest copy folder, before any archive job of the
// run into the archive folder when it exists, else beside the settings; the last log beside the settings;
// with no folder known at all, both into the current folder, never to the root of the drive.
struct MiejsceLogu
{
    // Also used as the test's name.
    const char* opis;
    bool katalogKopii;   // an archive job of this run has set KatalogKopii
    const char* archiwum; // EArchiwum, relative to the test's folder ("" none)
    bool katalogUstawien; // the tool's settings folder is known
    const char* logPrzywracania; // the expected folders, relative to the test's folder ("": the current folder)
    const char* logOstatni;
};

class MiejsceLoguTest : public PrzywracanieTest, public ::testing::WithParamInterface<MiejsceLogu>
{
};

// Each table row fixes which folders are known and where each of the two logs must be saved.
TEST_P(MiejsceLoguTest, SavesTheRestoreLogInTheCopyFolderOrTheArchiveFolderAndTheLastBesideTheSettings)
{
    const MiejsceLogu& p = GetParam();
    // The saves are recorded, not done.
    QStringList zapisane;
    // Records the paths instead of saving.
    zapiszDziennik = [&](const Dziennik&, const QString& plik) { zapisane << plik; };
    if (!p.katalogKopii)
        stan.KatalogKopii.clear();
    // An empty archiwum in the row leaves wejscie.archiwum as SetUp left it.
    if (*p.archiwum)
        wejscie.archiwum = sciezka(QString::fromUtf8(p.archiwum));
    // Always made, so the "nie ma" row is the one case where the archive folder is missing.
    QDir().mkpath(sciezka(QStringLiteral("Zapasnik_Archiwum")));
    if (p.katalogUstawien)
        katalogUstawien = sciezka(QStringLiteral("ustawienia"));

    przywracanie().PrzywrocKopie(wejscie);

    // Maps a row's folder to the expected path: "<KatalogKopii>" uses the fixture's copy folder,
    // any other non-empty name a folder in the temporary tree, and an empty one the bare file
    // name, i.e. the current folder.
    auto w = [this](const char* katalog, const QString& plik) {
        if (QByteArrayView(katalog) == "<KatalogKopii>")
            return stan.KatalogKopii + SEP() + plik;
        return *katalog ? sciezka(QString::fromUtf8(katalog)) + SEP() + plik : plik;
    };
    // The restore log is saved first and the last log second.
    EXPECT_EQ(zapisane, (QStringList{w(p.logPrzywracania, QStringLiteral("log_przywracania.txt")),
                                     w(p.logOstatni, QStringLiteral("log_ostatni.txt"))}));
}

// E.g. "przed_zadaniem_bez_folderu_archiwum": no copy folder is set and the archive folder is
// missing, so both logs go beside the settings.
INSTANTIATE_TEST_SUITE_P(
    Tabela, MiejsceLoguTest,
    ::testing::Values(
        MiejsceLogu{"po_zadaniu", true, "Zapasnik_Archiwum", true, "<KatalogKopii>", "ustawienia"},
        MiejsceLogu{"przed_zadaniem", false, "Zapasnik_Archiwum", true, "Zapasnik_Archiwum", "ustawienia"},
        MiejsceLogu{"przed_zadaniem_bez_folderu_archiwum", false, "nie ma", true, "ustawienia", "ustawienia"},
        MiejsceLogu{"bez_zadnego_folderu", false, "", false, "", ""}),
    [](const ::testing::TestParamInfo<MiejsceLogu>& i) { return std::string(i.param.opis); });

// Saved for real by an ordinary user, who may not write at the root: with no archive job in the run
// the restore log lands in the archive folder, the last log beside the settings, none in the folder the
// tool was started from, and no error is reported.
TEST_F(PrzywracanieTest, BeforeAnyArchiveJobAnOrdinaryUserGetsBothLogsWithoutAnError)
{
    // The body runs inside JakoZwyklyUzytkownik, given the test's folder.
    JakoZwyklyUzytkownik(sciezka(QString()), [this] {
        // Folders for the archive, the settings, the folder the run starts from, and the user's
        // databases.
        for (const char* k : {"Zapasnik_Archiwum", "ustawienia", "start", "bazy uzytkownika"})
            ASSERT_TRUE(QDir().mkpath(sciezka(QString::fromUtf8(k))));
        ASSERT_TRUE(QDir::setCurrent(sciezka(QStringLiteral("start"))));
        // No archive job in this run, so the restore log must fall back to the archive folder.
        stan.KatalogKopii.clear();
        wejscie.archiwum = sciezka(QStringLiteral("Zapasnik_Archiwum"));
        wejscie.baza = sciezka(QStringLiteral("bazy uzytkownika/NOWA.GDB"));
        katalogUstawien = sciezka(QStringLiteral("ustawienia"));

        const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

        EXPECT_TRUE(wynik.udane());
        // No save error at all; on failure the errors are printed one per line.
        EXPECT_TRUE(wynik.bledyZapisu.isEmpty()) << wynik.bledyZapisu.join(QLatin1Char('\n')).toStdString();
        // The expected bytes of both files, as TekstIni produces them from the log text.
        const QByteArray log = TekstIni(dziennik.tekst());
        EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("Zapasnik_Archiwum/log_przywracania.txt"))), log);
        EXPECT_EQ(CzytajPlik(sciezka(QStringLiteral("ustawienia/log_ostatni.txt"))), log);
        // The start folder holds no file, hidden ones included, so neither log was written there.
        EXPECT_EQ(QDir(sciezka(QStringLiteral("start"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    });
}

// An archive job that sets KatalogKopii while gbak runs moves the restore log into its folder, so
// the folder is read after gbak returns.
TEST_F(PrzywracanieTest, AnArchiveJobDuringTheWaitMovesTheRestoreLogToItsFolder)
{
    const QString katalogZadania = sciezka(QStringLiteral("kopie/2024.03.05_07.31.00/FK"));
    QDir().mkpath(katalogZadania);
    // The default hook is kept and called first so the database is still made.
    auto gbak = uruchamiacz.przyUruchomieniu;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& linia) {
        gbak(linia);
        stan.KatalogKopii = katalogZadania;
    };

    przywracanie().PrzywrocKopie(wejscie);

    EXPECT_TRUE(QFileInfo::exists(katalogZadania + QStringLiteral("/log_przywracania.txt")));
}

// A missing KatalogKopii makes the restore log's save fail. aPrzywrocBazeExecute still saves the
// last log and finishes the view, then throws a BladZapasnika that names the failed file.
TEST_F(PrzywracanieTest, AFailedSaveStillSavesTheOtherLogFinishesTheWindowAndThrows)
{
    stan.KatalogKopii = sciezka(QStringLiteral("nie ma takiego katalogu"));

    try {
        przywracanie().aPrzywrocBazeExecute(wejscie);
        // Reached only when nothing was thrown.
        FAIL() << "no error reported";
    } catch (const BladZapasnika& blad) {
        EXPECT_TRUE(blad.tekst().contains(QStringLiteral("log_przywracania.txt")));
    }

    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("log_ostatni.txt")));
    EXPECT_EQ(widok.zdarzenia.mid(2),
              (QStringList{QStringLiteral("ukryj"), QStringLiteral("logi"), QStringLiteral("dostepne")}));
}

// When both saves fail, PrzywrocKopie collects both texts in save order in bledyZapisu, still
// counts the restore as successful, and still ends the view.
TEST_F(PrzywracanieTest, BothFailedSavesAreReported)
{
    zapiszDziennik = [](const Dziennik&, const QString& plik) {
        throw BladZapasnika(QStringLiteral("nie zapisano ") + plik);
    };

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    EXPECT_EQ(wynik.bledyZapisu, (QStringList{QStringLiteral("nie zapisano ") + stan.KatalogKopii + SEP() +
                                                  QStringLiteral("log_przywracania.txt"),
                                              QStringLiteral("nie zapisano log_ostatni.txt")}));
    EXPECT_TRUE(wynik.udane()); // the database itself was made
    EXPECT_EQ(widok.zdarzenia.last(), QStringLiteral("dostepne"));
}

// Changing wejscie while gbak runs does not redirect the running restore. The log's ninth entry
// names the first database, and the second file keeps its bytes.
TEST_F(PrzywracanieTest, InputsEditedDuringTheWaitDoNotReachTheRunningRestore)
{
    const QString pierwszaBaza = wejscie.baza;
    const QString drugaBaza = sciezka(QStringLiteral("bazy/DRUGA.GDB"));
    ZapiszPlik(drugaBaza, "druga");
    auto gbak = uruchamiacz.przyUruchomieniu;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& linia) {
        gbak(linia);
        // The user edits the database field while gbak works.
        wejscie.baza = drugaBaza;
    };

    const WynikPrzywracania wynik = przywracanie().PrzywrocKopie(wejscie);

    // Only one launch.
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    EXPECT_EQ(CzytajPlik(drugaBaza), "druga");
    ASSERT_EQ(dziennik.wpisy().size(), 15);
    EXPECT_EQ(dziennik.wpisy()[8], QStringLiteral("Tworzę bazę danych: ") + pierwszaBaza);
    EXPECT_TRUE(wynik.udane());
}

// KatalogStartowyDialogu returns its argument only for an existing folder. A missing folder, a
// file path, or an empty string all give an empty result.
TEST_F(PrzywracanieTest, BrowseDialogsStartInAnExistingArchiveFolderOnly)
{
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(stan.KatalogKopii), stan.KatalogKopii);
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(sciezka(QStringLiteral("nie ma"))), QString());
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(wejscie.kopia), QString());
    EXPECT_EQ(Przywracanie::KatalogStartowyDialogu(QString()), QString());
}

} // namespace
} // namespace zapasnik::testy

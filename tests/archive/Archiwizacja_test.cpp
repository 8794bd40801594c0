// The archive job on doubles: the log's lines, the gbak command line, the copy folders and the
// failure paths, with a fixed clock; and on the real runner with a stand-in gbak: the wait for a gbak
// that works, the end of one that stalls, what reaches gbak and what reaches the log.
#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "doubles/PisarzZipTestowy.h"
#include "doubles/PrzerwanieTestowe.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZapisHistoriiTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/ArchiwumZip.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/SrodowiskoZadania.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"
#include "support/ZastepczyGbak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The separator line used in both the header and the closing of each section.
const QString GWIAZDKI = QStringLiteral("***************************************");

// Fixture running the job on doubles with a fixed clock. The base supplies katalog, wejscie,
// lista, dziennik, zip, zegar, kroki, widok, komunikaty, stan and zaleznosci. Members are built
// after the base and in declaration order, so archiwizacja, declared last, gets a constructed
// runner.
class ArchiwizacjaTest : public ::testing::Test, protected SrodowiskoZadania
{
protected:
    // katalogNarzedzia() reads katalog from the base, which is already constructed when this
    // initialiser runs.
    ArchiwizacjaTest() : archiwizacja(zaleznosci(uruchamiacz, zip, katalogNarzedzia()))
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        // By default every gbak run prints one line and writes "kopia bazy" to its output, so the
        // default run succeeds.
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: wynik");
        uruchamiacz.trescPliku = QByteArray("kopia bazy");
    }

    // A job with a stop request of its own.
    Archiwizacja zadanie(std::function<bool()> przerwano)
    {
        przerwanie = PrzerwanieTestowe(std::move(przerwano));
        return Archiwizacja(
            zaleznosci(uruchamiacz, zip, katalogNarzedzia(), LIMIT_BEZCZYNNOSCI_GBAK, przerwanie));
    }

    QString katalogNarzedzia() const { return katalog.path() + QStringLiteral("/narzedzie"); }

    // Writes a konfig.ini for server "srv" and folder "/dane", which exist nowhere: only the
    // runner double sees them. The file is added to lista under its display name.
    QString dodajProgram(const QString& folder, const QString& nazwa,
                         const QString& baza = QStringLiteral("lipa.fdb"))
    {
        const QString plik = UtworzKonfigProgramu(katalog.path() + QLatin1Char('/') + folder, nazwa,
                                                  QStringLiteral("srv"), QStringLiteral("/dane"), baza);
        lista.dodaj(NazwaWyswietlana(plik), plik);
        return plik;
    }

    // The expected copy folder for a program code under the fixed clock's stamp.
    QString katalogKopii(const QString& kod) const
    {
        // The tool joins the folders with the system's separator.
        return wejscie.archiwum + SEP() + QStringLiteral("2024.03.05_07.30.00") + SEP() + kod;
    }

    // Records each request and plays back the configured output, exit code and file content.
    UruchamiaczTestowy uruchamiacz;
    PrzerwanieTestowe przerwanie;
    Archiwizacja archiwizacja;
};

// A section's four opening lines for the fixed clock's start.
QStringList Naglowek()
{
    return {QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******"),
            QStringLiteral("Data rozpoczęcia: 05.03.2024"), QStringLiteral("Godzina rozpoczęcia: 07:30:00"),
            GWIAZDKI};
}

// A section's closing: an empty line, the separator, end date and time, and the closing line.
QStringList Zakonczenie()
{
    return {QString(), GWIAZDKI, QStringLiteral("Data zakończenia: 05.03.2024"),
            QStringLiteral("Godzina zakończenia: 07:30:00"),
            QStringLiteral("******* Zakończono zadanie archiwizacji danych *******")};
}

} // namespace

// Each part is padded to two digits and the year is written in full. For example, 23:59:09 gives
// "23.59.09".
TEST(StempelZadania, DwucyfroweCzesciIRokWCalosci)
{
    EXPECT_EQ(Archiwizacja::StempelZadania(QDateTime(QDate(2024, 3, 5), QTime(7, 30, 0))),
              QStringLiteral("2024.03.05_07.30.00"));
    EXPECT_EQ(Archiwizacja::StempelZadania(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 9))),
              QStringLiteral("2031.12.31_23.59.09"));
}

// A database file name and the backup base name expected from it.
struct PrzypadekNazwyKopii
{
    const char* baza;
    const char* oczekiwana;
};

class NazwaKopiiTest : public ::testing::TestWithParam<PrzypadekNazwyKopii>
{
};

// NazwaKopii removes the last four characters. "lipa.fdb" (8) gives "lipa"; four-character names
// such as "a.gd" give an empty string; only an empty name falls back to the code "LI".
// "baza_zółta.fdb" is cut by characters, not UTF-8 bytes.
TEST_P(NazwaKopiiTest, OdcinaOstatnieCztery)
{
    EXPECT_EQ(Archiwizacja::NazwaKopii(QString::fromUtf8(GetParam().baza), QStringLiteral("LI")),
              QString::fromUtf8(GetParam().oczekiwana));
}

INSTANTIATE_TEST_SUITE_P(Przypadki, NazwaKopiiTest,
                         ::testing::Values(PrzypadekNazwyKopii{"lipa.fdb", "lipa"},
                                           PrzypadekNazwyKopii{"BAZA.GDB", "BAZA"},
                                           PrzypadekNazwyKopii{"a.gd", ""}, PrzypadekNazwyKopii{"x.fd", ""},
                                           PrzypadekNazwyKopii{"abcd", ""},
                                           PrzypadekNazwyKopii{"baza_zółta.fdb", "baza_zółta"},
                                           PrzypadekNazwyKopii{"", "LI"}));

// One program with every step on: the whole log, the log file, both ZIP requests and the view
// state.
TEST_F(ArchiwizacjaTest, JedenProgramDajeWszystkieLinieDziennika)
{
    const QString plik = dodajProgram(QStringLiteral("lipa"), QStringLiteral("Lipa 2024"));
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);

    const QString kk = katalogKopii(QStringLiteral("LI"));
    const QString dt = QStringLiteral("05.03.2024 07:30:00");
    // Order: header, empty line, database line, gbak's output, file line, then reports and
    // program-files start and end lines separated by empty lines, then the closing.
    QStringList oczekiwane = Naglowek();
    oczekiwane << QString()
               << QStringLiteral("Przetwarzam bazę danych: srv:/dane") + SEP() + QStringLiteral("lipa.fdb")
               << QStringLiteral("gbak: wynik")
               << QStringLiteral("Tworzę plik archiwalny: ") + kk + SEP() + QStringLiteral("lipa.GDK")
               << QString() << QString() << QStringLiteral("Rozpoczęto archiwizację raportów: ") + dt
               << QStringLiteral("Zakończono archiwizację raportów: ") + dt << QString() << QString()
               << QStringLiteral("Rozpoczęto archiwizację plików programu: ") + dt
               << QStringLiteral("Zakończono archiwizację plików programu: ") + dt << QString();
    oczekiwane << Zakonczenie();
    EXPECT_EQ(dziennik.wpisy(), oczekiwane);
    EXPECT_TRUE(wynik.bezBledow);
    // The job reports the copy folder it used through stan.
    EXPECT_EQ(stan.KatalogKopii, kk);
    EXPECT_TRUE(QFileInfo(kk).isDir());

    // The log file holds the same lines, CR LF ended, without a byte-order mark.
    const QByteArray zapisany = CzytajPlik(kk + QStringLiteral("/log_archiwum.txt"));
    // The saved log is the same lines joined by CR LF with a final CR LF, encoded by TekstIni.
    EXPECT_EQ(zapisany, TekstIni(oczekiwane.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    // The ZIP steps: the reports folder, then *.ini, *.exe and the extra folders of an LI program.
    const QString folder = QFileInfo(plik).path() + SEP();
    // The reports archive is requested first, then the program files.
    ASSERT_EQ(zip.zlecenia.size(), 2);
    EXPECT_EQ(zip.zlecenia[0].archiwum, kk + SEP() + QStringLiteral("raporty.zip"));
    EXPECT_EQ(zip.zlecenia[0].specyfikacje,
              QStringList{folder + QStringLiteral("raporty") + SEP() + QStringLiteral("*.*")});
    EXPECT_EQ(zip.zlecenia[1].archiwum, kk + SEP() + QStringLiteral("pliki_programu.zip"));
    // *.ini and *.exe of the program folder, then the three extra folders of an LI program, each
    // as "*.*".
    EXPECT_EQ(zip.zlecenia[1].specyfikacje,
              (QStringList{folder + QStringLiteral("*.ini"), folder + QStringLiteral("*.exe"),
                           folder + QStringLiteral("Platnik") + SEP() + QStringLiteral("*.*"),
                           folder + QStringLiteral("Slowniki_SIO") + SEP() + QStringLiteral("*.*"),
                           folder + QStringLiteral("XML") + SEP() + QStringLiteral("*.*")}));
    // The base folder is the program folder with a trailing separator.
    EXPECT_EQ(zip.zlecenia[1].katalogBazowy, folder);

    // One progress line per program. Afterwards the window is hidden and the command is enabled
    // again.
    EXPECT_EQ(widok.postepy, QStringList{QStringLiteral("Trwa archiwizacja programu Lipa ...")});
    EXPECT_FALSE(widok.widoczny);
    EXPECT_TRUE(widok.dostepne);
}

TEST_F(ArchiwizacjaTest, GbakDostajeArgumentyWCalosciAHasloWSrodowisku)
{
    // A folder name with a Polish letter checks that it reaches gbak's arguments unchanged.
    dodajProgram(QStringLiteral("dąb"), QStringLiteral("DA"), QStringLiteral("dab.fdb"));
    // A password with a space and quotes, which must never appear in the command line.
    wejscie.haslo = QStringLiteral("tajne \"hasło\"");
    archiwizacja.WykonajArchiwizacje(wejscie, lista);
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    const ZlecenieUruchomienia& z = uruchamiacz.zlecenia[0];
    // gbak is looked for in the tool folder's gbak subfolder, under the platform's executable
    // name.
    EXPECT_EQ(QDir::fromNativeSeparators(z.program),
              QDir(katalogNarzedzia())
                  .filePath(QStringLiteral("gbak/") + NazwaPlikuWykonywalnego(QStringLiteral("gbak"))));
    // gbak writes under a temporary name; the backup takes its own only once it is whole.
    EXPECT_EQ(z.argumenty,
              (QStringList{QStringLiteral("-b"), QStringLiteral("-V"), QStringLiteral("srv:/dane/dab.fdb"),
                           katalogKopii(QStringLiteral("DA")) + QStringLiteral("/dab.GDK.tmp")}));
    // After a good run the file holds the runner's content under its final name.
    EXPECT_EQ(CzytajPlik(katalogKopii(QStringLiteral("DA")) + QStringLiteral("/dab.GDK")), "kopia bazy");
    EXPECT_FALSE(QFileInfo::exists(katalogKopii(QStringLiteral("DA")) + QStringLiteral("/dab.GDK.tmp")));
    // No argument carries any part of the password.
    for (const QString& a : z.argumenty)
        EXPECT_FALSE(a.contains(QStringLiteral("tajne")));
    // The password and the user reach gbak only through ISC_USER and ISC_PASSWORD.
    EXPECT_TRUE(z.srodowisko.contains(qMakePair(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"))));
    EXPECT_TRUE(z.srodowisko.contains(qMakePair(QStringLiteral("ISC_PASSWORD"), wejscie.haslo)));
}

// wejscie.haslo is left empty, so the default password must be used both in the parameter step and
// in gbak's environment.
TEST_F(ArchiwizacjaTest, PusteHasloToHasloDomyslneWLiniiIParametrach)
{
    dodajProgram(QStringLiteral("buk"), QStringLiteral("BU"));
    QString uzytkownik, haslo;
    // Captures what the command hands to the parameter-setting step.
    kroki.ustawUstawianieParametrow([&](const QString& u, const QString& h) {
        uzytkownik = u;
        haslo = h;
    });
    // aArchiwizujExecute is the command path: parameters, connection check, settings save, then
    // the job.
    archiwizacja.aArchiwizujExecute(wejscie, lista);
    EXPECT_EQ(uzytkownik, QStringLiteral("SYSDBA"));
    EXPECT_EQ(haslo, QStringLiteral("budzikowy"));
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    EXPECT_TRUE(uruchamiacz.zlecenia[0].srodowisko.contains(
        qMakePair(QStringLiteral("ISC_PASSWORD"), QStringLiteral("budzikowy"))));
}

// Two programs with every step off: each gets its own section, and each saved log grows by one
// section.
TEST_F(ArchiwizacjaTest, DwaProgramyMajaWspolnyPoczatekALogiRosna)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"), QStringLiteral("klon.fdb"));
    wejscie.raporty = wejscie.pliki = wejscie.baza = false;
    zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    // Advances the clock 60 s on each gbak run; with the database step off, gbak is never run.
    uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) { zegar.przesun(60'000); };
    archiwizacja.WykonajArchiwizacje(wejscie, lista);

    // With every step off, a section is the header, an empty line and the closing lines.
    const QStringList sekcja = Naglowek() + Zakonczenie();
    // Both sections are identical because nothing moved the clock.
    EXPECT_EQ(dziennik.wpisy(), sekcja + sekcja);
    EXPECT_EQ(CzytajPlik(katalogKopii(QStringLiteral("LI")) + QStringLiteral("/log_archiwum.txt")),
              TekstIni(sekcja.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // KL, processed second, saves both sections.
    EXPECT_EQ(CzytajPlik(katalogKopii(QStringLiteral("KL")) + QStringLiteral("/log_archiwum.txt")),
              TekstIni((sekcja + sekcja).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // With every step off, the copy folder holds only the log.
    EXPECT_EQ(QDir(katalogKopii(QStringLiteral("LI"))).entryList(QDir::Files),
              QStringList{QStringLiteral("log_archiwum.txt")});
}

// Each gbak run moves the clock 65 s. The start is 07:30:00; Lipa ends at 07:31:05 and Olcha at
// 07:32:10, yet both sections print the job's start time.
TEST_F(ArchiwizacjaTest, KazdaSekcjaNosiCzasStartuZadania)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("olcha"), QStringLiteral("OL"));
    wejscie.raporty = wejscie.pliki = false;
    uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) { zegar.przesun(65'000); };
    archiwizacja.WykonajArchiwizacje(wejscie, lista);
    // The second section still shows 07:30:00 although the clock reads 07:31:05 when it starts.
    EXPECT_EQ(dziennik.wpisy().count(QStringLiteral("Godzina rozpoczęcia: 07:30:00")), 2);
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Godzina zakończenia: 07:31:05")));
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Godzina zakończenia: 07:32:10")));
    // Both programs write under the one stamp folder of the job.
    EXPECT_TRUE(QFileInfo(katalogKopii(QStringLiteral("OL"))).isDir());
}

TEST_F(ArchiwizacjaTest, BrakGbakDajePustaLinieINazwePliku)
{
    dodajProgram(QStringLiteral("cis"), QStringLiteral("CI"), QStringLiteral("cis.fdb"));
    wejscie.raporty = wejscie.pliki = false;
    // No output and exit code -1 model a gbak that never ran.
    uruchamiacz.wyjscieDziecka.clear();
    uruchamiacz.kodWyjscia = -1;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
    const QStringList w = dziennik.wpisy();
    const qsizetype i =
        w.indexOf(QStringLiteral("Przetwarzam bazę danych: srv:/dane") + SEP() + QStringLiteral("cis.fdb"));
    ASSERT_GE(i, 0);
    // gbak's output line is still written, empty, before the file line.
    EXPECT_EQ(w.at(i + 1), QString());
    EXPECT_EQ(w.at(i + 2), QStringLiteral("Tworzę plik archiwalny: ") + katalogKopii(QStringLiteral("CI")) +
                               SEP() + QStringLiteral("cis.GDK"));
    EXPECT_FALSE(wynik.bezBledow);
}

TEST_F(ArchiwizacjaTest, BladUruchamianiaToLiniaOBledzieIDalszeKroki)
{
    dodajProgram(QStringLiteral("mo"), QStringLiteral("MO"), QStringLiteral("mo.fdb"));
    // A throw from the runner models a failure to start or talk to gbak.
    uruchamiacz.przyUruchomieniu = [](const ZlecenieUruchomienia&) { throw std::runtime_error("pipe"); };
    archiwizacja.WykonajArchiwizacje(wejscie, lista);
    const QStringList w = dziennik.wpisy();
    // The error line comes before the file line, and both ZIP steps still run.
    const qsizetype i = w.indexOf(QStringLiteral("Wystąpił błąd podczas przetwarzania bazy"));
    ASSERT_GE(i, 0);
    EXPECT_TRUE(w.at(i + 1).startsWith(QStringLiteral("Tworzę plik archiwalny: ")));
    EXPECT_EQ(zip.zlecenia.size(), 2);
}

TEST_F(ArchiwizacjaTest, BladZipDajeLinieBleduZDataICzasem)
{
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = false;
    // The ZIP writer throws for every request, so both steps fail.
    zip.rzucBlad = true;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
    // Each failed step logs its own error line with the date and time.
    EXPECT_TRUE(dziennik.wpisy().contains(
        QStringLiteral("W trakcie archiwizacji raportów wystąpił błąd: 05.03.2024 07:30:00")));
    EXPECT_TRUE(dziennik.wpisy().contains(
        QStringLiteral("W trakcie archiwizacji plików programu wystąpił błąd: 05.03.2024 07:30:00")));
    EXPECT_FALSE(wynik.bezBledow);
}

TEST_F(ArchiwizacjaTest, DataICzasOPolnocyBezCzasu)
{
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = wejscie.pliki = false;
    // At exactly midnight the log shows the date alone.
    zegar.ustaw(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    archiwizacja.WykonajArchiwizacje(wejscie, lista);
    // Only reports are on, so this line is the reports start.
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Rozpoczęto archiwizację raportów: 06.03.2024")));
}

TEST_F(ArchiwizacjaTest, NieznanyRodzajDajeFolderZakonczonySeparatorem)
{
    // No name, so the kind is unknown and no code folder exists.
    const QString plik =
        UtworzKonfigProgramu(katalog.path() + QStringLiteral("/obcy"), QString(), QStringLiteral("srv"),
                             QStringLiteral("/d"), QStringLiteral("x.fdb"));
    lista.dodaj(QString(), plik);
    wejscie.raporty = wejscie.pliki = false;
    archiwizacja.WykonajArchiwizacje(wejscie, lista);
    // The copy folder is the stamp folder itself, ending in a separator.
    EXPECT_EQ(stan.KatalogKopii, wejscie.archiwum + SEP() + QStringLiteral("2024.03.05_07.30.00") + SEP());
    // The separator already ends the path, so the log name is appended directly.
    EXPECT_TRUE(QFileInfo(stan.KatalogKopii + QStringLiteral("log_archiwum.txt")).isFile());
}

TEST_F(ArchiwizacjaTest, NiezapisywalnyKatalogKopiiKazdyProgramZawodziIOddajePolecenie)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"));
    // A file where the archive folder should be: no copy folder can be made, the log cannot be saved.
    ZapiszPlik(wejscie.archiwum, "plik");
    WynikArchiwizacji wynik;
    // The failure must come back in the result, not as an exception.
    EXPECT_NO_THROW(wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista));
    // Every program is tried, and fails without gbak being asked to write there.
    EXPECT_FALSE(wynik.bezBledow);
    // Each program adds one error naming its native copy path followed by ": " and the reason.
    for (const char* kod : {"LI", "KL"}) {
        const QString linia = QStringLiteral("Nie można utworzyć katalogu kopii ") +
                              QDir::toNativeSeparators(katalogKopii(QString::fromLatin1(kod))) +
                              QStringLiteral(": ");
        EXPECT_EQ(wynik.bledy.filter(linia).size(), 1) << kod << "\n"
                                                       << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    }
    // gbak is never started when its output folder cannot be made.
    EXPECT_EQ(uruchamiacz.linie().size(), 0);
    // The command is enabled again and the window hidden even though every program failed.
    EXPECT_TRUE(widok.dostepne);
    EXPECT_FALSE(widok.widoczny);
}

// An empty list is refused after the connection check and before the settings are saved.
TEST_F(ArchiwizacjaTest, PolecenieZPustaListaOdmawiaBezZapisu)
{
    bool sprawdzono = false, zapisano = false;
    kroki.ustawSprawdzaniePolaczen([&] { sprawdzono = true; });
    kroki.ustawZapisUstawien([&] { zapisano = true; });
    // Nothing is added to lista.
    const WynikArchiwizacji wynik = archiwizacja.aArchiwizujExecute(wejscie, lista);
    // The result says the job did not start.
    EXPECT_FALSE(wynik.uruchomiono);
    EXPECT_TRUE(sprawdzono);
    EXPECT_FALSE(zapisano);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, QStringLiteral("Lista programów do archiwizacji jest pusta."));
    // An information box titled with the tool's name.
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Informacja);
    EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
}

// The command runs parameters, connection check, settings save and gbak in that order.
TEST_F(ArchiwizacjaTest, PolecenieSprawdzaZapisujeIArchiwizujeWTejKolejnosci)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    QStringList kolejnosc;
    kroki.ustawUstawianieParametrow(
        [&](const QString&, const QString&) { kolejnosc << QStringLiteral("parametry"); });
    kroki.ustawSprawdzaniePolaczen([&] { kolejnosc << QStringLiteral("sprawdz"); });
    kroki.ustawZapisUstawien([&] { kolejnosc << QStringLiteral("zapisz"); });
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) { kolejnosc << QStringLiteral("gbak"); };
    archiwizacja.aArchiwizujExecute(wejscie, lista);
    EXPECT_EQ(kolejnosc, (QStringList{QStringLiteral("parametry"), QStringLiteral("sprawdz"),
                                      QStringLiteral("zapisz"), QStringLiteral("gbak")}));
}

// A failed settings save does not stop the backup: gbak still runs once, and the error is shown as
// a message.
TEST_F(ArchiwizacjaTest, NieudanyZapisUstawienNieKosztujeKopii)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    kroki.ustawZapisUstawien([] { throw BladZapasnika(QStringLiteral("Unable to write to /x/konfig.ini")); });
    const WynikArchiwizacji wynik = archiwizacja.aArchiwizujExecute(wejscie, lista);
    EXPECT_TRUE(wynik.uruchomiono);
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    EXPECT_EQ(komunikaty.teksty(), QStringList{QStringLiteral("Unable to write to /x/konfig.ini")});
}

// The command is disabled while gbak runs and enabled again afterwards.
TEST_F(ArchiwizacjaTest, PolecenieJestWylaczonePodczasZadania)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    bool dostepneWTrakcie = true;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) { dostepneWTrakcie = widok.dostepne; };
    archiwizacja.WykonajArchiwizacje(wejscie, lista);
    EXPECT_FALSE(dostepneWTrakcie);
    EXPECT_TRUE(widok.dostepne);
}

// The second entry is removed during the first gbak run. The job must end after one run without
// touching the removed entry.
TEST_F(ArchiwizacjaTest, UsunietyWpisListyWTrakcieKonczyZadanieBezBledu)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"));
    // Removes the entry only once, while the list still has two entries.
    uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) {
        if (lista.liczba() == 2)
            lista.usun(1);
    };
    EXPECT_NO_THROW(archiwizacja.WykonajArchiwizacje(wejscie, lista));
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
}

// ---- The backup file: a temporary name until gbak has ended well and written something

namespace {

// One gbak outcome: exit code, content left in the output file, and the expected failure line.
struct PrzypadekGbak
{
    const char* opis;
    int kodWyjscia;
    // std::nullopt leaves no output file; an empty array leaves an empty file.
    std::optional<QByteArray> trescPliku; // what gbak leaves in its output file; none: no file
    const char* liniaBledu; // the log's failure line after "Tworzę plik archiwalny: "; null: none
};

class KopiaBazyTest : public ArchiwizacjaTest, public ::testing::WithParamInterface<PrzypadekGbak>
{
};

} // namespace

// The temporary name never survives. The backup takes its final name only after exit code 0 and a
// non-empty file.
TEST_P(KopiaBazyTest, KopiaMaSwojaNazweTylkoGdyJestCala)
{
    const PrzypadekGbak& p = GetParam();
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    // Program files are off; reports stay on to show the job goes on after a failure.
    wejscie.pliki = false;
    uruchamiacz.kodWyjscia = p.kodWyjscia;
    uruchamiacz.trescPliku = p.trescPliku;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);

    const QString kk = katalogKopii(QStringLiteral("LI"));
    const QStringList w = dziennik.wpisy();
    const qsizetype i =
        w.indexOf(QStringLiteral("Tworzę plik archiwalny: ") + kk + SEP() + QStringLiteral("lipa.GDK"));
    ASSERT_GE(i, 0);
    EXPECT_FALSE(QFileInfo::exists(kk + QStringLiteral("/lipa.GDK.tmp")));
    // A null line means a good run: the content under the final name and an empty entry after the
    // file line.
    if (!p.liniaBledu) {
        EXPECT_TRUE(wynik.bezBledow);
        EXPECT_EQ(CzytajPlik(kk + QStringLiteral("/lipa.GDK")), *p.trescPliku);
        EXPECT_EQ(w.at(i + 1), QString());
        return;
    }
    EXPECT_FALSE(wynik.bezBledow);
    // No partial or empty file is kept under the final name.
    EXPECT_FALSE(QFileInfo::exists(kk + QStringLiteral("/lipa.GDK")));
    EXPECT_EQ(w.at(i + 1),
              QStringLiteral("Nie utworzono kopii bazy danych: ") + QString::fromUtf8(p.liniaBledu));
    ASSERT_EQ(wynik.bledy.size(), 1);
    // The result's error carries the program's display name.
    EXPECT_TRUE(wynik.bledy[0].startsWith(QStringLiteral("Lipa: Nie utworzono kopii bazy danych")));
    // The other steps go on, and the saved log says what failed.
    EXPECT_TRUE(w.contains(QStringLiteral("Zakończono archiwizację raportów: 05.03.2024 07:30:00")));
    // The failure text reaches the saved log too.
    EXPECT_TRUE(CzytajPlik(kk + QStringLiteral("/log_archiwum.txt")).contains(TekstIni(QString::fromUtf8(p.liniaBledu))));
}

// Five gbak outcomes, from a good run to a stalled one.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, KopiaBazyTest,
    ::testing::Values(
        PrzypadekGbak{"udana", 0, QByteArray("kopia bazy"), nullptr},
        PrzypadekGbak{"bez_pliku", 0, std::nullopt,
                      "gbak zakończył pracę bez błędu, ale nie zapisał pliku kopii."},
        PrzypadekGbak{"pusty_plik", 0, QByteArray(),
                      "gbak zakończył pracę bez błędu, ale nie zapisał pliku kopii."},
        PrzypadekGbak{"blad_gbak", 1, QByteArray("początek kopii"), "gbak zakończył pracę z kodem 1."},
        PrzypadekGbak{"zatrzymany", platforma::KOD_ZATRZYMANY, QByteArray("początek kopii"),
                      "gbak przez 5 min nie wypisał niczego ani nie powiększył pliku kopii, więc został "
                      "zatrzymany."}),
    [](const ::testing::TestParamInfo<PrzypadekGbak>& i) { return std::string(i.param.opis); });

// Temporary leftovers in older stamp folders go before the job, and whole backups stay. Links are
// removed but not followed, and linked folders are not entered.
TEST_F(ArchiwizacjaTest, PozostalosciPrzerwanychKopiiZnikajaLaczaNieSaSledzone)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wejscie.raporty = wejscie.pliki = false;
    // An earlier stamp than the job's, so it counts as a previous job's folder.
    const QString stary = wejscie.archiwum + QStringLiteral("/2024.03.04_07.30.00");
    ZapiszPlik(stary + QStringLiteral("/LI/lipa.GDK.tmp"), "urwana kopia");
    ZapiszPlik(stary + QStringLiteral("/LI/lipa.GDK"), "stara cała kopia");
    // A leftover straight in a stamp folder, outside any code folder, also goes.
    ZapiszPlik(stary + QStringLiteral("/bez_rodzaju.GDK.tmp"), "urwana kopia");
    // A link of that name goes, what it points to stays; a linked folder is not entered.
    const QString cudzy = katalog.path() + QStringLiteral("/cudze/dane.GDK.tmp");
    ZapiszPlik(cudzy, "cudze");
    // A link with a leftover's name: the link is removed and its target is left alone.
    ZAPASNIK_UTWORZ_DOWIAZANIE(cudzy, stary + QStringLiteral("/LI/klon.GDK.tmp"));
    // A code folder that is a link to a folder holding a leftover. It is not entered, so the
    // target's file survives.
    ZAPASNIK_UTWORZ_DOWIAZANIE(katalog.path() + QStringLiteral("/cudze"), stary + QStringLiteral("/KL"));
    // A whole stamp folder that is a link to the same folder, which is not entered either.
    ZAPASNIK_UTWORZ_DOWIAZANIE(katalog.path() + QStringLiteral("/cudze"),
                            wejscie.archiwum + QStringLiteral("/2024.03.03_07.30.00"));
    // Outside the copy folders nothing is touched.
    ZapiszPlik(wejscie.archiwum + QStringLiteral("/inne/LI/moje.GDK.tmp"), "nie kopia zadania");

    archiwizacja.WykonajArchiwizacje(wejscie, lista);

    EXPECT_FALSE(QFileInfo::exists(stary + QStringLiteral("/LI/lipa.GDK.tmp")));
    EXPECT_FALSE(QFileInfo::exists(stary + QStringLiteral("/bez_rodzaju.GDK.tmp")));
    // isSymLink is false either when the link is gone or when a file replaced it; the target check
    // that follows tells which.
    EXPECT_FALSE(QFileInfo(stary + QStringLiteral("/LI/klon.GDK.tmp")).isSymLink());
    EXPECT_EQ(CzytajPlik(cudzy), "cudze");
    EXPECT_EQ(CzytajPlik(stary + QStringLiteral("/LI/lipa.GDK")), "stara cała kopia");
    EXPECT_TRUE(QFileInfo::exists(wejscie.archiwum + QStringLiteral("/inne/LI/moje.GDK.tmp")));
    // Each removed leftover is logged with its native path.
    EXPECT_TRUE(dziennik.wpisy().contains(
        QStringLiteral("Usunięto niedokończoną kopię bazy danych pozostałą po przerwanym zadaniu: ") +
        QDir::toNativeSeparators(stary + QStringLiteral("/LI/lipa.GDK.tmp"))));
}

// ---- Two programs of one kind whose "BAZA" gives the same backup name

namespace {

// The second program's folder and database, and the backup name expected for it.
struct PrzypadekTejSamejNazwy
{
    const char* opis;
    const char* folderDrugiego;
    const char* bazaDrugiego;
    const char* kopiaDrugiego;
};

class TaSamaNazwaKopiiTest : public ArchiwizacjaTest,
                             public ::testing::WithParamInterface<PrzypadekTejSamejNazwy>
{
};

} // namespace

// Two LI programs whose database names give the same backup. Both backups are kept, and each log
// line names its own file.
TEST_P(TaSamaNazwaKopiiTest, KazdaKopiaZostajeISwojaNazwaWDzienniku)
{
    const PrzypadekTejSamejNazwy& p = GetParam();
    dodajProgram(QStringLiteral("Lipa Kadry"), QStringLiteral("LI"), QStringLiteral("lipa.fdb"));
    dodajProgram(QString::fromUtf8(p.folderDrugiego), QStringLiteral("LI"),
                 QString::fromUtf8(p.bazaDrugiego));
    wejscie.raporty = wejscie.pliki = false;
    int numer = 0;
    // Each run writes "kopia N" at its output path, so the content shows which run made which
    // file.
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        ZapiszPlik(z.argumenty.last(), QByteArray("kopia ") + QByteArray::number(++numer));
    };
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();

    const QString kk = katalogKopii(QStringLiteral("LI"));
    const QString drugi = QString::fromUtf8(p.kopiaDrugiego);
    EXPECT_EQ(CzytajPlik(kk + QStringLiteral("/lipa.GDK")), "kopia 1");
    // The first program takes the plain name; the second gets its own.
    EXPECT_EQ(CzytajPlik(kk + QLatin1Char('/') + drugi), "kopia 2");
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Tworzę plik archiwalny: ") + kk + SEP() +
                                          QStringLiteral("lipa.GDK")));
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Tworzę plik archiwalny: ") + kk + SEP() + drugi));
}

// Each case's second name is the base name, "_" and the last part of the second program's folder.
// For example, lipa.fdb in "Lipa Płace" gives "lipa_Lipa Płace.GDK".
INSTANTIATE_TEST_SUITE_P(
    Przypadki, TaSamaNazwaKopiiTest,
    ::testing::Values(PrzypadekTejSamejNazwy{"ta_sama_baza", "Lipa Płace", "lipa.fdb", "lipa_Lipa Płace.GDK"},
                      // Names that differ only in letter case are one file where the tool is at home.
                      PrzypadekTejSamejNazwy{"inna_wielkosc_liter", "Płace", "LIPA.FDB", "LIPA_Płace.GDK"},
                      PrzypadekTejSamejNazwy{"ten_sam_folder", "inne/Lipa Kadry", "lipa.fdb",
                                             "lipa_Lipa Kadry.GDK"}),
    [](const ::testing::TestParamInfo<PrzypadekTejSamejNazwy>& i) { return std::string(i.param.opis); });

// ---- What the ZIP writer could not do is in the log, and the step is not "done"

namespace {

// What the ZIP double returns, and the log lines expected before the step's error line.
struct PrzypadekZip
{
    const char* opis;
    bool zapisano;
    QStringList problemy;
    QStringList linie; // the log's lines between the step's start line and its error line
};

class KlopotyZipTest : public ArchiwizacjaTest, public ::testing::WithParamInterface<PrzypadekZip>
{
};

} // namespace

// Only reports are on, so the ZIP double's result concerns raporty.zip alone.
TEST_P(KlopotyZipTest, KazdyKlopotWDziennikuILiniaBledu)
{
    const PrzypadekZip& p = GetParam();
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = wejscie.pliki = false;
    // The same result is returned for every request.
    zip.wynik.zapisano = p.zapisano;
    zip.wynik.problemy = p.problemy;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);

    const QString dt = QStringLiteral("05.03.2024 07:30:00");
    const QStringList w = dziennik.wpisy();
    const qsizetype i = w.indexOf(QStringLiteral("Rozpoczęto archiwizację raportów: ") + dt);
    ASSERT_GE(i, 0);
    // The writer's problem lines follow the start line in order, and then the error line.
    EXPECT_EQ(w.mid(i + 1, p.linie.size() + 1),
              p.linie + QStringList{QStringLiteral("W trakcie archiwizacji raportów wystąpił błąd: ") + dt});
    // A step with problems is never logged as finished.
    EXPECT_FALSE(w.contains(QStringLiteral("Zakończono archiwizację raportów: ") + dt));
    EXPECT_FALSE(wynik.bezBledow);
    // The writer's own troubles are shown to the user as well.
    EXPECT_EQ(komunikaty.teksty(), QStringList{p.problemy.join(QLatin1Char('\n'))});
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, KlopotyZipTest,
    ::testing::Values(PrzypadekZip{"pominiete_pliki",
                                   true,
                                   {"Pominięto plik, którego nie można odczytać: a",
                                    "Pominięto plik, którego nie można odczytać: b"},
                                   {"Pominięto plik, którego nie można odczytać: a",
                                    "Pominięto plik, którego nie można odczytać: b"}},
                      PrzypadekZip{
                          "pelny_dysk", false, {"Brak miejsca na dysku"}, {"Brak miejsca na dysku"}}),
    [](const ::testing::TestParamInfo<PrzypadekZip>& i) { return std::string(i.param.opis); });

// An archive not written and no problem given: the log names the archive itself.
TEST_F(ArchiwizacjaTest, NiezapisaneArchiwumBezOpisuNazywaPlik)
{
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = wejscie.pliki = false;
    zip.wynik.zapisano = false;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
    const QStringList w = dziennik.wpisy();
    // Native path of the archive with a period after it.
    const qsizetype i = w.indexOf(QStringLiteral("Nie zapisano archiwum ") +
                                  QDir::toNativeSeparators(katalogKopii(QStringLiteral("JE"))) + SEP() +
                                  QStringLiteral("raporty.zip."));
    ASSERT_GE(i, 0);
    // The step's error line follows directly.
    EXPECT_EQ(w.at(i + 1),
              QStringLiteral("W trakcie archiwizacji raportów wystąpił błąd: 05.03.2024 07:30:00"));
    EXPECT_FALSE(wynik.bezBledow);
}

// ---- A listed program whose konfig.ini cannot be read

namespace {

// Parameter true puts a folder where konfig.ini should be; false leaves nothing there.
class NieczytelnaKonfiguracjaTest : public ArchiwizacjaTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(NieczytelnaKonfiguracjaTest, KrokNieudanyAZadanieIdzieDalej)
{
    // A path whose folders do not exist, under a name with a space.
    const QString brakujacy = katalog.path() + QStringLiteral("/dysk sieciowy/Lipa/konfig.ini");
    if (GetParam())
        QDir().mkpath(brakujacy); // a folder where the file should be
    // Added by hand, because dodajProgram would create the file.
    lista.dodaj(QStringLiteral("Lipa"), brakujacy);
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"), QStringLiteral("klon.fdb"));
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);

    // The same skip line for a missing file and for a folder in its place.
    const QString linia =
        QStringLiteral("Pominięto archiwizację programu: nie można odczytać pliku konfiguracyjnego ") +
        QDir::toNativeSeparators(brakujacy) + QStringLiteral(" (brak pliku lub brak dostępu).");
    EXPECT_TRUE(dziennik.wpisy().contains(linia));
    EXPECT_FALSE(wynik.bezBledow);
    ASSERT_EQ(wynik.bledy.size(), 1);
    // The result's error ends with the log line; what comes before it is not checked.
    EXPECT_TRUE(wynik.bledy[0].endsWith(linia));
    // Nothing was tried for it; the next program is archived in full.
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    EXPECT_TRUE(uruchamiacz.zlecenia[0].argumenty.contains(QStringLiteral("srv:/dane/klon.fdb")));
    EXPECT_EQ(zip.zlecenia.size(), 2);
    // Its section is saved in the stamp folder, the next program's log holds both.
    const QString stempel = wejscie.archiwum + QStringLiteral("/2024.03.05_07.30.00/");
    EXPECT_TRUE(CzytajPlik(stempel + QStringLiteral("log_archiwum.txt")).contains(TekstIni(linia)));
    EXPECT_TRUE(CzytajPlik(stempel + QStringLiteral("KL/log_archiwum.txt")).contains(TekstIni(linia)));
}

INSTANTIATE_TEST_SUITE_P(Przypadki, NieczytelnaKonfiguracjaTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "folder_zamiast_pliku" : "brak_pliku");
                         });

// ---- No archive folder: the job does not start

namespace {

// Parameter is the archive folder text, empty or only spaces.
class BezKataloguArchiwumTest : public ArchiwizacjaTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(BezKataloguArchiwumTest, OdmowaZKomunikatemINicNaDysku)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wejscie.archiwum = QString::fromUtf8(GetParam());
    bool zapisano = false;
    kroki.ustawZapisUstawien([&] { zapisano = true; });
    // Both entry points refuse. Each shows one message, which makes two messages in all.
    EXPECT_FALSE(archiwizacja.aArchiwizujExecute(wejscie, lista).uruchomiono);
    EXPECT_FALSE(archiwizacja.WykonajArchiwizacje(wejscie, lista).uruchomiono);
    // The settings are not saved for a job that cannot start.
    EXPECT_FALSE(zapisano);
    EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty());
    EXPECT_TRUE(zip.zlecenia.isEmpty());
    EXPECT_TRUE(dziennik.wpisy().isEmpty());
    // No copy folder was chosen.
    EXPECT_TRUE(stan.KatalogKopii.isEmpty());
    ASSERT_EQ(komunikaty.pokazane.size(), 2);
    for (const PokazanyKomunikat& k : komunikaty.pokazane) {
        EXPECT_EQ(k.tekst, QStringLiteral("Nie wskazano katalogu archiwum. Zadanie archiwizacji nie zostało "
                                          "uruchomione."));
        EXPECT_EQ(k.ikona, IkonaKomunikatu::Blad);
    }
    EXPECT_TRUE(widok.dostepne);
}

// Blanks count as no folder, the same as an empty string.
INSTANTIATE_TEST_SUITE_P(Przypadki, BezKataloguArchiwumTest, ::testing::Values("", "   "));

// ---- Values from a served program's konfig.ini that would leave their folder or add arguments

namespace {

// One konfig.ini value that could leave the database folder, pass an option to gbak, or carry a
// control character.
struct PrzypadekWartosci
{
    const char* opis;
    const char* nazwa;
    const char* serwer;
    const char* katalogBazy;
    const char* baza;
    // Log entries starting with this are counted, and exactly one must match.
    const char* oczekiwane; // the start of the failure line
};

class WartosciKonfiguracjiTest : public ArchiwizacjaTest,
                                 public ::testing::WithParamInterface<PrzypadekWartosci>
{
};

} // namespace

// Each bad value fails the step before gbak runs and leaves nothing outside the stamp folder.
TEST_P(WartosciKonfiguracjiTest, KrokNieudanyINicPozaFolderem)
{
    const PrzypadekWartosci& p = GetParam();
    const QString plik = UtworzKonfigProgramu(katalog.path() + QStringLiteral("/prog"),
                                              QString::fromUtf8(p.nazwa), QString::fromUtf8(p.serwer),
                                              QString::fromUtf8(p.katalogBazy), QString::fromUtf8(p.baza));
    lista.dodaj(QStringLiteral("Program"), plik);
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);

    EXPECT_FALSE(wynik.bezBledow);
    EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty()); // gbak never sees the value
    const QString oczekiwane = QString::fromUtf8(p.oczekiwane);
    qsizetype ile = 0;
    // Counts matching entries; no entry may carry a line break or character 1 taken from the
    // value.
    for (const QString& w : dziennik.wpisy()) {
        ile += w.startsWith(oczekiwane);
        EXPECT_FALSE(w.contains(QLatin1Char('\n')) || w.contains(QLatin1Char('\r')) || w.contains(QChar(1)));
    }
    EXPECT_EQ(ile, 1) << dziennik.wpisy().join(QLatin1Char('\n')).toStdString();
    // Nothing lands outside the job's stamp folder (but the archive folder's lock file).
    EXPECT_EQ(QDir(wejscie.archiwum).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QString::fromLatin1(platforma::NAZWA_PLIKU_BLOKADY),
                           QStringLiteral("2024.03.05_07.30.00")}));
    // Nothing is created next to the archive, so "../../poza.fdb" reached nothing.
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("archiwum"), QStringLiteral("prog")}));
}

// The common start of the failure line; each case appends the konfig key it names.
#define ZAPASNIK_NIE_UTWORZONO "Nie utworzono kopii bazy danych: wartość "
INSTANTIATE_TEST_SUITE_P(
    Przypadki, WartosciKonfiguracjiTest,
    ::testing::Values(
        PrzypadekWartosci{"baza_w_gore", "LI", "srv", "/dane", "../../poza.fdb", ZAPASNIK_NIE_UTWORZONO "BAZA"},
        PrzypadekWartosci{"baza_z_separatorem", "LI", "srv", "/dane", "sub/x.fdb", ZAPASNIK_NIE_UTWORZONO "BAZA"},
        PrzypadekWartosci{"baza_z_ukosnikiem", "LI", "srv", "/dane", "..\\x.fdb", ZAPASNIK_NIE_UTWORZONO "BAZA"},
        PrzypadekWartosci{"baza_z_cudzyslowem", "LI", "srv", "/dane", "x\" -z y.fdb", ZAPASNIK_NIE_UTWORZONO "BAZA"},
        PrzypadekWartosci{"baza_jak_opcja", "LI", "srv", "/dane", "-x.fdb", ZAPASNIK_NIE_UTWORZONO "BAZA"},
        PrzypadekWartosci{"baza_ze_znakiem_sterujacym", "LI", "srv", "/dane",
                          "a\x01"
                          "b.fdb",
                          ZAPASNIK_NIE_UTWORZONO "BAZA"},
        PrzypadekWartosci{"serwer_jak_opcja", "LI", "-se", "/dane", "x.fdb", ZAPASNIK_NIE_UTWORZONO "SERWER"},
        PrzypadekWartosci{"serwer_z_cudzyslowem", "LI", "srv\" -user X", "/dane", "x.fdb",
                          ZAPASNIK_NIE_UTWORZONO "SERWER"},
        PrzypadekWartosci{"katalog_jak_opcja", "LI", "srv", "-dane", "x.fdb", ZAPASNIK_NIE_UTWORZONO "KATALOGBAZY"},
        PrzypadekWartosci{"katalog_z_cudzyslowem", "LI", "srv", "/d\"ane", "x.fdb",
                          ZAPASNIK_NIE_UTWORZONO "KATALOGBAZY"},
        PrzypadekWartosci{"nazwa_w_gore", "..", "srv", "/dane", "x.fdb",
                          "Pominięto archiwizację programu: nazwa programu (NAZWA)"},
        PrzypadekWartosci{"nazwa_z_separatorem", "./", "srv", "/dane", "x.fdb",
                          "Pominięto archiwizację programu: nazwa programu (NAZWA)"}),
    [](const ::testing::TestParamInfo<PrzypadekWartosci>& i) { return std::string(i.param.opis); });
#undef ZAPASNIK_NIE_UTWORZONO

// ---- Output files are never written through a link planted under their names

namespace {

// Parameter is the output name replaced by a link: the final backup, its temporary name, or the
// log.
class PodstawioneLaczeTest : public ArchiwizacjaTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

// A link planted under an output name must be replaced, and the file it points to left unchanged.
TEST_P(PodstawioneLaczeTest, LaczeZastapioneCudzyPlikNietkniety)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wejscie.raporty = wejscie.pliki = false;
    const QString cudzy = katalog.path() + QStringLiteral("/cudzy.txt");
    ZapiszPlik(cudzy, "cudze dane");
    // The link's path inside the job's copy folder.
    const QString lacze =
        katalogKopii(QStringLiteral("LI")) + QLatin1Char('/') + QString::fromUtf8(GetParam());
    // Planted once the job's copy folder is there, before its database step: a stamp folder there before
    // the job is another job's, and the job takes the next second.
    bool podstawiono = false;
    // Called for each new log entry. The database line comes after the copy folder exists and
    // before gbak runs, so the link is planted in between.
    dziennik.obserwuj([&](const QString& wpis) {
        if (wpis.startsWith(QStringLiteral("Przetwarzam bazę danych: ")))
            podstawiono = UtworzDowiazanie(cudzy, lacze);
    });

    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
    // On Windows a link may not be possible, and the test is skipped rather than failed.
    if (!podstawiono && NaWindows())
        GTEST_SKIP() << "symbolic links cannot be made here (Wine's CreateSymbolicLinkW makes none)";
    ASSERT_TRUE(podstawiono);
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    // The other file is untouched through the whole job.
    EXPECT_EQ(CzytajPlik(cudzy), "cudze dane");
    const QString kk = katalogKopii(QStringLiteral("LI"));
    // Both the backup and the log are plain files, not links.
    for (const QString& nazwa : {QStringLiteral("lipa.GDK"), QStringLiteral("log_archiwum.txt")}) {
        EXPECT_FALSE(QFileInfo(kk + QLatin1Char('/') + nazwa).isSymLink()) << nazwa.toStdString();
        EXPECT_TRUE(QFileInfo(kk + QLatin1Char('/') + nazwa).isFile()) << nazwa.toStdString();
    }
    EXPECT_EQ(CzytajPlik(kk + QStringLiteral("/lipa.GDK")), "kopia bazy");
    // The saved log holds the whole log.
    EXPECT_EQ(CzytajPlik(kk + QStringLiteral("/log_archiwum.txt")), TekstIni(dziennik.tekst()));
}

INSTANTIATE_TEST_SUITE_P(Przypadki, PodstawioneLaczeTest,
                         ::testing::Values("lipa.GDK", "lipa.GDK.tmp", "log_archiwum.txt"));

// ---- A job stopped from outside

namespace {

// How a stop reaches the job, and whether the finished backup stays.
struct PrzypadekPrzerwania
{
    const char* opis;
    int kodGbak;         // what the runner says
    bool zadanieZglasza; // the job's own request turns true while gbak runs
    bool kopiaZostaje;   // gbak had finished the backup
};

class PrzerwanieTest : public ArchiwizacjaTest, public ::testing::WithParamInterface<PrzypadekPrzerwania>
{
};

} // namespace

// A stop ends the job after the current program: no ZIP steps and no second program. The log ends
// with the stop line, and no temporary file is left.
TEST_P(PrzerwanieTest, DziennikMowiOPrzerwaniuIResztaNieRobiona)
{
    const PrzypadekPrzerwania& p = GetParam();
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"));
    bool przerwij = false;
    uruchamiacz.kodWyjscia = p.kodGbak;
    // Sets the job's request during gbak's run and checks that the runner sees the same request.
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        przerwij = p.zadanieZglasza;
        // The job's request reaches the runner too.
        EXPECT_EQ(z.przerwanie.get().czyPrzerwano(), p.zadanieZglasza);
    };
    // The request reads przerwij, so it becomes true only inside gbak's run.
    const WynikArchiwizacji wynik = zadanie([&] { return przerwij; }).WykonajArchiwizacje(wejscie, lista);

    EXPECT_TRUE(wynik.uruchomiono);
    EXPECT_TRUE(wynik.przerwano);
    EXPECT_FALSE(wynik.bezBledow);
    EXPECT_TRUE(
        wynik.bledy.contains(QStringLiteral("Zadanie przerwano na żądanie użytkownika lub systemu.")));
    EXPECT_EQ(uruchamiacz.zlecenia.size(), 1); // the second program is not processed
    // The ZIP steps for the stopped program are not run.
    EXPECT_TRUE(zip.zlecenia.isEmpty());
    const QString kk = katalogKopii(QStringLiteral("LI"));
    EXPECT_FALSE(QFileInfo::exists(kk + QStringLiteral("/lipa.GDK.tmp")));
    EXPECT_EQ(QFileInfo::exists(kk + QStringLiteral("/lipa.GDK")), p.kopiaZostaje);
    // The second program's copy folder is never created.
    EXPECT_FALSE(QFileInfo::exists(katalogKopii(QStringLiteral("KL"))));

    const QStringList w = dziennik.wpisy();
    ASSERT_GE(w.size(), 2);
    // The last two entries are an empty line and the stop line.
    EXPECT_EQ(
        w.mid(w.size() - 2),
        (QStringList{QString(), QStringLiteral("Zadanie przerwano na żądanie użytkownika lub systemu.")}));
    // A stopped job has no closing lines.
    EXPECT_FALSE(w.contains(QStringLiteral("******* Zakończono zadanie archiwizacji danych *******")));
    EXPECT_EQ(CzytajPlik(kk + QStringLiteral("/log_archiwum.txt")), TekstIni(dziennik.tekst()));
}

// KOD_PRZERWANY from the runner alone counts as a stop and drops the backup. A request made during
// a good run keeps the backup and stops afterwards.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, PrzerwanieTest,
    ::testing::Values(PrzypadekPrzerwania{"w_trakcie_gbak", platforma::KOD_PRZERWANY, false, false},
                      PrzypadekPrzerwania{"po_kopii_bazy", 0, true, true}),
    [](const ::testing::TestParamInfo<PrzypadekPrzerwania>& i) { return std::string(i.param.opis); });

// A request already true at the start: nothing runs, and the log holds only the stop lines.
TEST_F(ArchiwizacjaTest, PrzerwanieOdRazuNieRobiNiczego)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    const WynikArchiwizacji wynik = zadanie([] { return true; }).WykonajArchiwizacje(wejscie, lista);
    EXPECT_TRUE(wynik.przerwano);
    EXPECT_FALSE(wynik.bezBledow);
    EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty());
    EXPECT_EQ(
        dziennik.wpisy(),
        (QStringList{QString(), QStringLiteral("Zadanie przerwano na żądanie użytkownika lub systemu.")}));
    EXPECT_TRUE(widok.dostepne);
}

// ---- The real runner with a stand-in gbak

namespace {

// Fixture using the system runner with a gbak script, so timing, process end, arguments and
// environment are real.
class ZastepczyGbakTest : public ::testing::Test, protected SrodowiskoZadania
{
protected:
    void SetUp() override
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        // Only the database step runs.
        wejscie.usuwacKopie = wejscie.raporty = wejscie.pliki = false;
        wejscie.haslo = QStringLiteral("budzikowy");
        const QString plik =
            UtworzKonfigProgramu(katalog.path() + QStringLiteral("/lipa"), QStringLiteral("LI"),
                                 QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("lipa.fdb"));
        // One program, LI, with the stamp folder from the fixed clock.
        lista.dodaj(QStringLiteral("Lipa"), plik);
    }

    // The script gets the folder for its notes in $NOTATKI.
    void gbak(const QByteArray& skrypt)
    {
        UtworzZastepczyGbak(narzedzie(),
                            "NOTATKI='" + SciezkaLinuksa(katalog.path()).toUtf8() + "'\n" + skrypt);
    }

    // The limit is the gbak stall limit. An empty function is passed on as the stop request when
    // the caller gives none.
    WynikArchiwizacji wykonaj(std::chrono::milliseconds limit, std::function<bool()> przerwano = {})
    {
        // Lives until the function returns, which covers the whole job run in the next statement.
        const PrzerwanieTestowe przerwanie(std::move(przerwano));
        return Archiwizacja(zaleznosci(uruchamiacz, zip, narzedzie(), limit, przerwanie))
            .WykonajArchiwizacje(wejscie, lista);
    }

    QString narzedzie() const { return katalog.path() + QStringLiteral("/narzedzie"); }
    // Path of a note file the script writes.
    QString notatka(const char* nazwa) const
    {
        return katalog.path() + QLatin1Char('/') + QLatin1String(nazwa);
    }
    // Final backup path under the fixed stamp and LI.
    QString kopia() const { return wejscie.archiwum + QStringLiteral("/2024.03.05_07.30.00/LI/lipa.GDK"); }

    SystemowyUruchamiacz uruchamiacz;
};

// A gbak script, whether to request a stop, and the expected failure line.
struct PrzypadekCzekania
{
    const char* opis;
    const char* skrypt;
    bool przerwij;          // the job is asked to stop once the backup file has grown
    const char* liniaBledu; // null: the backup is made
};

class CzekanieNaGbakTest : public ZastepczyGbakTest, public ::testing::WithParamInterface<PrzypadekCzekania>
{
};

} // namespace

// Working runs finish, silent or stopped runs end, and no gbak process survives the job.
TEST_P(CzekanieNaGbakTest, PracujacyKonczySieZatrzymanyNieZostaje)
{
    const PrzypadekCzekania& p = GetParam();
    // The script records its own pid before doing anything else.
    gbak(QByteArray("echo $$ > \"$NOTATKI/pid\"\n") + p.skrypt);
    const QString tymczasowa = kopia() + QStringLiteral(".tmp");
    // The stall limit is shorter than the whole run of a working gbak.
    const WynikArchiwizacji wynik =
        wykonaj(std::chrono::seconds(2), [&] { return p.przerwij && QFileInfo(tymczasowa).size() > 0; });

    EXPECT_FALSE(QFileInfo::exists(tymczasowa));
    // A missing or empty note gives 0, which the next assertion catches.
    const qint64 pid = CzytajPlik(notatka("pid")).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // The process with that pid must be gone when the job returns.
    EXPECT_FALSE(ProcesDziala(pid)); // an ended gbak is not left behind
    if (!p.liniaBledu) {
        EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
        // 30 bytes, one from each loop pass.
        EXPECT_EQ(CzytajPlik(kopia()), QByteArray(30, 'x'));
        return;
    }
    EXPECT_FALSE(wynik.bezBledow);
    EXPECT_FALSE(QFileInfo::exists(kopia()));
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Nie utworzono kopii bazy danych: ") +
                                          QString::fromUtf8(p.liniaBledu)))
        << dziennik.wpisy().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CzytajPlik(stan.KatalogKopii + QStringLiteral("/log_archiwum.txt")),
              TekstIni(dziennik.tekst()));
    // Only a requested stop marks the result as stopped.
    EXPECT_EQ(wynik.przerwano, p.przerwij);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, CzekanieNaGbakTest,
    ::testing::Values(
        // Silent on its output, but its file grows all the time: it runs longer than the limit.
        PrzypadekCzekania{
            "plik_rosnie",
            "i=0\nwhile [ $i -lt 30 ]; do printf x >> \"$CEL\"; sleep 0.1; i=$((i+1)); done\nexit 0", false,
            nullptr},
        PrzypadekCzekania{"milczy", "exec sleep 120", false,
                          "gbak przez 2 s nie wypisał niczego ani nie powiększył pliku kopii, więc został "
                          "zatrzymany."},
        PrzypadekCzekania{"przerwany", "printf x > \"$CEL\"\nexec sleep 120", true,
                          "gbak zatrzymano, bo zadanie przerwano."}),
    [](const ::testing::TestParamInfo<PrzypadekCzekania>& i) { return std::string(i.param.opis); });

TEST_F(ZastepczyGbakTest, HasloWCaloscWSrodowiskuNigdyWArgumentach)
{
    // Quotes, an apostrophe, a double space and "-b" must all arrive unchanged in the environment.
    wejscie.haslo = QStringLiteral("tajne \"hasło\" z 'apostrofem'  i -b");
    // The script saves the password, the user and each argument on its own line, then writes a
    // backup.
    gbak("printf '%s' \"$ISC_PASSWORD\" > \"$NOTATKI/haslo\"\n"
         "printf '%s' \"$ISC_USER\" > \"$NOTATKI/uzytkownik\"\n"
         "printf '%s\\n' \"$@\" > \"$NOTATKI/argumenty\"\n"
         "printf kopia > \"$CEL\"");
    const WynikArchiwizacji wynik = wykonaj(LIMIT_BEZCZYNNOSCI_GBAK);
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CzytajPlik(notatka("haslo")), wejscie.haslo.toUtf8());
    EXPECT_EQ(CzytajPlik(notatka("uzytkownik")), "SYSDBA");
    // Exactly four arguments; the output is the Linux form of the temporary path.
    EXPECT_EQ(CzytajPlik(notatka("argumenty")),
              "-b\n-V\nsrv:/dane/lipa.fdb\n" + SciezkaLinuksa(kopia() + QStringLiteral(".tmp")).toUtf8() + "\n");
    EXPECT_EQ(CzytajPlik(kopia()), "kopia");
}

TEST_F(ZastepczyGbakTest, ZnakNulZWyjsciaNieTrafiaDoLoguAResztaTak)
{
    // Output with a NUL inside a line, followed by a newline.
    gbak("printf 'gbak: przed\\000po\\n'\nprintf kopia > \"$CEL\"");
    const WynikArchiwizacji wynik = wykonaj(LIMIT_BEZCZYNNOSCI_GBAK);
    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    const QByteArray log = CzytajPlik(stan.KatalogKopii + QStringLiteral("/log_archiwum.txt"));
    EXPECT_FALSE(log.contains('\0'));
    // The NUL is removed, the rest of the line is kept whole, and the line ends with CR LF in the
    // file.
    EXPECT_TRUE(log.contains("gbak: przedpo\r\n")) << log.toStdString();
    for (const QString& wpis : dziennik.wpisy())
        EXPECT_FALSE(wpis.contains(QChar(u'\0')));
}

// A copy folder due for deletion that cannot go entirely (another file system is mounted inside it) is
// a failed step of the job, not only a line in its log.
TEST_F(ArchiwizacjaTest, NieusunietaStaraKopiaToNieudanyKrok)
{
    // Needs mount(2) to place another file system inside a copy folder.
    ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to put another file system inside a copy folder");
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    wejscie.usuwacKopie = true;
    // Copies older than 7 days are due for deletion.
    wejscie.ileDni = 7;
    // The stamp is from January, before the fixed clock's March date.
    const QString stara = wejscie.archiwum + QStringLiteral("/2024.01.01_07.00.00");
    const QString dysk = stara + QStringLiteral("/LI/dysk");
    ASSERT_TRUE(QDir().mkpath(dysk));
    // A 1 MB tmpfs inside the old copy makes its tree impossible to remove completely.
    if (!ZamontujTmpfs(dysk, "1m", nullptr))
        GTEST_SKIP() << "mounting a file system is refused here: the test needs root's rights";
    // The folder's modification time is also set old.
    UstawCzasModyfikacji(stara, QDateTime(QDate(2024, 1, 1), QTime(7, 0)));

    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje(wejscie, lista);
    // Unmounted right after the run so the temporary folder can be cleaned up.
    Odmontuj(dysk);

    EXPECT_FALSE(wynik.bezBledow);
    // The step failure mentions the old copies.
    EXPECT_TRUE(wynik.bledy.join(QLatin1Char('\n')).contains(QStringLiteral("stare kopie")));
    EXPECT_TRUE(
        dziennik.wpisy().join(QLatin1Char('\n')).contains(QStringLiteral("Nie udało się usunąć kopii")));
}

// ---- Folders named in another letter case than the kind names them (programs from Windows), through
// the real ZIP writer: taken under their names on disk; a folder that is not there is a line in the log
// and no failure, as a program without reports always was.

TEST_F(ArchiwizacjaTest, KatalogiWInnejWielkosciLiterWArchiwumBrakujaceWDzienniku)
{
    // The real ZIP writer replaces the double here, so folder names are matched on the real disk.
    ZipLibzip prawdziwyZip;
    QList<WpisHistorii> historia;
    // Records each program's history entry instead of saving it.
    const ZapisHistoriiTestowy zapisHistorii(
        [&historia](const QString&, const WpisHistorii& w) { historia << w; });
    Archiwizacja zadanie(zaleznosci(uruchamiacz, prawdziwyZip, katalogNarzedzia(), LIMIT_BEZCZYNNOSCI_GBAK,
                                    BEZ_PRZERWANIA, zapisHistorii));
    // The program folders, taken from the konfig.ini paths.
    const QString lipa = QFileInfo(dodajProgram(QStringLiteral("Lipa"), QStringLiteral("LI"))).path();
    const QString klon = QFileInfo(dodajProgram(QStringLiteral("Klon"), QStringLiteral("KL"))).path();
    // Uppercase reports folder and executable name, uppercase Platnik, lowercase xml.
    ZapiszPlik(lipa + QStringLiteral("/RAPORTY/2024/marzec.txt"), "raport");
    ZapiszPlik(lipa + QStringLiteral("/PROGRAM.EXE"), "program");
    ZapiszPlik(lipa + QStringLiteral("/PLATNIK/zus.kdu"), "zus");
    ZapiszPlik(lipa + QStringLiteral("/xml/e.xml"), "<e/>");
    // gbak is not run; only the ZIP steps run.
    wejscie.baza = false;

    const WynikArchiwizacji wynik = zadanie.WykonajArchiwizacje(wejscie, lista);

    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    // One history entry per program.
    ASSERT_EQ(historia.size(), 2);
    for (const WpisHistorii& w : historia) {
        // Both steps count as done for each program, including Klon with no reports.
        EXPECT_EQ(w.raporty, WynikKroku::Wykonano) << w.kod.toStdString();
        EXPECT_EQ(w.pliki, WynikKroku::Wykonano) << w.kod.toStdString();
    }

    const QString l = NazwaWpisuPliku(lipa) + QLatin1Char('/');
    // Entries keep the names as they are on disk, not as the kind spells them.
    EXPECT_EQ(CzytajArchiwum(katalogKopii(QStringLiteral("LI")) + QStringLiteral("/raporty.zip")).keys(),
              QStringList{l + QStringLiteral("RAPORTY/2024/marzec.txt")});
    EXPECT_EQ(CzytajArchiwum(katalogKopii(QStringLiteral("LI")) + QStringLiteral("/pliki_programu.zip")).keys(),
              (QStringList{l + QStringLiteral("PLATNIK/zus.kdu"), l + QStringLiteral("PROGRAM.EXE"),
                           l + QStringLiteral("konfig.ini"), l + QStringLiteral("xml/e.xml")}));
    // No reports folder means no reports archive.
    EXPECT_FALSE(QFileInfo::exists(katalogKopii(QStringLiteral("KL")) + QStringLiteral("/raporty.zip")));

    // Each step starts and ends as always; the missing folder is said between, in plain words.
    const QString dt = QStringLiteral("05.03.2024 07:30:00");
    const QStringList w = dziennik.wpisy();
    const qsizetype plikiLipy = w.indexOf(QStringLiteral("Rozpoczęto archiwizację plików programu: ") + dt);
    ASSERT_GE(plikiLipy, 0);
    // Slowniki_SIO is missing, so one line between the start and end of Lipa's program-files step
    // says so.
    EXPECT_EQ(w.mid(plikiLipy + 1, 2),
              (QStringList{QStringLiteral("Brak katalogu %1, więc nic z niego nie zarchiwizowano.")
                               .arg(QDir::toNativeSeparators(lipa + QStringLiteral("/Slowniki_SIO"))),
                           QStringLiteral("Zakończono archiwizację plików programu: ") + dt}));
    // Lipa's reports step has nothing between its start and end.
    EXPECT_EQ(w.at(w.indexOf(QStringLiteral("Rozpoczęto archiwizację raportów: ") + dt) + 1),
              QStringLiteral("Zakończono archiwizację raportów: ") + dt);
    // The last reports start belongs to Klon, the second program.
    const qsizetype raportyKlonu = w.lastIndexOf(QStringLiteral("Rozpoczęto archiwizację raportów: ") + dt);
    EXPECT_EQ(w.mid(raportyKlonu + 1, 2),
              (QStringList{QStringLiteral("Brak katalogu %1, więc nic z niego nie zarchiwizowano.")
                               .arg(QDir::toNativeSeparators(klon + QStringLiteral("/raporty"))),
                           QStringLiteral("Zakończono archiwizację raportów: ") + dt}));
}

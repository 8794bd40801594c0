// The whole road: a real archive job backs up a served database, and the restore turns that backup
// into a new database file with the same rows, its log saved in the job's copy folder.
#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/WidokPrzywracaniaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "restore/Przywracanie.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/SrodowiskoZadania.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Under Wine the server that keeps a database attached is the Linux one: Wine's sharing checks do not
// see the files a Linux process holds open (a Windows server's are seen), and a Linux program started
// through the bridge gives its output only when it ends, so no attachment can be held while a test
// goes on.
const char* const POWOD_BAZY_W_UZYCIU =
    "the Linux Firebird server's open files are not seen by Wine's sharing checks, and a program run "
    "through the bridge cannot keep a database attached while the test goes on";

// A folder the server can use, with the tool's folder laid out as installed inside it.
class PrzywracanieKopiiZadania : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SerwerFirebirdDziala()) << "the local Firebird server does not answer";
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie));
    }

    KatalogDlaSerwera katalog;
    const QString narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
};

} // namespace

TEST_F(PrzywracanieKopiiZadania, KopiaZZadaniaWracaZTymiSamymiWierszami)
{
    const QString bazy = katalog.sciezka() + QStringLiteral("/Dąb Księgi/bazy");
    QDir().mkpath(bazy);
    UstawPrawaLinuksa(bazy, 0777);
    UtworzBaze(bazy + QStringLiteral("/dab.fdb"), QStringLiteral("CREATE TABLE K (ID INTEGER, N VARCHAR(40));"
                                                                 "INSERT INTO K VALUES (1, 'Łąka Żółta');"
                                                                 "INSERT INTO K VALUES (2, 'Ćma');"));
    const QString konfig =
        UtworzKonfigProgramu(katalog.sciezka() + QStringLiteral("/Dąb Księgi"), QStringLiteral("DA"),
                             QStringLiteral("localhost"), bazy, QStringLiteral("dab.fdb"));
    // The job and then the restore over the same clock, message boxes, log and state.
    SeamyZadania z;
    z.lista.dodaj(NazwaWyswietlana(konfig), konfig);
    SystemowyUruchamiacz uruchamiacz;
    ZipLibzip zip;
    z.wejscie.archiwum = katalog.sciezka() + QStringLiteral("/Kopie");
    z.wejscie.raporty = z.wejscie.pliki = z.wejscie.usuwacKopie = false;
    Archiwizacja archiwizacja(z.zaleznosci(uruchamiacz, zip, narzedzie));
    ASSERT_TRUE(archiwizacja.WykonajArchiwizacje(z.wejscie, z.lista).bezBledow);
    const QString kopia = z.stan.KatalogKopii + QStringLiteral("/dab.GDK");
    ASSERT_TRUE(QFile::exists(kopia));

    // The restore runs where the tool was started; log_ostatni.txt lands there.
    const QString biezacy = QDir::currentPath();
    const QString katalogStartu = katalog.sciezka() + QStringLiteral("/start");
    QDir().mkpath(katalogStartu);
    ASSERT_TRUE(QDir::setCurrent(katalogStartu));
    const QString nowaBaza = katalog.sciezka() + QStringLiteral("/odtworzona baza.GDB");
    WidokPrzywracaniaTestowy widok;
    const SystemowyZapisDziennika zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    Przywracanie przywracanie({z.zegar, uruchamiacz, z.komunikaty, z.dziennik, widok, z.stan, z.formaty,
                               narzedzie, zapisDziennika, dostepSerwera});
    const WynikPrzywracania wynik = przywracanie.PrzywrocKopie({kopia, nowaBaza, QString()});
    QDir::setCurrent(biezacy);

    EXPECT_TRUE(wynik.udane());
    EXPECT_TRUE(z.komunikaty.pokazane.isEmpty())
        << z.komunikaty.teksty().join(QLatin1Char('\n')).toStdString();
    const QStringList w = z.dziennik.wpisy();
    ASSERT_EQ(w.size(), 15);
    const QStringList bezWyjscia = w.mid(0, 7) + w.mid(8);
    EXPECT_EQ(bezWyjscia,
              (QStringList{QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******"),
                           QStringLiteral("Data rozpoczęcia: 05.03.2024"),
                           QStringLiteral("Godzina rozpoczęcia: 07:30:00"),
                           QStringLiteral("***************************************"), QString(), QString(),
                           QStringLiteral("Przetwarzam plik archiwalny: ") + kopia,
                           QStringLiteral("Tworzę bazę danych: ") + nowaBaza, QString(), QString(),
                           QStringLiteral("***************************************"),
                           QStringLiteral("Data zakończenia: 05.03.2024"),
                           QStringLiteral("Godzina zakończenia: 07:30:00"),
                           QStringLiteral("******* Zakończono zadanie przywracania danych *******")}));
    EXPECT_TRUE(w.at(7).contains(QStringLiteral("gbak:finishing, closing, and going home")))
        << w.at(7).toStdString();

    // Both log files hold the same fifteen lines; the first lies in the job's copy folder.
    const QByteArray log = TekstIni(z.dziennik.tekst());
    EXPECT_EQ(CzytajPlik(z.stan.KatalogKopii + QStringLiteral("/log_przywracania.txt")), log);
    EXPECT_EQ(CzytajPlik(katalogStartu + QStringLiteral("/log_ostatni.txt")), log);

    // The server opens the restored file as it is.
    const QString wiersze = ZapytanieSql(nowaBaza, QStringLiteral("SELECT N FROM K ORDER BY ID;"));
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Łąka Żółta"))) << wiersze.toStdString();
    EXPECT_TRUE(wiersze.contains(QStringLiteral("Ćma")));
    EXPECT_TRUE(QFile::exists(kopia));
}

TEST_F(PrzywracanieKopiiZadania, BazaOtwartaNaSerwerzeNieJestUsuwana)
{
    ZAPASNIK_POMIN_NA_WINDOWS(POWOD_BAZY_W_UZYCIU);
    const QString zywa = katalog.sciezka() + QStringLiteral("/zywa.fdb");
    UtworzBaze(zywa,
               QStringLiteral("CREATE TABLE Z (N VARCHAR(20)); INSERT INTO Z VALUES ('bieżące dane');"));
    const QString kopia = katalog.sciezka() + QStringLiteral("/kopia.GDK");
    ASSERT_EQ(QProcess::execute(QStringLiteral(ZAPASNIK_GBAK),
                                {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                 QStringLiteral("-password"), HASLO_SERWERA,
                                 QStringLiteral("localhost:") + zywa, kopia}),
              0);

    // A program of the office keeps the live database attached while the user names it by mistake.
    QProcess program;
    program.start(QStringLiteral("isql-fb"),
                  {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                   QStringLiteral("-password"), HASLO_SERWERA, QStringLiteral("localhost:") + zywa});
    ASSERT_TRUE(program.waitForStarted());
    program.write("SELECT COUNT(*) FROM Z;\n");
    ASSERT_TRUE(program.waitForReadyRead(20000));

    ZegarTestowy zegar;
    SystemowyUruchamiacz uruchamiacz;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokPrzywracaniaTestowy widok;
    StanZadan stan;
    stan.KatalogKopii = katalog.sciezka();
    const Formaty formaty{QStringLiteral("HH:mm:ss")};
    const QString biezacy = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(katalog.sciezka()));
    const SystemowyZapisDziennika zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    Przywracanie przywracanie({zegar, uruchamiacz, komunikaty, dziennik, widok, stan, formaty, narzedzie,
                               zapisDziennika, dostepSerwera});
    const WynikPrzywracania wynik = przywracanie.PrzywrocKopie({kopia, zywa, QString()});
    QDir::setCurrent(biezacy);

    // Refused with a message before gbak runs, and the data is the server's as before.
    EXPECT_EQ(wynik.przebieg, WynikPrzywracania::Przebieg::Odmowa);
    EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_BAZA_W_UZYCIU});
    EXPECT_TRUE(dziennik.wpisy().isEmpty());
    program.write("SELECT N FROM Z;\n");
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("bieżące dane")));
}

// The database path is a link to the live database, which a program of the office keeps attached: the
// check sees the database itself and refuses; once the program has let go, the restore replaces the
// file the link leads to and the link stays, so whoever opens the link gets the restored data.
TEST_F(PrzywracanieKopiiZadania, DowiazanieDoBazyWUzyciuNieJestPrzywracaneAPoZwolnieniuTrafiaDoCelu)
{
    ZAPASNIK_POMIN_NA_WINDOWS(POWOD_BAZY_W_UZYCIU);
    const QString dane = katalog.sciezka() + QStringLiteral("/dane");
    const QString linki = katalog.sciezka() + QStringLiteral("/programy");
    ASSERT_TRUE(QDir().mkpath(dane));
    ASSERT_TRUE(QDir().mkpath(linki));
    UstawPrawaLinuksa(dane, 0777);
    const QString zywa = dane + QStringLiteral("/zywa.fdb");
    UtworzBaze(zywa, QStringLiteral("CREATE TABLE Z (N VARCHAR(20)); INSERT INTO Z VALUES ('z kopii');"));
    const QString kopia = katalog.sciezka() + QStringLiteral("/kopia.GDK");
    ASSERT_EQ(QProcess::execute(QStringLiteral(ZAPASNIK_GBAK),
                                {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                 QStringLiteral("-password"), HASLO_SERWERA,
                                 QStringLiteral("localhost:") + zywa, kopia}),
              0);
    ZapytanieSql(zywa, QStringLiteral("INSERT INTO Z VALUES ('po kopii'); COMMIT;"));
    const QString lacze = linki + QStringLiteral("/baza.fdb");
    ZAPASNIK_UTWORZ_DOWIAZANIE(QStringLiteral("../dane/zywa.fdb"), lacze);

    ZegarTestowy zegar;
    SystemowyUruchamiacz uruchamiacz;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokPrzywracaniaTestowy widok;
    StanZadan stan;
    stan.KatalogKopii = katalog.sciezka();
    const Formaty formaty{QStringLiteral("HH:mm:ss")};
    const SystemowyZapisDziennika zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    Przywracanie przywracanie({.zegar = zegar,
                               .uruchamiacz = uruchamiacz,
                               .komunikaty = komunikaty,
                               .dziennik = dziennik,
                               .widok = widok,
                               .stan = stan,
                               .formaty = formaty,
                               .katalogNarzedzia = narzedzie,
                               .zapisDziennika = zapisDziennika,
                               .dostepSerwera = dostepSerwera,
                               .katalogUstawien = katalog.sciezka()});
    const WejsciePrzywracania wejscie{
        .kopia = kopia, .baza = lacze, .haslo = QString(), .zastepowanie = ZastepowanieBazy::Zastap};

    // A program of the office keeps the live database attached.
    QProcess program;
    program.start(QStringLiteral("isql-fb"),
                  {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                   QStringLiteral("-password"), HASLO_SERWERA, QStringLiteral("localhost:") + zywa});
    ASSERT_TRUE(program.waitForStarted());
    program.write("SELECT COUNT(*) FROM Z;\n");
    ASSERT_TRUE(program.waitForReadyRead(20000));

    const WynikPrzywracania odmowa = przywracanie.PrzywrocKopie(wejscie);

    EXPECT_EQ(odmowa.przebieg, WynikPrzywracania::Przebieg::Odmowa);
    EXPECT_EQ(komunikaty.teksty(), QStringList{TEKST_BAZA_W_UZYCIU});
    EXPECT_TRUE(QFileInfo(lacze).isSymLink());
    program.write("SELECT N FROM Z;\n");
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("po kopii")));

    // The program has let go.
    komunikaty.pokazane.clear();
    const WynikPrzywracania wynik = przywracanie.PrzywrocKopie(wejscie);

    EXPECT_TRUE(wynik.udane()) << komunikaty.teksty().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    EXPECT_TRUE(QFileInfo(lacze).isSymLink());
    EXPECT_EQ(QFileInfo(lacze).symLinkTarget(), zywa);
    EXPECT_EQ(QDir(linki).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"baza.fdb"});
    EXPECT_TRUE(dziennik.wpisy().contains(TEKST_BAZA_PRZEZ_DOWIAZANIE.arg(lacze, zywa)));
    const QString wiersze = ZapytanieSql(lacze, QStringLiteral("SELECT N FROM Z;"));
    EXPECT_TRUE(wiersze.contains(QStringLiteral("z kopii"))) << wiersze.toStdString();
    EXPECT_FALSE(wiersze.contains(QStringLiteral("po kopii"))) << wiersze.toStdString();
    // The replaced database, the row added after the backup with it, stays beside the file it was.
    const QString zachowana = zywa + QStringLiteral(".przed_przywroceniem_2024.03.05_07.30.00");
    EXPECT_EQ(QDir(dane).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{QStringLiteral("zywa.fdb"), QFileInfo(zachowana).fileName()}));
    EXPECT_TRUE(ZapytanieSql(zachowana, QStringLiteral("SELECT N FROM Z;")).contains(QStringLiteral("po kopii")));
}

// The archive job on doubles: the log's lines, the gbak command line, the copy folders and the
// failure paths, with a fixed clock.
#include "archive/Archiwizacja.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/PisarzZipTestowy.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QString GWIAZDKI = QStringLiteral("***************************************");

class ArchiwizacjaTest : public ::testing::Test
{
protected:
    ArchiwizacjaTest()
        : archiwizacja(
              {zegar, uruchamiacz, zip, komunikaty, dziennik, widok, stan, formaty, katalogNarzedzia()},
              [this] { return wejscie; }, lista)
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: wynik");
    }

    QString katalogNarzedzia() const { return katalog.path() + QStringLiteral("/narzedzie"); }

    QString dodajProgram(const QString& folder, const QString& nazwa,
                         const QString& baza = QStringLiteral("lipa.fdb"))
    {
        const QString plik = UtworzKonfigProgramu(katalog.path() + QLatin1Char('/') + folder, nazwa,
                                                  QStringLiteral("srv"), QStringLiteral("/dane"), baza);
        lista.dodaj(NazwaWyswietlana(plik), plik);
        return plik;
    }

    QString katalogKopii(const QString& kod) const
    {
        return wejscie.archiwum + QStringLiteral("/2024.03.05_07.30.00/") + kod;
    }

    QTemporaryDir katalog;
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 30))};
    UruchamiaczTestowy uruchamiacz;
    PisarzZipTestowy zip;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokZadaniaTestowy widok;
    StanZadan stan;
    Formaty formaty{QStringLiteral("HH:mm:ss")};
    ListaProgramow lista;
    WejscieArchiwizacji wejscie;
    Archiwizacja archiwizacja;
};

QStringList Naglowek()
{
    return {QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******"),
            QStringLiteral("Data rozpoczęcia: 05.03.2024"), QStringLiteral("Godzina rozpoczęcia: 07:30:00"),
            GWIAZDKI};
}

QStringList Zakonczenie()
{
    return {QString(), GWIAZDKI, QStringLiteral("Data zakończenia: 05.03.2024"),
            QStringLiteral("Godzina zakończenia: 07:30:00"),
            QStringLiteral("******* Zakończono zadanie archiwizacji danych *******")};
}

} // namespace

TEST(StempelZadania, DwucyfroweCzesciIRokWCalosci)
{
    EXPECT_EQ(Archiwizacja::StempelZadania(QDateTime(QDate(2024, 3, 5), QTime(7, 30, 0))),
              QStringLiteral("2024.03.05_07.30.00"));
    EXPECT_EQ(Archiwizacja::StempelZadania(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 9))),
              QStringLiteral("2031.12.31_23.59.09"));
}

struct PrzypadekNazwyKopii
{
    const char* baza;
    const char* oczekiwana;
};

class NazwaKopiiTest : public ::testing::TestWithParam<PrzypadekNazwyKopii>
{
};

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

TEST_F(ArchiwizacjaTest, JedenProgramDajeWszystkieLinieDziennika)
{
    const QString plik = dodajProgram(QStringLiteral("lipa"), QStringLiteral("Lipa 2024"));
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje();

    const QString kk = katalogKopii(QStringLiteral("LI"));
    const QString dt = QStringLiteral("05.03.2024 07:30:00");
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
    EXPECT_EQ(stan.KatalogKopii, kk);
    EXPECT_TRUE(QFileInfo(kk).isDir());

    // The log file holds the same lines, CR LF ended, without a byte-order mark.
    const QByteArray zapisany = CzytajPlik(kk + QStringLiteral("/log_archiwum.txt"));
    EXPECT_EQ(zapisany, (oczekiwane.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    // The ZIP steps: the reports folder, then *.ini, *.exe and the extra folders of an LI program.
    const QString folder = QFileInfo(plik).path() + SEP();
    ASSERT_EQ(zip.zlecenia.size(), 2);
    EXPECT_EQ(zip.zlecenia[0].archiwum, kk + SEP() + QStringLiteral("raporty.zip"));
    EXPECT_EQ(zip.zlecenia[0].specyfikacje,
              QStringList{folder + QStringLiteral("raporty") + SEP() + QStringLiteral("*.*")});
    EXPECT_EQ(zip.zlecenia[1].archiwum, kk + SEP() + QStringLiteral("pliki_programu.zip"));
    EXPECT_EQ(zip.zlecenia[1].specyfikacje,
              (QStringList{folder + QStringLiteral("*.ini"), folder + QStringLiteral("*.exe"),
                           folder + QStringLiteral("Platnik") + SEP() + QStringLiteral("*.*"),
                           folder + QStringLiteral("Slowniki_SIO") + SEP() + QStringLiteral("*.*"),
                           folder + QStringLiteral("XML") + SEP() + QStringLiteral("*.*")}));
    EXPECT_EQ(zip.zlecenia[1].katalogBazowy, folder);

    EXPECT_EQ(widok.postepy, QStringList{QStringLiteral("Trwa archiwizacja programu Lipa ...")});
    EXPECT_FALSE(widok.widoczny);
    EXPECT_TRUE(widok.dostepne);
}

TEST_F(ArchiwizacjaTest, GbakDostajeArgumentyWCalosciAHasloWSrodowisku)
{
    dodajProgram(QStringLiteral("dąb"), QStringLiteral("DA"), QStringLiteral("dab.fdb"));
    wejscie.haslo = QStringLiteral("tajne \"hasło\"");
    archiwizacja.WykonajArchiwizacje();
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    const ZlecenieUruchomienia& z = uruchamiacz.zlecenia[0];
    EXPECT_EQ(QDir::fromNativeSeparators(z.program),
              QDir(katalogNarzedzia())
                  .filePath(QStringLiteral("gbak/") + NazwaPlikuWykonywalnego(QStringLiteral("gbak"))));
    EXPECT_EQ(z.argumenty,
              (QStringList{QStringLiteral("-b"), QStringLiteral("-V"), QStringLiteral("srv:/dane/dab.fdb"),
                           katalogKopii(QStringLiteral("DA")) + QStringLiteral("/dab.GDK")}));
    for (const QString& a : z.argumenty)
        EXPECT_FALSE(a.contains(QStringLiteral("tajne")));
    EXPECT_TRUE(z.srodowisko.contains(qMakePair(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"))));
    EXPECT_TRUE(z.srodowisko.contains(qMakePair(QStringLiteral("ISC_PASSWORD"), wejscie.haslo)));
}

TEST_F(ArchiwizacjaTest, PusteHasloToHasloDomyslneWLiniiIParametrach)
{
    dodajProgram(QStringLiteral("buk"), QStringLiteral("BU"));
    QString uzytkownik, haslo;
    archiwizacja.ustawParametryPolaczenia([&](const QString& u, const QString& h) {
        uzytkownik = u;
        haslo = h;
    });
    archiwizacja.aArchiwizujExecute();
    EXPECT_EQ(uzytkownik, QStringLiteral("SYSDBA"));
    EXPECT_EQ(haslo, QStringLiteral("budzikowy"));
    ASSERT_EQ(uruchamiacz.zlecenia.size(), 1);
    EXPECT_TRUE(uruchamiacz.zlecenia[0].srodowisko.contains(
        qMakePair(QStringLiteral("ISC_PASSWORD"), QStringLiteral("budzikowy"))));
}

TEST_F(ArchiwizacjaTest, DwaProgramyMajaWspolnyPoczatekALogiRosna)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"), QStringLiteral("klon.fdb"));
    wejscie.raporty = wejscie.pliki = wejscie.baza = false;
    zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) { zegar.przesun(60'000); };
    archiwizacja.WykonajArchiwizacje();

    // With every step off, a section is the header, an empty line and the closing lines.
    const QStringList sekcja = Naglowek() + Zakonczenie();
    EXPECT_EQ(dziennik.wpisy(), sekcja + sekcja);
    EXPECT_EQ(CzytajPlik(katalogKopii(QStringLiteral("LI")) + QStringLiteral("/log_archiwum.txt")),
              (sekcja.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(CzytajPlik(katalogKopii(QStringLiteral("KL")) + QStringLiteral("/log_archiwum.txt")),
              ((sekcja + sekcja).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(QDir(katalogKopii(QStringLiteral("LI"))).entryList(QDir::Files),
              QStringList{QStringLiteral("log_archiwum.txt")});
}

TEST_F(ArchiwizacjaTest, KazdaSekcjaNosiCzasStartuZadania)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("olcha"), QStringLiteral("OL"));
    wejscie.raporty = wejscie.pliki = false;
    uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) { zegar.przesun(65'000); };
    archiwizacja.WykonajArchiwizacje();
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
    uruchamiacz.wyjscieDziecka.clear();
    uruchamiacz.kodWyjscia = -1;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje();
    const QStringList w = dziennik.wpisy();
    const qsizetype i =
        w.indexOf(QStringLiteral("Przetwarzam bazę danych: srv:/dane") + SEP() + QStringLiteral("cis.fdb"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(w.at(i + 1), QString());
    EXPECT_EQ(w.at(i + 2), QStringLiteral("Tworzę plik archiwalny: ") + katalogKopii(QStringLiteral("CI")) +
                               SEP() + QStringLiteral("cis.GDK"));
    EXPECT_FALSE(wynik.bezBledow);
}

TEST_F(ArchiwizacjaTest, BladUruchamianiaToLiniaOBledzieIDalszeKroki)
{
    dodajProgram(QStringLiteral("mo"), QStringLiteral("MO"), QStringLiteral("mo.fdb"));
    uruchamiacz.przyUruchomieniu = [](const ZlecenieUruchomienia&) { throw std::runtime_error("pipe"); };
    archiwizacja.WykonajArchiwizacje();
    const QStringList w = dziennik.wpisy();
    const qsizetype i = w.indexOf(QStringLiteral("Wystąpił błąd podczas przetwarzania bazy"));
    ASSERT_GE(i, 0);
    EXPECT_TRUE(w.at(i + 1).startsWith(QStringLiteral("Tworzę plik archiwalny: ")));
    EXPECT_EQ(zip.zlecenia.size(), 2);
}

TEST_F(ArchiwizacjaTest, BladZipDajeLinieBleduZDataICzasem)
{
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = false;
    zip.rzucBlad = true;
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje();
    EXPECT_TRUE(dziennik.wpisy().contains(
        QStringLiteral("W trakcie archiwizacji raportów wystąpił błąd: 05.03.2024 07:30:00")));
    EXPECT_TRUE(dziennik.wpisy().contains(
        QStringLiteral("W trakcie archiwizacji plików programu wystąpił błąd: 05.03.2024 07:30:00")));
    EXPECT_FALSE(wynik.bezBledow);
}

TEST_F(ArchiwizacjaTest, KlopotyPisarzaZipWidziUzytkownikAKrokSieKonczy)
{
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = wejscie.pliki = false;
    zip.wynik.problemy << QStringLiteral("Pominięto plik, którego nie można odczytać: x");
    const WynikArchiwizacji wynik = archiwizacja.WykonajArchiwizacje();
    EXPECT_EQ(komunikaty.teksty(),
              QStringList{QStringLiteral("Pominięto plik, którego nie można odczytać: x")});
    EXPECT_TRUE(
        dziennik.wpisy().contains(QStringLiteral("Zakończono archiwizację raportów: 05.03.2024 07:30:00")));
    EXPECT_FALSE(wynik.bezBledow);
}

TEST_F(ArchiwizacjaTest, DataICzasOPolnocyBezCzasu)
{
    dodajProgram(QStringLiteral("je"), QStringLiteral("JE"));
    wejscie.baza = wejscie.pliki = false;
    zegar.ustaw(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    archiwizacja.WykonajArchiwizacje();
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Rozpoczęto archiwizację raportów: 06.03.2024")));
}

TEST_F(ArchiwizacjaTest, NieznanyRodzajDajeFolderZakonczonySeparatorem)
{
    const QString plik =
        UtworzKonfigProgramu(katalog.path() + QStringLiteral("/obcy"), QString(), QStringLiteral("srv"),
                             QStringLiteral("/d"), QStringLiteral("x.fdb"));
    lista.dodaj(QString(), plik);
    wejscie.raporty = wejscie.pliki = false;
    archiwizacja.WykonajArchiwizacje();
    EXPECT_EQ(stan.KatalogKopii, wejscie.archiwum + QStringLiteral("/2024.03.05_07.30.00/"));
    EXPECT_TRUE(QFileInfo(stan.KatalogKopii + QStringLiteral("log_archiwum.txt")).isFile());
}

TEST_F(ArchiwizacjaTest, NiezapisywalnyLogKonczyZadanieAleOddajePolecenie)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"));
    // A file where the archive folder should be: no copy folder can be made, the log cannot be saved.
    ZapiszPlik(wejscie.archiwum, "plik");
    EXPECT_THROW(archiwizacja.WykonajArchiwizacje(), BladZapasnika);
    EXPECT_EQ(uruchamiacz.linie().size(), 1); // the second program is not processed
    EXPECT_TRUE(widok.dostepne);
    EXPECT_FALSE(widok.widoczny);
}

TEST_F(ArchiwizacjaTest, PolecenieZPustaListaOdmawiaBezZapisu)
{
    bool sprawdzono = false, zapisano = false;
    archiwizacja.ustawSprawdzaniePolaczen([&] { sprawdzono = true; });
    archiwizacja.ustawZapisUstawien([&] { zapisano = true; });
    const WynikArchiwizacji wynik = archiwizacja.aArchiwizujExecute();
    EXPECT_FALSE(wynik.uruchomiono);
    EXPECT_TRUE(sprawdzono);
    EXPECT_FALSE(zapisano);
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane[0].tekst, QStringLiteral("Lista programów do archiwizacji jest pusta."));
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Informacja);
    EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
}

TEST_F(ArchiwizacjaTest, PolecenieSprawdzaZapisujeIArchiwizujeWTejKolejnosci)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    QStringList kolejnosc;
    archiwizacja.ustawParametryPolaczenia(
        [&](const QString&, const QString&) { kolejnosc << QStringLiteral("parametry"); });
    archiwizacja.ustawSprawdzaniePolaczen([&] { kolejnosc << QStringLiteral("sprawdz"); });
    archiwizacja.ustawZapisUstawien([&] { kolejnosc << QStringLiteral("zapisz"); });
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) { kolejnosc << QStringLiteral("gbak"); };
    archiwizacja.aArchiwizujExecute();
    EXPECT_EQ(kolejnosc, (QStringList{QStringLiteral("parametry"), QStringLiteral("sprawdz"),
                                      QStringLiteral("zapisz"), QStringLiteral("gbak")}));
}

TEST_F(ArchiwizacjaTest, NieudanyZapisUstawienNieKosztujeKopii)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    archiwizacja.ustawZapisUstawien(
        [] { throw BladZapasnika(QStringLiteral("Unable to write to /x/konfig.ini")); });
    const WynikArchiwizacji wynik = archiwizacja.aArchiwizujExecute();
    EXPECT_TRUE(wynik.uruchomiono);
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    EXPECT_EQ(komunikaty.teksty(), QStringList{QStringLiteral("Unable to write to /x/konfig.ini")});
}

TEST_F(ArchiwizacjaTest, PolecenieJestWylaczonePodczasZadania)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    bool dostepneWTrakcie = true;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) { dostepneWTrakcie = widok.dostepne; };
    archiwizacja.WykonajArchiwizacje();
    EXPECT_FALSE(dostepneWTrakcie);
    EXPECT_TRUE(widok.dostepne);
}

TEST_F(ArchiwizacjaTest, UsunietyWpisListyWTrakcieKonczyZadanieBezBledu)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"));
    uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia&) {
        if (lista.liczba() == 2)
            lista.usun(1);
    };
    EXPECT_NO_THROW(archiwizacja.WykonajArchiwizacje());
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
}

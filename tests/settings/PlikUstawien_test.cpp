// The settings file on disk: the first start's defaults, the value forms, the program list and the
// settings commands.
#include "settings/PlikUstawien.h"

#include "core/Blad.h"
#include "doubles/KomunikatyTestowe.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

class PlikUstawienTest : public ::testing::Test
{
protected:
    QString sciezka() const { return katalog.path() + QStringLiteral("/konfig.ini"); }
    PlikUstawien plik() const { return PlikUstawien(sciezka()); }

    // Writes the file as given and loads it.
    void wczytaj(const QByteArray& tekst)
    {
        ZapiszPlik(sciezka(), tekst);
        plik().OdczytajINI(u, lista, sciezki, false);
    }

    QString programSerwowany(const QString& folder, const QString& nazwa = QStringLiteral("LI"))
    {
        return UtworzKonfigProgramu(katalog.path() + QLatin1Char('/') + folder, nazwa);
    }

    QTemporaryDir katalog;
    Ustawienia u;
    ListaProgramow lista;
    SciezkiPrzywracania sciezki;
};

} // namespace

TEST_F(PlikUstawienTest, PierwszyStartZapisujeDomyslne)
{
    u.Pn = false;
    u.Ile_Dni_Usuwac = 99;
    plik().OdczytajINI(u, lista, sciezki, false);

    const QByteArray oczekiwany =
        "[Harmonogram]\r\nPn=T\r\nWt=T\r\nSr=T\r\nCz=T\r\nPt=T\r\nSo=N\r\nNi=N\r\n"
        "CBKopia1=T\r\nCBKopia2=T\r\nCBKopia3=T\r\nCBKopia4=T\r\n"
        "EKopia1=07:30:00\r\nEKopia2=10:00:00\r\nEKopia3=13:30:00\r\nEKopia4=15:00:00\r\n"
        "[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\nAutoStart=N\r\nPokazujWiadomosci=T\r\n"
        "[Lokalizacja]\r\nSYSDBA=\r\nArchiwum=" +
        DomyslneArchiwum().toUtf8() +
        "\r\nCzy_Usuwac=T\r\nIle_Dni_Usuwac=7\r\nMinimalizuj=N\r\n"
        "[Parametry]\r\nAutomat=N\r\n";
    EXPECT_EQ(CzytajPlik(sciezka()), oczekiwany);
    EXPECT_EQ(u, Ustawienia{});
    EXPECT_TRUE(lista.pusta());
    EXPECT_EQ(plik().CzytajAutomat(), QStringLiteral("N"));
    EXPECT_EQ(sciezki.FEKopia, DomyslneArchiwum());
}

TEST_F(PlikUstawienTest, ZapisIOdczytDajaToSamo)
{
    u.Pn = false;
    u.Ni = true;
    u.CBKopia[2] = false;
    u.EKopia[3] = QTime(23, 59, 59);
    u.Raporty = false;
    u.AutoStart = true;
    u.PokazujWiadomosci = false;
    u.SYSDBA = QStringLiteral("zażółć gęślą");
    u.Archiwum = katalog.path() + QStringLiteral("/Kopie ąę");
    u.Czy_Usuwac = false;
    u.Ile_Dni_Usuwac = 400;
    u.Minimalizuj = true;
    lista.dodaj(QStringLiteral("Lipa"), programSerwowany(QStringLiteral("lipa")));
    plik().ZapiszDoINI(u, true, lista);

    Ustawienia wczytane;
    ListaProgramow wczytana;
    plik().OdczytajINI(wczytane, wczytana, sciezki, false);
    EXPECT_EQ(wczytane, u);
    EXPECT_EQ(wczytana.KONFIG(), lista.KONFIG());
    EXPECT_EQ(wczytana.nazwy(), QStringList{QStringLiteral("Lipa")});
    EXPECT_EQ(plik().CzytajAutomat(), QStringLiteral("T"));
    EXPECT_EQ(sciezki.FEKopia, u.Archiwum);
    EXPECT_EQ(sciezki.FEBaza, u.Archiwum + QStringLiteral("/BAZA.GDB"));
}

TEST_F(PlikUstawienTest, HasloZapisaneJestZakodowaneOTejSamejDlugosci)
{
    u.SYSDBA = QStringLiteral("masterkey");
    plik().ZapiszDoINI(u, false, lista);
    const QByteArray tekst = CzytajPlik(sciezka());
    EXPECT_FALSE(tekst.contains("masterkey"));
    const QString zapisane = Zakoduj(QStringLiteral("masterkey"));
    EXPECT_EQ(zapisane.size(), 9);
    EXPECT_TRUE(tekst.contains("SYSDBA=" + zapisane.toUtf8() + "\r\n"));
}

TEST(Zakoduj, OdkodujOdwracaKazdaJednostkeUtf16)
{
    QString wszystkie(65536, Qt::Uninitialized);
    for (int c = 0; c < 65536; ++c)
        wszystkie[c] = QChar(char16_t(c));
    const QString zakodowane = Zakoduj(wszystkie);
    EXPECT_EQ(zakodowane.size(), wszystkie.size());
    EXPECT_NE(zakodowane, wszystkie);
    EXPECT_EQ(Odkoduj(zakodowane), wszystkie);
    EXPECT_EQ(Zakoduj(QString()), QString());
}

TEST_F(PlikUstawienTest, DwaZapisyBezZmianyNieZmieniajaPliku)
{
    lista.dodaj(QStringLiteral("Lipa"), programSerwowany(QStringLiteral("a")));
    plik().ZapiszDoINI(u, false, lista);
    const QByteArray pierwszy = CzytajPlik(sciezka());
    plik().ZapiszDoINI(u, false, lista);
    EXPECT_EQ(CzytajPlik(sciezka()), pierwszy);
}

TEST_F(PlikUstawienTest, NieznaneKluczeZostajaNaMiejscuALISTAIdzieNaKoniec)
{
    ZapiszPlik(sciezka(), "[LISTA]\r\nPROGRAM0=/nie/ma\r\n[Opcje]\r\nWlasny=1\r\nBaza=N\r\n");
    lista.dodaj(QStringLiteral("Lipa"), programSerwowany(QStringLiteral("a")));
    plik().ZapiszDoINI(u, false, lista);
    const QByteArray tekst = CzytajPlik(sciezka());
    EXPECT_TRUE(tekst.startsWith("[Opcje]\r\nWlasny=1\r\nBaza=T\r\nRaporty=T\r\n")) << tekst.constData();
    EXPECT_TRUE(tekst.endsWith("[LISTA]\r\nPROGRAM0=" + lista.KONFIG().at(0).toUtf8() + "\r\n"))
        << tekst.constData();
    EXPECT_EQ(tekst.count("[LISTA]"), 1);
}

TEST_F(PlikUstawienTest, PustaListaNieZostawiaSekcjiLISTA)
{
    ZapiszPlik(sciezka(), "[LISTA]\r\nPROGRAM0=/x\r\n");
    plik().ZapiszDoINI(u, false, lista);
    EXPECT_FALSE(CzytajPlik(sciezka()).contains("LISTA"));
}

struct PrzypadekFlagi
{
    const char* zapisane; // nullptr: no key
    bool baza;
    bool pokazuj;
};

class FlagiTest : public PlikUstawienTest, public ::testing::WithParamInterface<PrzypadekFlagi>
{
};

TEST_P(FlagiTest, TylkoDokladnieTJestUstawione)
{
    const PrzypadekFlagi& p = GetParam();
    QByteArray tekst = "[Opcje]\r\n";
    if (p.zapisane)
        tekst += QByteArray("Baza=") + p.zapisane + "\r\nPokazujWiadomosci=" + p.zapisane + "\r\n";
    wczytaj(tekst);
    EXPECT_EQ(u.Baza, p.baza);
    EXPECT_EQ(u.PokazujWiadomosci, p.pokazuj);
}

INSTANTIATE_TEST_SUITE_P(Wartosci, FlagiTest,
                         ::testing::Values(PrzypadekFlagi{"T", true, true}, PrzypadekFlagi{"t", false, false},
                                           PrzypadekFlagi{"TAK", false, false},
                                           PrzypadekFlagi{"N", false, false},
                                           PrzypadekFlagi{"", false, false},
                                           // an absent key: clear, but "PokazujWiadomosci" set
                                           PrzypadekFlagi{nullptr, false, true}));

TEST_F(PlikUstawienTest, BrakujacaGodzinaToPolnocABlednaTez)
{
    wczytaj("[Harmonogram]\r\nEKopia1=08:15:30\r\nEKopia3=dwunasta\r\nEKopia4=25:00:00\r\n");
    EXPECT_EQ(u.EKopia[0], QTime(8, 15, 30));
    EXPECT_EQ(u.EKopia[1], QTime(0, 0));
    EXPECT_EQ(u.EKopia[2], QTime(0, 0));
    EXPECT_EQ(u.EKopia[3], QTime(0, 0));
}

struct PrzypadekDni
{
    const char* zapisane;
    int oczekiwane;
};

class IleDniTest : public PlikUstawienTest, public ::testing::WithParamInterface<PrzypadekDni>
{
};

TEST_P(IleDniTest, LiczbaDniWZakresieAlboBezZmiany)
{
    u.Ile_Dni_Usuwac = 7;
    QByteArray tekst = "[Lokalizacja]\r\nArchiwum=/a\r\n";
    if (GetParam().zapisane)
        tekst += QByteArray("Ile_Dni_Usuwac=") + GetParam().zapisane + "\r\n";
    wczytaj(tekst + "Minimalizuj=T\r\n");
    EXPECT_EQ(u.Ile_Dni_Usuwac, GetParam().oczekiwane);
    EXPECT_TRUE(u.Minimalizuj); // later keys still load
}

INSTANTIATE_TEST_SUITE_P(Wartosci, IleDniTest,
                         ::testing::Values(PrzypadekDni{"30", 30}, PrzypadekDni{nullptr, 7},
                                           PrzypadekDni{"", 7}, PrzypadekDni{"trzydzieści", 7},
                                           PrzypadekDni{"3", 7}, PrzypadekDni{"1000", 400},
                                           PrzypadekDni{"-5", 7}));

TEST_F(PlikUstawienTest, PusteArchiwumDajeDomyslnaSciezkeBazy)
{
    wczytaj("[Lokalizacja]\r\nArchiwum=\r\nSYSDBA=\r\n");
    EXPECT_EQ(u.Archiwum, QString());
    EXPECT_EQ(u.SYSDBA, QString());
    EXPECT_EQ(sciezki.FEKopia, QString());
    EXPECT_EQ(sciezki.FEBaza, QStringLiteral("/BAZA.GDB"));
}

TEST_F(PlikUstawienTest, ListaCzytaWszystkieKluczePoKolei)
{
    const QString a = programSerwowany(QStringLiteral("a"), QStringLiteral("LI"));
    const QString b = programSerwowany(QStringLiteral("b"), QStringLiteral("KL"));
    const QString c = programSerwowany(QStringLiteral("c"), QStringLiteral("XY"));
    const QString d = programSerwowany(QStringLiteral("d"), QString());
    QByteArray tekst = "[LISTA]\r\n";
    tekst += "PROGRAM12=" + d.toUtf8() + "\r\n";
    tekst += "PROGRAM2=" + b.toUtf8() + "\r\n";
    tekst += "program0=" + a.toUtf8() + "\r\n";
    tekst += "PROGRAM3=" + (katalog.path() + QStringLiteral("/usuniety/konfig.ini")).toUtf8() + "\r\n";
    tekst += "PROGRAM4=\r\n";
    tekst += "PROGRAM11=" + c.toUtf8() + "\r\n";
    wczytaj(tekst);
    EXPECT_EQ(lista.KONFIG(), (QStringList{a, b, c, d}));
    // A kind not in the table shows its code, an empty code the file's path.
    EXPECT_EQ(lista.nazwy(),
              (QStringList{QStringLiteral("Lipa"), QStringLiteral("Klon"), QStringLiteral("XY"), d}));

    plik().ZapiszDoINI(u, false, lista);
    const QByteArray zapisany = CzytajPlik(sciezka());
    EXPECT_TRUE(zapisany.endsWith("[LISTA]\r\nPROGRAM0=" + a.toUtf8() + "\r\nPROGRAM1=" + b.toUtf8() +
                                  "\r\nPROGRAM2=" + c.toUtf8() + "\r\nPROGRAM3=" + d.toUtf8() + "\r\n"))
        << zapisany.constData();
}

TEST_F(PlikUstawienTest, NieudanyZapisZglaszaSciezkeIZostawiaWczesniejszeKlucze)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    plik().ZapiszDoINI(u, false, lista);
    QFile::setPermissions(katalog.path(), QFile::ReadOwner | QFile::ExeOwner);
    u.Pn = false;
    try {
        plik().ZapiszDoINI(u, false, lista);
        ADD_FAILURE() << "no error";
    } catch (const BladZapasnika& blad) {
        EXPECT_EQ(blad.tekst(), QStringLiteral("Unable to write to ") + sciezka());
    }
    QFile::setPermissions(katalog.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(CzytajPlik(sciezka()).contains("Pn=T"));
}

TEST_F(PlikUstawienTest, NieudanyPierwszyZapisZostawiaDomyslneIPustaListe)
{
    const PlikUstawien wBrakujacym(katalog.path() + QStringLiteral("/nie/ma/folderu/konfig.ini"));
    KomunikatyTestowe komunikaty;
    u.Pn = false;
    wBrakujacym.OdczytajINI(u, lista, sciezki, false, &komunikaty);
    EXPECT_EQ(u, Ustawienia{});
    EXPECT_TRUE(lista.pusta());
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(komunikaty.pokazane[0].tekst.startsWith(QStringLiteral("Unable to write to ")));
}

TEST(AutomatWlaczony, TylkoDokladnieNZatrzymuje)
{
    EXPECT_FALSE(AutomatWlaczony(QStringLiteral("N")));
    EXPECT_TRUE(AutomatWlaczony(QStringLiteral("T")));
    EXPECT_TRUE(AutomatWlaczony(QStringLiteral("n")));
    EXPECT_TRUE(AutomatWlaczony(QString()));
}

TEST(UstawieniaDomyslne, NieZmieniaHaslaAOdpowiedzNieNicNieRobi)
{
    KomunikatyTestowe komunikaty;
    Ustawienia u;
    u.SYSDBA = QStringLiteral("haslo");
    u.Pn = false;
    int zapisy = 0;
    komunikaty.odpowiedzi = {false};
    EXPECT_FALSE(aDomyslneExecute(u, komunikaty, [&] { ++zapisy; }));
    EXPECT_FALSE(u.Pn);
    EXPECT_EQ(zapisy, 0);

    komunikaty.odpowiedzi = {true};
    EXPECT_TRUE(aDomyslneExecute(u, komunikaty, [&] { ++zapisy; }));
    EXPECT_TRUE(u.Pn);
    EXPECT_EQ(u.SYSDBA, QStringLiteral("haslo"));
    EXPECT_EQ(zapisy, 1);
    ASSERT_EQ(komunikaty.pokazane.size(), 2);
    EXPECT_EQ(komunikaty.pokazane[1].tekst,
              QStringLiteral("Czy na pewno chcesz ustawić domyślne wartości archiwizacji?"));
    EXPECT_EQ(komunikaty.pokazane[1].tytul, QStringLiteral("Domyślne"));
}

TEST(ZapiszUstawienia, AutostartNajpierwPotemZapis)
{
    QTemporaryDir xdg;
    qputenv("XDG_CONFIG_HOME", xdg.path().toUtf8());
    const QString wpis = xdg.path() + QStringLiteral("/autostart/Zapasnik.desktop");
    QStringList kolejnosc;
    aZapiszDoPlikuExecute(true, QStringLiteral("/opt/Zapasnik/zapasnik"), [&] {
        kolejnosc << QStringLiteral("zapis");
        EXPECT_TRUE(QFile::exists(wpis));
    });
    EXPECT_EQ(kolejnosc, QStringList{QStringLiteral("zapis")});
    aZapiszDoPlikuExecute(false, QStringLiteral("/opt/Zapasnik/zapasnik"),
                          [&] { kolejnosc << QStringLiteral("zapis"); });
    EXPECT_FALSE(QFile::exists(wpis));
    // Deleting an entry that is not there is no error.
    EXPECT_NO_THROW(aZapiszDoPlikuExecute(false, QStringLiteral("/x"), {}));
    qunsetenv("XDG_CONFIG_HOME");
}

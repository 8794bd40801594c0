// The settings file on disk: the first start's defaults, the value forms, the program list and the
// settings commands.
#include "settings/PlikUstawien.h"

#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/KomunikatyTestowe.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"
#include "support/WpisAutostartu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Each test gets a fresh temporary folder. plik() builds a new PlikUstawien on every call, so only
// the file on disk carries anything from a save to a load.
class PlikUstawienTest : public ::testing::Test
{
protected:
    QString sciezka() const { return katalog.path() + QStringLiteral("/konfig.ini"); }
    PlikUstawien plik() const { return PlikUstawien(sciezka()); }

    // Writes the file as given and loads it.
    void wczytaj(const QByteArray& tekst)
    {
        ZapiszPlik(sciezka(), tekst);
        // The file already exists when this load runs, so it reads what was written instead of
        // creating the first start's defaults.
        plik().OdczytajINI(u, lista, sciezki, false);
    }

    // Creates a program's configuration under a subfolder of the temporary folder and returns the
    // path the list stores. The code LI is listed under the name Lipa.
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

// No file yet: the load writes the defaults and resets u to them, even though Pn and
// Ile_Dni_Usuwac were changed beforehand.
TEST_F(PlikUstawienTest, PierwszyStartZapisujeDomyslne)
{
    u.Pn = false;
    u.Ile_Dni_Usuwac = 99;
    plik().OdczytajINI(u, lista, sciezki, false);

    // Every line ends in CRLF, flags are T or N, times are HH:mm:ss, and an empty password is
    // written as nothing after "SYSDBA=".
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
    EXPECT_EQ(plik().czytajAutomat(), QStringLiteral("N"));
    // With no other location given, the copy path follows the default archive.
    EXPECT_EQ(sciezki.FEKopia, DomyslneArchiwum());
}

// Every kind of value is moved off its default. This includes a password and an archive path with
// Polish letters, and 400 days, which is the highest value IleDniTest keeps.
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
    // Passing true here is what makes czytajAutomat return "T" afterwards.
    plik().ZapiszDoINI(u, true, lista);

    Ustawienia wczytane;
    ListaProgramow wczytana;
    plik().OdczytajINI(wczytane, wczytana, sciezki, false);
    EXPECT_EQ(wczytane, u);
    EXPECT_EQ(wczytana.KONFIG(), lista.KONFIG());
    EXPECT_EQ(wczytana.nazwy(), QStringList{QStringLiteral("Lipa")});
    EXPECT_EQ(plik().czytajAutomat(), QStringLiteral("T"));
    EXPECT_EQ(sciezki.FEKopia, u.Archiwum);
    // The database path is the archive folder, the platform separator, then BAZA.GDB.
    EXPECT_EQ(sciezki.FEBaza, u.Archiwum + SEP() + QStringLiteral("BAZA.GDB"));
}

// The password is not in the file in plain text. Its coded form has the same 9 code units as
// "masterkey" and sits as-is between "SYSDBA=" and the line end.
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

// Passwords that the file used to lose, and ordinary ones, through a save and a load of the real file.
struct PrzypadekHasla
{
    const char* nazwa;
    QString haslo;
};

// Names each case in gtest output by its label, not by the password.
void PrintTo(const PrzypadekHasla& p, std::ostream* os)
{
    *os << p.nazwa;
}

class HasloTest : public PlikUstawienTest, public ::testing::WithParamInterface<PrzypadekHasla>
{
};

// Beyond the password, the whole of Ustawienia must come back equal, so an odd password cannot
// spoil the keys after it.
TEST_P(HasloTest, WracaBezZmian)
{
    u.SYSDBA = GetParam().haslo;
    plik().ZapiszDoINI(u, false, lista);
    Ustawienia wczytane;
    plik().OdczytajINI(wczytane, lista, sciezki, false);
    EXPECT_EQ(wczytane.SYSDBA, GetParam().haslo);
    EXPECT_EQ(wczytane, u);
}

// The literals are split after \x01 and \xD800 because a hex escape runs on through hex digits
// such as a and b. ZnakZerowy passes its length, 3, so the zero in the middle is kept.
// SamotnyZnakZastepczy holds a lone surrogate. The last case is 32766 braces plus a tab, 32767
// code units.
INSTANTIATE_TEST_SUITE_P(
    Hasla, HasloTest,
    ::testing::Values(PrzypadekHasla{"Zwykle", QStringLiteral("masterkey")},
                      PrzypadekHasla{"Puste", QString()},
                      PrzypadekHasla{"PolskieLitery", QStringLiteral("zażółć gęślą jaźń ŻÓŁW")},
                      // scrambled into a value in single quotes
                      PrzypadekHasla{"DolaryNaKoncach", QStringLiteral("$tajne$")},
                      PrzypadekHasla{"CudzyslowyNaKoncach", QStringLiteral("\"hasło\"")},
                      PrzypadekHasla{"OdstepyNaKoncach", QStringLiteral("  hasło  ")},
                      // scrambled into blanks and control characters at the ends
                      PrzypadekHasla{"TabulatorNaKoncu", QStringLiteral("haslo\t")},
                      PrzypadekHasla{"ZnakiSterujace", QString::fromUtf16(u"\x1D\x01"
                                                                          u"ab\x1F")},
                      PrzypadekHasla{"KoniecWiersza", QStringLiteral("dwa\nwiersze\r")},
                      PrzypadekHasla{"ZnakZerowy", QString::fromUtf16(u"a\0b", 3)},
                      // scrambled outside the ANSI code page
                      PrzypadekHasla{"Klamra", QStringLiteral("ab}cd~|")},
                      PrzypadekHasla{"PolskaLiteraNaKoncu", QStringLiteral("hasłoą")},
                      // scrambled into the mark of the other stored form
                      PrzypadekHasla{"JakZnacznik", QString::fromUtf16(u"\x1E\x1E-..-")},
                      PrzypadekHasla{"Znacznik", QStringLiteral("!!0041")},
                      PrzypadekHasla{"SamotnyZnakZastepczy", QString::fromUtf16(u"a\xD800"
                                                                                u"b\xFFFF")},
                      PrzypadekHasla{"Emoji", QStringLiteral("😀 hasło")},
                      PrzypadekHasla{"Dlugie", QString(3000, QLatin1Char('x'))},
                      PrzypadekHasla{"NajdluzszePoleEdycji",
                                     QString(32766, QChar(u'}')) + QLatin1Char('\t')}),
    [](const ::testing::TestParamInfo<PrzypadekHasla>& info) { return std::string(info.param.nazwa); });

// Many passwords made of the troublesome characters, each stored and read back through the file.
TEST_F(PlikUstawienTest, KazdeHasloWracaBezZmian)
{
    // The surrogate halves D83D and DE00 are separate entries, so random picks also make lone or
    // reversed halves, not only whole emoji.
    const std::u16string znaki = u"aZ0 $'\"\t\x1D\x1E\x1F!}|~ąłŻó€\x80\xFFFF\xD83D\xDE00\n\r=;[]#\\";
    // A fixed seed makes every run try the same 300 passwords, so a failure repeats.
    std::mt19937 los(20240305);
    for (int proba = 0; proba < 300; ++proba) {
        QString haslo;
        // Lengths run from 0 to 23, so the empty password is among them.
        const int dlugosc = int(los() % 24);
        for (int i = 0; i < dlugosc; ++i)
            haslo += QChar(znaki[los() % znaki.size()]);
        u.SYSDBA = haslo;
        plik().ZapiszDoINI(u, false, lista);
        Ustawienia wczytane;
        plik().OdczytajINI(wczytane, lista, sciezki, false);
        // ASSERT stops at the first password that does not come back, and the attempt number
        // identifies it.
        ASSERT_EQ(wczytane.SYSDBA, haslo) << "password #" << proba;
    }
}

// An ordinary password is stored as it always was, so either tool reads a file the other wrote.
TEST_F(PlikUstawienTest, ZwykleHasloZapisaneJakDawniejIDawnyZapisSieWczytuje)
{
    // The ordinary stored form is checked in both directions: this tool writes it, and a file
    // holding only that line loads back to the same password.
    for (const QString& haslo : {QStringLiteral("masterkey"), QStringLiteral("Budzik 2024!"),
                                 QStringLiteral("ó#x{[=]"), QStringLiteral("'ab'")}) {
        u.SYSDBA = haslo;
        plik().ZapiszDoINI(u, false, lista);
        EXPECT_TRUE(CzytajPlik(sciezka()).contains("\r\nSYSDBA=" + TekstIni(Zakoduj(haslo)) + "\r\n"))
            << haslo.toStdString();

        ZapiszPlik(sciezka(), "[Lokalizacja]\r\nSYSDBA=" + TekstIni(Zakoduj(haslo)) + "\r\n");
        Ustawienia wczytane;
        plik().OdczytajINI(wczytane, lista, sciezki, false);
        EXPECT_EQ(wczytane.SYSDBA, haslo);
    }
}

TEST(Zakoduj, OdkodujOdwracaKazdaJednostkeUtf16)
{
    // The string is created uninitialized, then every index from 0 to 65535 is filled with its own
    // code unit.
    QString wszystkie(65536, Qt::Uninitialized);
    for (int c = 0; c < 65536; ++c)
        wszystkie[c] = QChar(char16_t(c));
    const QString zakodowane = Zakoduj(wszystkie);
    EXPECT_EQ(zakodowane.size(), wszystkie.size());
    // Coding is length-preserving and changes at least one unit, and decoding restores all 65536.
    EXPECT_NE(zakodowane, wszystkie);
    EXPECT_EQ(Odkoduj(zakodowane), wszystkie);
    EXPECT_EQ(Zakoduj(QString()), QString());
}

// The file holds the password: a new one is the owner's alone whatever the umask, and an existing one
// keeps the permissions it was given.
TEST_F(PlikUstawienTest, NowyPlikTylkoDlaWlascicielaIstniejacyZachowujePrawa)
{
    ZAPASNIK_POMIN_NA_WINDOWS("POSIX modes and the umask: on Windows a new file takes its folder's access rights");
    // The umask is process-wide, so it is set back right after the load, before anything can fail.
    // With 022 a file would normally get 0644, yet a new settings file must be 0600.
    const int dawnaMaska = UstawMaske(022);
    plik().OdczytajINI(u, lista, sciezki, false);
    UstawMaske(dawnaMaska);
    EXPECT_EQ(PrawaPliku(sciezka()), 0600);

    // After the mode is changed to 0640, the next save keeps 0640. Pn=N shows that the save really
    // rewrote the file.
    ASSERT_TRUE(UstawPrawa(sciezka(), 0640));
    u.SYSDBA = QStringLiteral("nowe hasło");
    u.Pn = false;
    plik().ZapiszDoINI(u, false, lista);
    EXPECT_EQ(PrawaPliku(sciezka()), 0640);
    EXPECT_TRUE(CzytajPlik(sciezka()).contains("Pn=N"));
}

// Saving the same settings twice gives identical bytes.
TEST_F(PlikUstawienTest, DwaZapisyBezZmianyNieZmieniajaPliku)
{
    lista.dodaj(QStringLiteral("Lipa"), programSerwowany(QStringLiteral("a")));
    plik().ZapiszDoINI(u, false, lista);
    const QByteArray pierwszy = CzytajPlik(sciezka());
    plik().ZapiszDoINI(u, false, lista);
    EXPECT_EQ(CzytajPlik(sciezka()), pierwszy);
}

// The unknown key Wlasny stays in place within [Opcje]. Baza is overwritten from u. The old
// [LISTA] with its missing path is replaced by one section at the end of the file.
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

// Saving an empty list removes the section entirely, not just its keys.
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

// Only the exact "T" sets a flag; "t", "TAK", "N" and empty all clear it. With [Opcje] present but
// the keys absent, Baza is cleared while PokazujWiadomosci stays set.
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

// EKopia2 is missing, and "dwunasta" and 25:00:00 cannot be read, so all three load as midnight,
// while the one valid time loads exactly.
TEST_F(PlikUstawienTest, BrakujacaGodzinaToPolnocABlednaTez)
{
    wczytaj("[Harmonogram]\r\nEKopia1=08:15:30\r\nEKopia3=dwunasta\r\nEKopia4=25:00:00\r\n");
    EXPECT_EQ(u.EKopia[0], QTime(8, 15, 30));
    EXPECT_EQ(u.EKopia[1], QTime(0, 0));
    EXPECT_EQ(u.EKopia[2], QTime(0, 0));
    EXPECT_EQ(u.EKopia[3], QTime(0, 0));
}

// Times as machines with other regional settings write them; any other text is taken as absent.
struct PrzypadekGodziny
{
    const char* zapisana;
    QTime oczekiwana;
};

// The text is printed in quotes so the empty case shows as "".
void PrintTo(const PrzypadekGodziny& p, std::ostream* os)
{
    *os << '"' << p.zapisana << '"';
}

class GodzinaTest : public PlikUstawienTest, public ::testing::WithParamInterface<PrzypadekGodziny>
{
};

// EKopia3 is checked too, so a time that cannot be read must not stop the keys after it from
// loading.
TEST_P(GodzinaTest, WczytujeTypoweZapisyGodziny)
{
    wczytaj(QByteArray("[Harmonogram]\r\nEKopia2=") + GetParam().zapisana + "\r\nEKopia3=13:30:00\r\n");
    EXPECT_EQ(u.EKopia[1], GetParam().oczekiwana) << GetParam().zapisana;
    EXPECT_EQ(u.EKopia[2], QTime(13, 30));
}

// Twelve-hour forms are accepted with AM or PM, including "a.m." and no space before PM. 12:00 AM
// becomes 00:00 and 12:30 PM stays 12:30. With AM or PM, hours 13 and 0 are rejected. A mixed
// separator, a one-digit minute, 24:00 and 7:60 are also rejected.
INSTANTIATE_TEST_SUITE_P(
    Zapisy, GodzinaTest,
    ::testing::Values(
        PrzypadekGodziny{"7:30:00 AM", QTime(7, 30)}, PrzypadekGodziny{"3:00:00 PM", QTime(15, 0)},
        PrzypadekGodziny{"15.00.00", QTime(15, 0)}, PrzypadekGodziny{"7:30", QTime(7, 30)},
        PrzypadekGodziny{"07:30:15", QTime(7, 30, 15)}, PrzypadekGodziny{"7.30", QTime(7, 30)},
        PrzypadekGodziny{"10:00 PM", QTime(22, 0)}, PrzypadekGodziny{"11:59:59 pm", QTime(23, 59, 59)},
        PrzypadekGodziny{"12:00:00 AM", QTime(0, 0)}, PrzypadekGodziny{"12:30 PM", QTime(12, 30)},
        PrzypadekGodziny{"7:30 a.m.", QTime(7, 30)}, PrzypadekGodziny{"3:15PM", QTime(15, 15)},
        // none of the forms: midnight, as an absent time
        PrzypadekGodziny{"13:00 PM", QTime(0, 0)}, PrzypadekGodziny{"0:30 AM", QTime(0, 0)},
        PrzypadekGodziny{"7:30.00", QTime(0, 0)}, PrzypadekGodziny{"7:3", QTime(0, 0)},
        PrzypadekGodziny{"24:00", QTime(0, 0)}, PrzypadekGodziny{"7:60", QTime(0, 0)},
        PrzypadekGodziny{"7:30 rano", QTime(0, 0)}, PrzypadekGodziny{"", QTime(0, 0)}));

struct PrzypadekDni
{
    const char* zapisane;
    int oczekiwane;
};

class IleDniTest : public PlikUstawienTest, public ::testing::WithParamInterface<PrzypadekDni>
{
};

// u starts at 7 so that "unchanged" shows as 7. The value 30 is taken. Absent, empty, words, 3 and
// -5 leave 7. 1000 is cut to 400. Minimalizuj, placed after the key, still loads.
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

// An empty archive path is kept empty. The database path then becomes BAZA.GDB at the root:
// c:\BAZA.GDB on Windows, /BAZA.GDB elsewhere.
TEST_F(PlikUstawienTest, PusteArchiwumDajeDomyslnaSciezkeBazy)
{
    wczytaj("[Lokalizacja]\r\nArchiwum=\r\nSYSDBA=\r\n");
    EXPECT_EQ(u.Archiwum, QString());
    EXPECT_EQ(u.SYSDBA, QString());
    EXPECT_EQ(sciezki.FEKopia, QString());
    EXPECT_EQ(sciezki.FEBaza, NaWindows() ? QStringLiteral("c:\\BAZA.GDB") : QStringLiteral("/BAZA.GDB"));
}

// Keys are read whatever their case and sorted by number, not by text. PROGRAM0, 2, 3, 11 and 12
// load in that order, giving a, b, the missing file, c, d. The empty PROGRAM4 is dropped.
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
    // A listed file that is not there (a network drive not connected yet) stays on the list.
    const QString usuniety = katalog.path() + QStringLiteral("/usuniety/konfig.ini");
    EXPECT_EQ(lista.KONFIG(), (QStringList{a, b, usuniety, c, d}));
    // A kind not in the table shows its code, an empty code the file's path, a missing file its path
    // and a note.
    EXPECT_EQ(lista.nazwy(),
              (QStringList{QStringLiteral("Lipa"), QStringLiteral("Klon"),
                           usuniety + QStringLiteral(" (brak pliku konfig.ini)"), QStringLiteral("XY"), d}));

    // The save renumbers the entries from 0 with no gaps: the 11 and 12 become 3 and 4.
    plik().ZapiszDoINI(u, false, lista);
    const QByteArray zapisany = CzytajPlik(sciezka());
    EXPECT_TRUE(zapisany.endsWith("[LISTA]\r\nPROGRAM0=" + a.toUtf8() + "\r\nPROGRAM1=" + b.toUtf8() +
                                  "\r\nPROGRAM2=" + usuniety.toUtf8() + "\r\nPROGRAM3=" + c.toUtf8() +
                                  "\r\nPROGRAM4=" + d.toUtf8() + "\r\n"))
        << zapisany.constData();
}

// A hand-edited or damaged list: which lines load, and which are named in the one message.
struct PrzypadekListy
{
    const char* nazwa;
    const char* lista;              // the lines of [LISTA]; {a} and {b} stand for two served programs
    std::vector<const char*> wpisy; // the paths loaded, in order
    const char* nieodczytane;       // the lines named in the message; nullptr: no message
};

// Names each case in gtest output by its label.
void PrintTo(const PrzypadekListy& p, std::ostream* os)
{
    *os << p.nazwa;
}

class ListaTest : public PlikUstawienTest, public ::testing::WithParamInterface<PrzypadekListy>
{
};

TEST_P(ListaTest, KazdyNumerRazAZlePozycjeSaZgloszone)
{
    const PrzypadekListy& p = GetParam();
    const QString a = programSerwowany(QStringLiteral("a"), QStringLiteral("LI"));
    const QString b = programSerwowany(QStringLiteral("b"), QStringLiteral("KL"));
    // The placeholders are swapped for paths known only at run time, both in the file text and in
    // the expected results.
    const auto podstaw = [&](QString t) {
        return t.replace(QStringLiteral("{a}"), a).replace(QStringLiteral("{b}"), b);
    };
    // Baza=N is placed before [LISTA] so the test can show that a bad list leaves the other
    // settings loading.
    ZapiszPlik(sciezka(), "[Opcje]\r\nBaza=N\r\n[LISTA]\r\n" + podstaw(QString::fromUtf8(p.lista)).toUtf8());
    KomunikatyTestowe komunikaty;
    // With a message sink given, every problem in the list is gathered into one error message.
    plik().OdczytajINI(u, lista, sciezki, false, &komunikaty);

    QStringList oczekiwane;
    for (const char* w : p.wpisy)
        oczekiwane << podstaw(QString::fromUtf8(w));
    EXPECT_EQ(lista.KONFIG(), oczekiwane);
    EXPECT_FALSE(u.Baza); // the other settings load as ever
    if (p.nieodczytane) {
        ASSERT_EQ(komunikaty.pokazane.size(), 1);
        EXPECT_EQ(komunikaty.pokazane[0].tekst,
                  QStringLiteral("Nie odczytano części listy programów z pliku ") + sciezka() +
                      QStringLiteral(":\n") + podstaw(QString::fromUtf8(p.nieodczytane)));
        EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    } else {
        EXPECT_TRUE(komunikaty.pokazane.isEmpty()) << komunikaty.teksty().join('\n').toStdString();
    }

    // The next save writes back what was loaded and nothing else.
    plik().ZapiszDoINI(u, false, lista);
    // The expected section is renumbered from 0, like the save in
    // ListaCzytaWszystkieKluczePoKolei.
    QByteArray zapisana = "[LISTA]\r\n";
    for (int i = 0; i < oczekiwane.size(); ++i)
        zapisana += "PROGRAM" + QByteArray::number(i) + "=" + oczekiwane[i].toUtf8() + "\r\n";
    const QByteArray tekst = CzytajPlik(sciezka());
    EXPECT_TRUE(tekst.endsWith(zapisana)) << tekst.constData();
}

// The first entry for a number wins and later ones are reported. Numbers with a leading zero are
// unknown keys. PROGRAM5 alone loads and is saved as PROGRAM0. An empty path is reported yet still
// takes its number, so the later PROGRAM0={a} counts as a repeat and only {b} loads.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, ListaTest,
    ::testing::Values(
        PrzypadekListy{"Poprawna", "PROGRAM0={a}\r\nProgram1={b}\r\n", {"{a}", "{b}"}, nullptr},
        PrzypadekListy{"PowtorzonyKlucz",
                       "PROGRAM0={a}\r\nPROGRAM1={b}\r\nPROGRAM0={b}\r\n",
                       {"{a}", "{b}"},
                       "PROGRAM0={b} (powtórzony numer pozycji)"},
        PrzypadekListy{"ZeroNaPoczatkuNumeru",
                       "PROGRAM01={b}\r\nPROGRAM1={a}\r\nPROGRAM00={a}\r\n",
                       {"{a}"},
                       "PROGRAM01={b} (nieznany klucz)\nPROGRAM00={a} (nieznany klucz)"},
        PrzypadekListy{"ObcyKlucz",
                       "Uwaga=stara lista\r\nPROGRAM5={a}\r\n",
                       {"{a}"},
                       "Uwaga=stara lista (nieznany klucz)"},
        // A file cut in the middle of a line: what stands before the cut still loads.
        PrzypadekListy{"UcietyKlucz",
                       "PROGRAM0={a}\r\nPROGRAM1={b}\r\nPROGR",
                       {"{a}", "{b}"},
                       "PROGR (wiersz bez znaku \"=\")"},
        PrzypadekListy{
            "UcietyPoZnakuRownosci", "PROGRAM0={a}\r\nPROGRAM1=", {"{a}"}, "PROGRAM1= (brak ścieżki)"},
        PrzypadekListy{"PierwszyPustyWygrywa",
                       "PROGRAM0=\r\nPROGRAM0={a}\r\nPROGRAM1={b}\r\n",
                       {"{b}"},
                       "PROGRAM0= (brak ścieżki)\nPROGRAM0={a} (powtórzony numer pozycji)"}),
    [](const ::testing::TestParamInfo<PrzypadekListy>& info) { return std::string(info.param.nazwa); });

// The first save succeeds; then the folder loses its write permission and the second save must
// throw with the path.
TEST_F(PlikUstawienTest, NieudanyZapisZglaszaSciezkeIZostawiaWczesniejszeKlucze)
{
    ZAPASNIK_POMIN_NA_WINDOWS("a folder its owner may not write into needs POSIX modes (Wine maps no Windows ACLs)");
    // Root ignores the folder's mode, so the save would not fail.
    if (PrawaRoota())
        GTEST_SKIP() << "root writes into read-only folders";
    plik().ZapiszDoINI(u, false, lista);
    // Only the folder's permissions change; the file keeps its own.
    QFile::setPermissions(katalog.path(), QFile::ReadOwner | QFile::ExeOwner);
    u.Pn = false;
    try {
        plik().ZapiszDoINI(u, false, lista);
        ADD_FAILURE() << "no error";
    } catch (const BladZapasnika& blad) {
        EXPECT_EQ(blad.tekst(), QStringLiteral("Unable to write to ") + sciezka());
    }
    // Write permission is given back before the file is read and before QTemporaryDir removes the
    // folder. Pn=T shows the failed save left the earlier contents.
    QFile::setPermissions(katalog.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(CzytajPlik(sciezka()).contains("Pn=T"));
}

// The folder does not exist, so the first start's save fails. The failure comes as one message,
// not an exception, and u still ends at the defaults with an empty list.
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

// Only the exact "N" stops automatic archiving; "n" and an empty value leave it on.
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
    // Each entry answers the next question shown. After "no", neither the settings nor the save
    // callback are touched.
    komunikaty.odpowiedzi = {false};
    EXPECT_FALSE(aDomyslneExecute(u, komunikaty, [&] { ++zapisy; }));
    EXPECT_FALSE(u.Pn);
    EXPECT_EQ(zapisy, 0);

    komunikaty.odpowiedzi = {true};
    // After "yes", the defaults replace everything except the password, and the save callback runs
    // once.
    EXPECT_TRUE(aDomyslneExecute(u, komunikaty, [&] { ++zapisy; }));
    EXPECT_TRUE(u.Pn);
    EXPECT_EQ(u.SYSDBA, QStringLiteral("haslo"));
    EXPECT_EQ(zapisy, 1);
    // Both calls showed the question, so it is the second one shown.
    ASSERT_EQ(komunikaty.pokazane.size(), 2);
    EXPECT_EQ(komunikaty.pokazane[1].tekst,
              QStringLiteral("Czy na pewno chcesz ustawić domyślne wartości archiwizacji?"));
    EXPECT_EQ(komunikaty.pokazane[1].tytul, QStringLiteral("Domyślne"));
}

// The check inside the callback proves the autostart entry exists before the save runs. Saving
// with false then removes the entry.
TEST(ZapiszUstawienia, AutostartNajpierwPotemZapis)
{
    const MiejsceAutostartu autostart(QStringLiteral("Zapasnik"));
    QStringList kolejnosc;
    aZapiszDoPlikuExecute(true, QStringLiteral("/opt/Zapasnik/zapasnik"), [&] {
        kolejnosc << QStringLiteral("zapis");
        EXPECT_TRUE(autostart.wpisIstnieje());
    });
    // The save callback runs only once per call.
    EXPECT_EQ(kolejnosc, QStringList{QStringLiteral("zapis")});
    aZapiszDoPlikuExecute(false, QStringLiteral("/opt/Zapasnik/zapasnik"),
                          [&] { kolejnosc << QStringLiteral("zapis"); });
    EXPECT_FALSE(autostart.wpisIstnieje());
    // Deleting an entry that is not there is no error.
    EXPECT_NO_THROW(aZapiszDoPlikuExecute(false, QStringLiteral("/x"), {}));
}

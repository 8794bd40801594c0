// Served programs: the kind code from konfig.ini (only a to z are upper-cased), the group tests, and the list's add and remove.
#include "programs/ListaProgramow.h"
#include "programs/RodzajProgramu.h"
#include "doubles/KomunikatyTestowe.h"
#include "platform/Konwencje.h"
#include "support/Pliki.h"
#include "support/TekstIni.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// One case of the kind-code test: the konfig.ini text, the code NazwaProgramu must give, whether
// the file is accepted, and the display name expected when it is.
struct PrzypadekNazwy
{
    const char* zawartosc; // the konfig.ini's text (written in the system's INI encoding); nullptr: no file
    // Cases show the code is at most the first two characters with only a to z upper-cased: "li"
    // gives "LI", "KLX" gives "KL", "Dąbrowa" gives "Dą".
    const char* kod;
    // Decides both the expected result of the group checks and which branch of list assertions
    // runs.
    bool przyjety;
    // Compared only when the file is accepted; left empty otherwise.
    const char* nazwaWyswietlana;
};

// Each case gets a fresh temporary folder, so one case's konfig.ini never reaches the next.
class KodRodzajuTest : public ::testing::TestWithParam<PrzypadekNazwy>
{
protected:
    QTemporaryDir katalog;
};

} // namespace

TEST_P(KodRodzajuTest, KodIGrupaZNAZWA)
{
    const PrzypadekNazwy& p = GetParam();
    const QString plik = katalog.path() + QStringLiteral("/konfig.ini");
    // With nullptr no file is written, so the code must come back empty and the file be refused.
    if (p.zawartosc)
        ZapiszPlik(plik, TekstIni(QString::fromUtf8(p.zawartosc)));
    EXPECT_EQ(NazwaProgramu(plik), QString::fromUtf8(p.kod));
    // A file is accepted when either group check says so; each case ties that to its przyjety
    // flag.
    EXPECT_EQ(SprawdzCzyProgramWelmar(plik) || SprawdzCzyProgramOrvent(plik), p.przyjety);

    ListaProgramow lista;
    KomunikatyTestowe komunikaty;
    // Adding must agree with the group checks: the list takes exactly the files they accept.
    EXPECT_EQ(aDodajDoListyExecute(lista, plik, komunikaty), p.przyjety);
    if (p.przyjety) {
        // Names and paths are kept as two sequences of equal length, so both gain one entry.
        EXPECT_EQ(lista.nazwy(), QStringList{QString::fromUtf8(p.nazwaWyswietlana)});
        EXPECT_EQ(lista.KONFIG(), QStringList{plik});
        EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    } else {
        // A refused file leaves the list empty and shows exactly one error message with a fixed
        // text and title.
        EXPECT_TRUE(lista.pusta());
        ASSERT_EQ(komunikaty.pokazane.size(), 1);
        EXPECT_EQ(komunikaty.pokazane[0].tekst,
                  QStringLiteral("Wybrany plik nie jest poprawnym plikiem konfiguracyjnym."));
        EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
        EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    }
}

// "[program]" with "nazwa=Lipa Kadry" and CRLF still gives "LI", so section and key match in any
// letter case. "Dąbrowa" gives "Dą", which matches no kind because "ą" is not upper-cased. A
// one-letter "M" is refused, and an "[INNA]" section gives an empty code.
INSTANTIATE_TEST_SUITE_P(Przypadki, KodRodzajuTest,
                         ::testing::Values(PrzypadekNazwy{"[PROGRAM]\nNAZWA=li\n", "LI", true, "Lipa"},
                                           PrzypadekNazwy{"[program]\r\nnazwa=Lipa Kadry\r\n", "LI", true,
                                                          "Lipa"},
                                           PrzypadekNazwy{"[PROGRAM]\nNAZWA=Dąbrowa\n", "Dą", false, ""},
                                           PrzypadekNazwy{"[PROGRAM]\nNAZWA=da\n", "DA", true, "Dąb"},
                                           PrzypadekNazwy{"[PROGRAM]\nNAZWA=KLX\n", "KL", true, "Klon"},
                                           PrzypadekNazwy{"[PROGRAM]\nNAZWA=ol\n", "OL", true, "Olcha"},
                                           PrzypadekNazwy{"[PROGRAM]\nNAZWA=M\n", "M", false, ""},
                                           PrzypadekNazwy{"[PROGRAM]\nNAZWA=\n", "", false, ""},
                                           PrzypadekNazwy{"[INNA]\nNAZWA=LI\n", "", false, ""},
                                           PrzypadekNazwy{"to nie jest plik INI\x01\x02", "", false, ""},
                                           PrzypadekNazwy{nullptr, "", false, ""}));

// Kind lookup by code is case-sensitive: "li" has no name, and an empty code gives none either.
TEST(RodzajProgramu, TabelaOsmiuRodzajowWKolejnosci)
{
    QStringList kody;
    for (const RodzajProgramu& r : TabelaRodzajow())
        kody << r.kod;
    EXPECT_EQ(kody, QStringList({"LI", "DA", "BU", "CI", "MO", "KL", "JE", "OL"}));
    EXPECT_EQ(NazwaRodzaju(QStringLiteral("MO")), QStringLiteral("Modrzew"));
    EXPECT_EQ(NazwaRodzaju(QStringLiteral("JE")), QStringLiteral("Jesion"));
    EXPECT_FALSE(NazwaRodzaju(QStringLiteral("li")).has_value());
    EXPECT_FALSE(NazwaRodzaju(QString()).has_value());
}

// "KONFIG.INI" is refused with the bad-file message, so the extension must be lower case. The rest
// of the name is free, as the next file with a blank in its name shows.
TEST(ListaProgramow, RozszerzenieMusiBycDokladnieIni)
{
    QTemporaryDir katalog;
    const QString plik = katalog.path() + QStringLiteral("/KONFIG.INI");
    ZapiszPlik(plik, "[PROGRAM]\nNAZWA=LI\n");
    ListaProgramow lista;
    KomunikatyTestowe komunikaty;
    EXPECT_FALSE(aDodajDoListyExecute(lista, plik, komunikaty));
    EXPECT_EQ(komunikaty.teksty(), QStringList{KOMUNIKAT_ZLY_PLIK});

    // Any other name ending in ".ini" with a known code is accepted.
    const QString inny = katalog.path() + QStringLiteral("/ustawienia programu.ini");
    ZapiszPlik(inny, "[PROGRAM]\nNAZWA=BU\n");
    EXPECT_TRUE(aDodajDoListyExecute(lista, inny, komunikaty));
    // Only "Buk" is listed: the refused file never entered the shared list.
    EXPECT_EQ(lista.nazwy(), QStringList{QStringLiteral("Buk")});
}

TEST(ListaProgramow, AnulowanieNicNieZmienia)
{
    ListaProgramow lista;
    KomunikatyTestowe komunikaty;
    // With no path (std::nullopt) nothing is added and no message is shown.
    EXPECT_FALSE(aDodajDoListyExecute(lista, std::nullopt, komunikaty));
    EXPECT_TRUE(lista.pusta());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

TEST(ListaProgramow, UsuwaWybranyIndeksZObuSekwencji)
{
    QTemporaryDir katalog;
    // The returned path is the one added and the one KONFIG() later holds.
    const QString lipa = UtworzKonfigProgramu(katalog.path() + QStringLiteral("/lipa"), QStringLiteral("LI"));
    const QString klon = UtworzKonfigProgramu(katalog.path() + QStringLiteral("/klon"), QStringLiteral("KL"));
    ListaProgramow lista;
    KomunikatyTestowe komunikaty;
    for (const QString& plik : {lipa, klon})
        ASSERT_TRUE(aDodajDoListyExecute(lista, plik, komunikaty));
    // The list of an old settings file may hold a file twice; the command removes by index.
    lista.dodaj(NazwaWyswietlana(lipa), lipa);
    EXPECT_EQ(lista.nazwy(), QStringList({"Lipa", "Klon", "Lipa"}));

    // No selection: a message, nothing changes.
    EXPECT_FALSE(aUsunZListyExecute(lista, -1, komunikaty));
    EXPECT_EQ(komunikaty.teksty(), QStringList{QStringLiteral("Nie wskazano pozycji do usunięcia.")});
    EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);

    // No to the question: nothing changes.
    komunikaty.odpowiedzi = {false};
    EXPECT_FALSE(aUsunZListyExecute(lista, 0, komunikaty));
    EXPECT_EQ(lista.liczba(), 3);
    EXPECT_EQ(komunikaty.pokazane.back().tekst, QStringLiteral("Czy na pewno usunąć wskazaną pozycję?"));
    EXPECT_TRUE(komunikaty.pokazane.back().pytanie);

    komunikaty.odpowiedzi = {true};
    // Removing index 1 drops Klon from names and paths together, leaving both Lipa entries.
    // Removal goes by position, not by file.
    EXPECT_TRUE(aUsunZListyExecute(lista, 1, komunikaty));
    EXPECT_EQ(lista.nazwy(), QStringList({"Lipa", "Lipa"}));
    EXPECT_EQ(lista.KONFIG(), QStringList({lipa, lipa}));
}

// Section and keys written in mixed case are still read. A missing file gives three empty fields
// rather than an error.
TEST(RodzajProgramu, LokalizacjaBezWzgleduNaWielkoscLiter)
{
    QTemporaryDir katalog;
    const QString plik = katalog.path() + QStringLiteral("/konfig.ini");
    ZapiszPlik(plik, "[Lokalizacja]\r\nserwer=srv\r\nKatalogBazy=D:/dane\r\nbaza=lipa.fdb\r\n");
    const LokalizacjaBazy l = CzytajLokalizacje(plik);
    EXPECT_EQ(l.serwer, QStringLiteral("srv"));
    EXPECT_EQ(l.katalogBazy, QStringLiteral("D:/dane"));
    EXPECT_EQ(l.baza, QStringLiteral("lipa.fdb"));
    const LokalizacjaBazy brak = CzytajLokalizacje(katalog.path() + QStringLiteral("/brak.ini"));
    EXPECT_TRUE(brak.serwer.isEmpty() && brak.katalogBazy.isEmpty() && brak.baza.isEmpty());
}

namespace {

// A konfig.ini already listed, added again under another spelling of its path.
struct PrzypadekPowtorzenia
{
    // Also becomes the name of the generated test.
    const char* opis;
    // The path the user picks, from the folder of the test (which holds Lipa/konfig.ini, listed).
    std::function<QString(const QString& katalog)> sciezka;
    bool tenSamPlik;         // the same file on every system
    bool tenSamBezWielkosci; // the same file where names have no letter case
};

class PowtorzonyPlikTest : public ::testing::TestWithParam<PrzypadekPowtorzenia>
{
};

// Brings back the current folder a case changes.
struct BiezacyKatalog
{
    // Taken at construction, before the test changes the current folder, and restored in the
    // destructor.
    QString poprzedni = QDir::currentPath();
    ~BiezacyKatalog() { QDir::setCurrent(poprzedni); }
};

} // namespace

TEST_P(PowtorzonyPlikTest, DodanieJuzWpisanegoPlikuOdmowioneZKomunikatem)
{
    const PrzypadekPowtorzenia& p = GetParam();
    QTemporaryDir katalog;
    // Declared after katalog, so it is destroyed first: the current folder is restored before the
    // temporary folder is removed.
    const BiezacyKatalog biezacy;
    // The relative case "Lipa/konfig.ini" is resolved against this folder.
    ASSERT_TRUE(QDir::setCurrent(katalog.path()));
    const QString lipa = UtworzKonfigProgramu(katalog.path() + QStringLiteral("/Lipa"), QStringLiteral("LI"));
    ListaProgramow lista;
    KomunikatyTestowe komunikaty;
    ASSERT_TRUE(aDodajDoListyExecute(lista, lipa, komunikaty));

    const QString druga = p.sciezka(katalog.path());
    // Another folder's konfig.ini where the system tells the names apart.
    if (!QFileInfo::exists(druga))
        UtworzKonfigProgramu(QFileInfo(druga).absolutePath(), QStringLiteral("KL"));
    // For "inna_wielkosc_liter" only the second flag is set, so the file is refused only where
    // file names ignore letter case.
    const bool odrzucony =
        p.tenSamPlik || (p.tenSamBezWielkosci && platforma::NazwyPlikowBezWielkosciLiter());
    EXPECT_EQ(aDodajDoListyExecute(lista, druga, komunikaty), !odrzucony);
    if (odrzucony) {
        EXPECT_EQ(lista.KONFIG(), QStringList{lipa});
        ASSERT_EQ(komunikaty.pokazane.size(), 1);
        // The message names the path made absolute and cleaned, with the system's separators:
        // "/./Lipa/../Lipa//konfig.ini" appears as the folder followed by Lipa/konfig.ini.
        EXPECT_EQ(komunikaty.pokazane[0].tekst, KOMUNIKAT_JUZ_NA_LISCIE.arg(QDir::toNativeSeparators(
                                                    QDir::cleanPath(QFileInfo(druga).absoluteFilePath()))));
        EXPECT_EQ(komunikaty.pokazane[0].ikona, IkonaKomunikatu::Informacja);
        EXPECT_EQ(komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    } else {
        // An accepted second file makes two entries and shows no message at all.
        EXPECT_EQ(lista.liczba(), 2);
        EXPECT_TRUE(komunikaty.pokazane.isEmpty());
    }
}

// Each case's opis string becomes the generated test's name.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, PowtorzonyPlikTest,
    ::testing::Values(
        PrzypadekPowtorzenia{"ta_sama_sciezka",
                             [](const QString& k) { return k + QStringLiteral("/Lipa/konfig.ini"); }, true,
                             true},
        PrzypadekPowtorzenia{
            "z_kropkami", [](const QString& k) { return k + QStringLiteral("/./Lipa/../Lipa//konfig.ini"); },
            true, true},
        PrzypadekPowtorzenia{"wzgledna", [](const QString&) { return QStringLiteral("Lipa/konfig.ini"); },
                             true, true},
        PrzypadekPowtorzenia{"inna_wielkosc_liter",
                             [](const QString& k) { return k + QStringLiteral("/LIPA/konfig.ini"); }, false,
                             true},
        PrzypadekPowtorzenia{"inny_program",
                             [](const QString& k) { return k + QStringLiteral("/Klon/konfig.ini"); }, false,
                             false}),
    [](const ::testing::TestParamInfo<PrzypadekPowtorzenia>& i) { return std::string(i.param.opis); });

// "zapasnik --przywroc": the restore without a window, with the runner double.
#include "engine/ZadaniaKonsoli.h"

#include "core/Blad.h"
#include "core/Sciezki.h"
#include "doubles/DostepSerweraTestowy.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/ZapisDziennikaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zapasnik::testy {
namespace {

// Each case changes exactly one thing in the fixture, in the test's switch, before the restore
// runs.
enum class Przypadek
{
    Udany,
    BrakKopii,
    BazaToKopia,
    BazaNiePowstala,
    GbakOdmowil,
    GbakZatrzymany,
    InnyKomputer,
};

// kod is the expected exit code, logNaWyjsciu says whether the job's log is printed to standard
// output, and linieLogu is the number of '\n' characters expected there.
struct Oczekiwanie
{
    Przypadek przypadek;
    int kod;
    bool logNaWyjsciu;
    int linieLogu;
    const char* komunikat; // expected on standard error, empty: nothing
};

void PrintTo(const Oczekiwanie& o, std::ostream* os)
{
    // Indexed by the enum's value, so these names must stay in the same order as the declaration
    // of Przypadek.
    static const char* const NAZWY[] = {"Udany",       "BrakKopii",      "BazaToKopia", "BazaNiePowstala",
                                        "GbakOdmowil", "GbakZatrzymany", "InnyKomputer"};
    *os << NAZWY[int(o.przypadek)];
}

class WierszPolecenTest : public ::testing::TestWithParam<Oczekiwanie>
{
protected:
    // Before each run the backup file exists and the runner's output has a "\r\n" break. The
    // runner creates the database file named by its last argument, unless tworzBaze is cleared.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        kopia = m_tmp.filePath(QStringLiteral("kopia.GDK"));
        baza = m_tmp.filePath(QStringLiteral("baza.GDB"));
        ZapiszPlik(kopia, "kopia");
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak:opening file\r\ngbak:finishing");
        // gbak as the double plays it: it creates the file named last.
        uruchamiacz.przyUruchomieniu = [this](const ZlecenieUruchomienia& z) {
            // tworzBaze is read when the runner runs, not in SetUp, so the test body can still
            // clear it.
            if (tworzBaze)
                ZapiszPlik(z.argumenty.last(), "baza");
        };
    }

    int uruchom()
    {
        // Both streams write into QString members, so the test reads standard output and standard
        // error as text after the call.
        QTextStream wyjscie(&tekstWyjscia), bledy(&tekstBledow);
        return PrzywrocZWierszaPolecen(kopia, baza, ZastepowanieBazy::Odmow, QStringLiteral("tajne"),
                                       QStringLiteral("/opt/Zapasnik"), wyjscie, bledy, zaleznosci);
    }

    QTemporaryDir m_tmp;
    QString kopia, baza;
    bool tworzBaze = true;
    UruchamiaczTestowy uruchamiacz;
    // The default moment of 5 March 2024 is why the log must begin with "Data rozpoczęcia:
    // 05.03.2024".
    ZegarTestowy zegar;
    const Formaty formaty{QStringLiteral("HH:mm:ss")};
    QStringList zapisane;
    // The double calls this member through this at the moment of saving, so a test can replace it
    // after construction, as the last test does. By default it only records the file names in
    // order. It is declared before zapisDziennika, so it is built first.
    std::function<void(const Dziennik&, const QString&)> zapiszDziennik =
        [this](const Dziennik&, const QString& plik) { zapisane << plik; };
    const ZapisDziennikaTestowy zapisDziennika{
        [this](const Dziennik& dziennik, const QString& plik) { zapiszDziennik(dziennik, plik); }};
    // Every path is answered as Systemowy.
    const DostepSerweraTestowy dostepSerwera{
        [](const QString&) { return platforma::DostepSerwera::Systemowy; }};
    // Holds references to the members above, which are all declared earlier and therefore already
    // built when zaleznosci is initialised.
    ZaleznosciWierszaPolecen zaleznosci{.uruchamiacz = uruchamiacz,
                                        .zegar = zegar,
                                        .formaty = formaty,
                                        .zapisDziennika = zapisDziennika,
                                        .dostepSerwera = dostepSerwera};
    QString tekstWyjscia, tekstBledow;
};

TEST_P(WierszPolecenTest, ExitCodeLogAndMessages)
{
    switch (GetParam().przypadek) {
    case Przypadek::Udany:
        break;
    case Przypadek::BrakKopii:
        QFile::remove(kopia);
        break;
    case Przypadek::BazaToKopia:
        // The database path becomes the same path as the backup.
        baza = kopia;
        break;
    case Przypadek::BazaNiePowstala:
        tworzBaze = false;
        break;
    case Przypadek::GbakOdmowil:
        uruchamiacz.kodWyjscia = 1;
        break;
    case Przypadek::GbakZatrzymany:
        uruchamiacz.kodWyjscia = platforma::KOD_ZATRZYMANY;
        break;
    case Przypadek::InnyKomputer:
        // The "serwer:" prefix makes the database path name another machine.
        baza = QStringLiteral("serwer:") + baza;
        break;
    }

    EXPECT_EQ(uruchom(), GetParam().kod);

    EXPECT_EQ(tekstBledow, QString::fromUtf8(GetParam().komunikat));
    if (GetParam().logNaWyjsciu) {
        EXPECT_TRUE(
            tekstWyjscia.startsWith(QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******\n"
                                                   "Data rozpoczęcia: 05.03.2024\n")));
        // gbak's output, its line breaks as the console's.
        EXPECT_TRUE(tekstWyjscia.contains(QStringLiteral("\ngbak:opening file\ngbak:finishing\n")));
        EXPECT_TRUE(tekstWyjscia.endsWith(
            QStringLiteral("******* Zakończono zadanie przywracania danych *******\n")));
        // A successful run prints 16 lines, and each failure that got as far as running gbak
        // prints 17.
        EXPECT_EQ(tekstWyjscia.count('\n'), GetParam().linieLogu);
        EXPECT_FALSE(tekstWyjscia.contains('\r'));
        // No archive job in this process: the restore log goes beside the backup, not to the root.
        EXPECT_EQ(zapisane, (QStringList{QFileInfo(kopia).absolutePath() + SEP() +
                                             QStringLiteral("log_przywracania.txt"),
                                         QStringLiteral("log_ostatni.txt")}));
        // The restored database under its name, or nothing: never a partial file.
        EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files),
                  GetParam().kod == 0 ? (QStringList{QStringLiteral("baza.GDB"), QStringLiteral("kopia.GDK")})
                                      : QStringList{QStringLiteral("kopia.GDK")});
    } else {
        // Cases refused before gbak: nothing on standard output and no program run. The backup is
        // still there, except in the case that removed it.
        EXPECT_EQ(tekstWyjscia, QString());
        EXPECT_TRUE(uruchamiacz.linie().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(kopia) || GetParam().przypadek == Przypadek::BrakKopii);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, WierszPolecenTest,
    ::testing::Values(
        Oczekiwanie{Przypadek::Udany, 0, true, 16, ""},
        Oczekiwanie{Przypadek::BrakKopii, 1, false, 0, "Brak pliku kopii w podanej lokalizacji.\n"},
        Oczekiwanie{
            Przypadek::BazaToKopia, 1, false, 0,
            "Podany plik bazy jest plikiem kopii, z której mają zostać przywrócone dane.\nPrzywracanie nie "
            "zostało rozpoczęte, aby nie utracić kopii. Podaj inną ścieżkę pliku bazy.\n"},
        Oczekiwanie{
            Przypadek::BazaNiePowstala, 1, true, 17,
            "Zapasnik nie mógł utworzyć pliku bazy danych.\nJedną z przyczyn może być brak zainstalowanej "
            "pełnej wersji programu Firebird.\n"},
        Oczekiwanie{
            Przypadek::GbakOdmowil, 1, true, 17,
            "Przywracanie nie powiodło się: program gbak zakończył pracę z błędem (kod 1).\nPlik bazy "
            "danych nie został utworzony.\n"},
        Oczekiwanie{
            Przypadek::GbakZatrzymany, 1, true, 17,
            "Przywracanie nie powiodło się: program gbak przez 5 min nie zrobił żadnych postępów i został "
            "zatrzymany.\nPlik bazy danych nie został utworzony.\n"},
        Oczekiwanie{Przypadek::InnyKomputer, 1, false, 0,
                    "Podany plik bazy leży na innym komputerze. Przywrócona baza powstaje na tym komputerze: "
                    "podaj ścieżkę pliku bez nazwy serwera albo z nazwą localhost.\nPrzywracanie nie zostało "
                    "rozpoczęte.\n"}));

// Uses the same fixture without parameters. Only the save of the restore log beside the backup
// throws; log_ostatni.txt still goes through. The exit code stays 0 because the database was
// restored, and the save error reaches standard error with a line break added.
TEST_F(WierszPolecenTest, AFailedLogSaveGoesToStandardErrorAndTheDatabaseDecides)
{
    zapiszDziennik = [](const Dziennik&, const QString& plik) {
        if (plik.endsWith(QStringLiteral("log_przywracania.txt")))
            throw BladZapasnika(
                QStringLiteral("Nie można zapisać pliku \"%1\": Permission denied").arg(plik));
    };

    EXPECT_EQ(uruchom(), 0);
    EXPECT_EQ(tekstBledow, QStringLiteral("Nie można zapisać pliku \"") + QFileInfo(kopia).absolutePath() +
                               SEP() + QStringLiteral("log_przywracania.txt\": Permission denied\n"));
}

} // namespace
} // namespace zapasnik::testy

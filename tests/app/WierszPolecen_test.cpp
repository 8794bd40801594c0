// `zapasnik --archiwizuj` and the other options, run as the real executable from a tool folder laid
// out as installed, against the local Firebird server.
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/Sygnaly.h"
#include "support/System.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"
#include "support/ZastepczyGbak.h"

#include "app/StrazInstancji.h"
#include "programs/HistoriaKopii.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

using Wynik = WynikNarzedzia;

class WierszPolecenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik narzędzie");
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    // The tool from its folder, with no display: the command line needs none. The tool is started from
    // a folder of the test's own.
    void przygotuj(QProcess& p, const QStringList& argumenty)
    {
        QProcessEnvironment srodowisko = SrodowiskoBezEkranu();
        p.setProcessEnvironment(srodowisko);
        p.setWorkingDirectory(katalog.sciezka());
        p.setProgram(ProgramWKatalogu(narzedzie));
        p.setArguments(argumenty);
    }

    Wynik uruchom(const QStringList& argumenty)
    {
        QProcess p;
        przygotuj(p, argumenty);
        p.start();
        return WynikProcesu(p);
    }

    // As a scheduler starts it: an empty environment, no locale. (Windows takes the code pages from the
    // system, not from the environment; a process there needs the search path of its libraries and the
    // system's folder at the least.)
    Wynik uruchomBezSrodowiska(const QStringList& argumenty)
    {
        QProcess p;
        p.setWorkingDirectory(katalog.sciezka());
        if (NaWindows()) {
            const QProcessEnvironment systemowe = QProcessEnvironment::systemEnvironment();
            QProcessEnvironment minimalne;
            for (const char* zmienna : {"PATH", "SystemRoot"})
                minimalne.insert(QLatin1String(zmienna), systemowe.value(QLatin1String(zmienna)));
            p.setProcessEnvironment(minimalne);
            p.start(ProgramWKatalogu(narzedzie), argumenty);
        } else {
            p.start(QStringLiteral("/usr/bin/env"),
                    QStringList{QStringLiteral("-i"), ProgramWKatalogu(narzedzie)} + argumenty);
        }
        return WynikProcesu(p);
    }

    static Wynik WynikProcesu(QProcess& p)
    {
        const Wynik w = ZaczekajNaNarzedzie(p);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return w;
    }

    // The tool's settings listing `programy`, with the password `haslo`: paths as the system writes
    // them, in the system's INI encoding.
    void ustawienia(const QStringList& programy, const QString& haslo = {})
    {
        QString tekst = QStringLiteral("[Lokalizacja]\r\nArchiwum=") + QDir::toNativeSeparators(archiwum) +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n");
        if (!haslo.isEmpty()) {
            QString zakodowane;
            for (QChar c : haslo)
                zakodowane += QChar(char16_t(c.unicode() + 3));
            tekst += QStringLiteral("SYSDBA=") + zakodowane + QStringLiteral("\r\n");
        }
        tekst += QStringLiteral("[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\n[LISTA]\r\n");
        for (int i = 0; i < programy.size(); ++i)
            tekst += QStringLiteral("PROGRAM%1=%2\r\n").arg(i).arg(QDir::toNativeSeparators(programy[i]));
        ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"), TekstIni(tekst));
    }

    // The result of --sprawdz: with the client library it ends with 0 (the caller checks its report,
    // and true is returned); a check that cannot load the library is a failed check, said on standard
    // error, and ends with 1.
    static bool SprawdzKlienta(const Wynik& w)
    {
        if (KlientFirebirdDostepny()) {
            EXPECT_EQ(w.kod, 0) << w.wyjscie.toStdString() << w.bledy.toStdString();
            return true;
        }
        EXPECT_EQ(w.kod, 1) << w.wyjscie.toStdString() << w.bledy.toStdString();
        EXPECT_TRUE(w.bledy.startsWith(BRAK_KLIENTA_FIREBIRD)) << w.bledy.toStdString();
        return false;
    }

    // A job against the local server (see SprawdzZadanieZSerwerem); without the client library each
    // program's backup is said not to have been made.
    static void SprawdzKodZadaniaZSerwerem(const Wynik& w)
    {
        SprawdzZadanieZSerwerem(w);
        if (!KlientFirebirdDostepny()) {
            EXPECT_TRUE(w.bledy.contains(QStringLiteral("Archiwizacja bazy programu Klon nie została wykonana.")))
                << w.bledy.toStdString();
        }
    }

    QString programSerwowany(const QString& nazwaFolderu = QStringLiteral("Klon Magazyn"),
                             const QString& baza = QStringLiteral("klon.fdb"))
    {
        const QString folder = katalog.sciezka() + QLatin1Char('/') + nazwaFolderu;
        QDir().mkpath(folder + QStringLiteral("/bazy"));
        UstawPrawaLinuksa(folder + QStringLiteral("/bazy"), 0777);
        UtworzBaze(folder + QStringLiteral("/bazy/") + baza, QStringLiteral("CREATE TABLE T (ID INTEGER);"));
        ZapiszPlik(folder + QStringLiteral("/raporty/r.txt"), "raport");
        return UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                                    QDir::toNativeSeparators(folder + QStringLiteral("/bazy")), baza);
    }

    QStringList folderyKopii() const
    {
        QStringList wynik;
        for (const QString& stempel : QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            wynik << archiwum + QLatin1Char('/') + stempel + QStringLiteral("/KL");
        return wynik;
    }

    KatalogDlaSerwera katalog;
    QString narzedzie;
    QString archiwum;
};

} // namespace

// The tool itself and, on Windows, its console launcher zapasnik.com beside it.
class ArchiwizacjaZWierszaPolecenTest : public WierszPolecenTest, public ::testing::WithParamInterface<const char*>
{
protected:
    QString program() const
    {
        const QString nazwa = QString::fromUtf8(GetParam());
        if (nazwa.isEmpty())
            return ProgramWKatalogu(narzedzie);
        const QString launcher = narzedzie + QLatin1Char('/') + nazwa;
        if (!QFileInfo::exists(launcher))
            QFile::copy(QFileInfo(QStringLiteral(ZAPASNIK_PROGRAM)).path() + QLatin1Char('/') + nazwa, launcher);
        return launcher;
    }
};

// A real database backed up through the real gbak into a copy folder: the copy restores with gbak, the
// saved log is what the job wrote on standard output with --szczegoly (before the summary line), in the
// system's ANSI code page (1250 on Windows) with CR LF, and the exit code says how the checks before the
// job went.
TEST_P(ArchiwizacjaZWierszaPolecenTest, RobiKopieKtoraSiePrzywracaZLogiemWKodowaniuSystemu)
{
    if (*GetParam() && !NaWindows())
        GTEST_SKIP() << "zapasnik.com is the console launcher of the Windows build";
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()});
    const QByteArray ustawieniaPrzed = CzytajPlik(narzedzie + QStringLiteral("/konfig.ini"));
    QProcess p;
    przygotuj(p, {QStringLiteral("--archiwizuj"), QStringLiteral("--szczegoly")});
    p.setProgram(program());
    p.start();
    Wynik w = WynikProcesu(p);
    // The summary closes the output; the log is what comes before it.
    const qsizetype podsumowanie = w.wyjscie.lastIndexOf(QStringLiteral("Podsumowanie: "));
    ASSERT_GT(podsumowanie, 0) << w.wyjscie.toStdString();
    EXPECT_FALSE(w.wyjscie.mid(podsumowanie).trimmed().contains(QLatin1Char('\n')));
    w.wyjscie.truncate(podsumowanie);
    SprawdzKodZadaniaZSerwerem(w);
    EXPECT_TRUE(
        w.wyjscie.startsWith(QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******\n")));
    EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("gbak:closing file, committing, and finishing")));
    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    for (const char* plik : {"klon.GDK", "raporty.zip", "pliki_programu.zip", "log_archiwum.txt"})
        EXPECT_TRUE(QFileInfo(kopie[0] + QLatin1Char('/') + QLatin1String(plik)).isFile()) << plik;

    // The copy restores through the server with the real gbak, with the table it was made with.
    const QString odtworzona = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");
    PrzywrocKopieGbak(kopie[0] + QStringLiteral("/klon.GDK"), odtworzona);
    EXPECT_NO_THROW(ZapytanieSql(odtworzona, QStringLiteral("SELECT COUNT(*) FROM T;")));

    // The log on standard output is the saved log, line for line; the file is in the system's ANSI code
    // page with CR LF line ends.
    const QByteArray zapisany = CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt"));
    EXPECT_EQ(zapisany, TekstIni(QString(w.wyjscie).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    EXPECT_TRUE(zapisany.startsWith(NaWindows() ? QByteArray("******* Rozpocz\xeato zadanie archiwizacji")
                                                : QByteArray("******* Rozpoczęto zadanie archiwizacji")))
        << zapisany.left(60).toStdString();
    EXPECT_EQ(zapisany.count("\n"), zapisany.count("\r\n")) << "a line end without CR";
    // The job from the command line does not write the settings file.
    EXPECT_EQ(CzytajPlik(narzedzie + QStringLiteral("/konfig.ini")), ustawieniaPrzed);
}

INSTANTIATE_TEST_SUITE_P(Programy, ArchiwizacjaZWierszaPolecenTest, ::testing::Values("", "zapasnik.com"),
                         [](const auto& info) {
                             return std::string(*info.param ? "LauncherKonsoli" : "Narzedzie");
                         });

// What the terminal shows of a job with the real gbak, by default and with --szczegoly: gbak's long
// output only with --szczegoly (its error lines always), a closing summary in both; the saved log and the
// exit code the same either way.
struct PrzypadekTerminala
{
    const char* nazwa;
    bool szczegoly;
    bool zleHaslo;
};

class TerminalArchiwizacjiTest : public WierszPolecenTest,
                                 public ::testing::WithParamInterface<PrzypadekTerminala>
{
};

TEST_P(TerminalArchiwizacjiTest, WydrukGbakTylkoNaZyczenieIPodsumowanie)
{
    const PrzypadekTerminala& przypadek = GetParam();
    ASSERT_TRUE(SerwerFirebirdDziala());
    if (!KlientFirebirdDostepny() && !przypadek.zleHaslo)
        GTEST_SKIP() << "without the Firebird client no backup is made";
    ustawienia({programSerwowany()}, przypadek.zleHaslo ? QStringLiteral("zlehaslo") : QString());
    QStringList argumenty{QStringLiteral("--archiwizuj")};
    if (przypadek.szczegoly)
        argumenty << QStringLiteral("--szczegoly");
    const Wynik w = uruchom(argumenty);
    EXPECT_EQ(w.kod, przypadek.zleHaslo ? 1 : 0) << w.wyjscie.toStdString() << w.bledy.toStdString();

    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    // In the system's ANSI code page, as the tool writes it (1250 on Windows).
    const QString log = QString::fromLocal8Bit(CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt")));
    const QStringList linie = w.wyjscie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(linie.isEmpty());
    EXPECT_TRUE(linie.first().startsWith(QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych")));

    // gbak's verbose lines: in the saved log always, on the terminal only with --szczegoly.
    const QString wierszGbak = przypadek.zleHaslo
                                   ? QStringLiteral("gbak:Exiting before completion due to errors")
                                   : QStringLiteral("gbak:closing file, committing, and finishing");
    EXPECT_TRUE(log.contains(wierszGbak)) << log.toStdString();
    EXPECT_EQ(w.wyjscie.contains(wierszGbak), przypadek.szczegoly) << w.wyjscie.toStdString();
    // The job's own lines, and gbak's error lines, on the terminal either way, each as the log has it.
    EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("Tworzę plik archiwalny: "))) << w.wyjscie.toStdString();
    if (przypadek.zleHaslo) {
        EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("Your user name and password are not defined")))
            << w.wyjscie.toStdString();
    }
    for (const QString& linia : linie.mid(0, linie.size() - 1))
        EXPECT_TRUE(log.contains(linia)) << linia.toStdString();

    // The closing summary: the programs, the failures, the time and the job's folder of copies.
    const QString podsumowanie = linie.last();
    EXPECT_TRUE(podsumowanie.startsWith(QStringLiteral("Podsumowanie: 1 program, ")))
        << podsumowanie.toStdString();
    EXPECT_EQ(podsumowanie.contains(QStringLiteral("bez błędów")), !przypadek.zleHaslo)
        << podsumowanie.toStdString();
    EXPECT_TRUE(podsumowanie.contains(QStringLiteral(", czas "))) << podsumowanie.toStdString();
    EXPECT_TRUE(podsumowanie.endsWith(QStringLiteral("Kopie: ") +
                                      QDir::toNativeSeparators(QFileInfo(kopie[0]).path())))
        << podsumowanie.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Podsumowanie: "))) << "the summary went into the saved log";
}

INSTANTIATE_TEST_SUITE_P(Przypadki, TerminalArchiwizacjiTest,
                         ::testing::Values(PrzypadekTerminala{"Domyslnie", false, false},
                                           PrzypadekTerminala{"Szczegoly", true, false},
                                           PrzypadekTerminala{"DomyslnieZleHaslo", false, true},
                                           PrzypadekTerminala{"SzczegolyZleHaslo", true, true}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

TEST_F(WierszPolecenTest, ZleHasloDajeJedynkeITekstGbakWLogu)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()}, QStringLiteral("zlehaslo"));
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 1);
    // The connection check warns on standard error before the job.
    EXPECT_TRUE(w.bledy.contains(QStringLiteral("Archiwizacja bazy programu Klon nie została wykonana.")))
        << w.bledy.toStdString();
    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    const QString log = QString::fromUtf8(CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Your user name and password are not defined")))
        << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(kopie[0] + QStringLiteral("/klon.GDK")));
}

TEST_F(WierszPolecenTest, PustaListaDajeDwojkeIKomunikat)
{
    ustawienia({});
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, QStringLiteral("Lista programów do archiwizacji jest pusta.\n"));
    EXPECT_FALSE(QFileInfo::exists(archiwum));
}

TEST_F(WierszPolecenTest, PierwszyStartZapisujeDomyslneUstawienia)
{
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 2);
    const QByteArray ustawienia = CzytajPlik(narzedzie + QStringLiteral("/konfig.ini"));
    EXPECT_TRUE(ustawienia.startsWith("[Harmonogram]\r\nPn=T\r\n"));
    EXPECT_TRUE(ustawienia.contains("[Parametry]\r\nAutomat=N\r\n"));
}

struct PrzypadekOpcji
{
    QStringList argumenty;
    int kod;
    const char* wTekscie;
};

class OpcjeTest : public WierszPolecenTest, public ::testing::WithParamInterface<PrzypadekOpcji>
{
};

TEST_P(OpcjeTest, KodWyjsciaIOpis)
{
    const Wynik w = uruchom(GetParam().argumenty);
    EXPECT_EQ(w.kod, GetParam().kod);
    EXPECT_TRUE((w.wyjscie + w.bledy).contains(QString::fromUtf8(GetParam().wTekscie)))
        << (w.wyjscie + w.bledy).toStdString();
    if (GetParam().kod == 2) {
        // An argument that is no option gets the usage on standard error.
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("Użycie:\n  zapasnik "))) << w.bledy.toStdString();
        EXPECT_TRUE(w.wyjscie.isEmpty()) << w.wyjscie.toStdString();
    }
}

// Anything but Qt's own window options is for the command line, also a word without the dashes and an
// empty argument, and a window option without its value.
INSTANTIATE_TEST_SUITE_P(
    Opcje, OpcjeTest,
    ::testing::Values(
        PrzypadekOpcji{{QStringLiteral("--help")}, 0, "zapasnik --archiwizuj"},
        PrzypadekOpcji{{QStringLiteral("--nieznana")}, 2, "Nieznana opcja: --nieznana"},
        PrzypadekOpcji{{QStringLiteral("archiwizuj")}, 2, "Nieznana opcja: archiwizuj"},
        PrzypadekOpcji{{QString()}, 2, "Nieznana opcja: \"\""},
        PrzypadekOpcji{{QStringLiteral("-x")}, 2, "Nieznana opcja: -x"},
        PrzypadekOpcji{{QStringLiteral("-platform")}, 2, "Nieznana opcja: -platform"},
        PrzypadekOpcji{
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--archiwizuj")},
            2,
            "Nieznana opcja: -platform"},
        PrzypadekOpcji{{QStringLiteral("--archiwizuj"), QStringLiteral("x")}, 2, "nie przyjmuje argumentów"},
        PrzypadekOpcji{
            {QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj")}, 2, "nie przyjmuje argumentów"},
        PrzypadekOpcji{{QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj"), QStringLiteral("x")},
                       2,
                       "Opcja --czekaj wymaga liczby minut od 0 do 10080."},
        PrzypadekOpcji{{QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj"), QStringLiteral("-1")},
                       2,
                       "Opcja --czekaj wymaga liczby minut"},
        PrzypadekOpcji{{QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj"), QStringLiteral("10081")},
                       2,
                       "Opcja --czekaj wymaga liczby minut"},
        PrzypadekOpcji{{QStringLiteral("--archiwizuj"), QStringLiteral("--czekaj"), QStringLiteral("5"),
                        QStringLiteral("x")},
                       2,
                       "nie przyjmuje argumentów"},
        PrzypadekOpcji{{QStringLiteral("--help")}, 0, "zapasnik --archiwizuj --czekaj MINUTY"},
        PrzypadekOpcji{{QStringLiteral("--help")}, 0, "zapasnik --archiwizuj --szczegoly"},
        // --szczegoly belongs to --archiwizuj, once, after it.
        PrzypadekOpcji{{QStringLiteral("--szczegoly"), QStringLiteral("--archiwizuj")},
                       2,
                       "Nieznana opcja: --szczegoly"},
        PrzypadekOpcji{
            {QStringLiteral("--archiwizuj"), QStringLiteral("--szczegoly"), QStringLiteral("--szczegoly")},
            2,
            "nie przyjmuje argumentów"},
        PrzypadekOpcji{
            {QStringLiteral("--sprawdz"), QStringLiteral("--szczegoly")}, 2, "nie przyjmuje argumentów"},
        PrzypadekOpcji{
            {QStringLiteral("--help")}, 0, "3 - w katalogu archiwum trwało inne zadanie archiwizacji"},
        PrzypadekOpcji{
            {QStringLiteral("--przywroc"), QStringLiteral("a.GDK")}, 2, "wymaga dwóch argumentów"},
        PrzypadekOpcji{{QStringLiteral("--przywroc"), QStringLiteral("a.GDK"), QStringLiteral("--zastap")},
                       2,
                       "wymaga dwóch argumentów"},
        PrzypadekOpcji{{QStringLiteral("--help")}, 0, "zapasnik --przywroc KOPIA BAZA [--zastap]"}));

// Qt's own options start the window (which then holds the instance's channel) on the platform they name.
class OpcjeOknaTest : public WierszPolecenTest, public ::testing::WithParamInterface<QStringList>
{
};

TEST_P(OpcjeOknaTest, UruchamiajaOkno)
{
    ZAPASNIK_POMIN_NA_WINDOWS(OKNO_BEZ_EKRANU_WINE);
    QTemporaryDir srodowisko;
    ASSERT_TRUE(srodowisko.isValid());
    QProcess p;
    przygotuj(p, GetParam());
    QProcessEnvironment env = p.processEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), srodowisko.path());
    env.insert(QStringLiteral("TMPDIR"), srodowisko.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), srodowisko.filePath(QStringLiteral("konfiguracja")));
    env.insert(QStringLiteral("ZAPASNIK_KOMUNIKATY"), QStringLiteral("stderr"));
    DodajWtyczkiTestow(env);
    p.setProcessEnvironment(env);
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));

    bool okno = false;
    QElapsedTimer czas;
    czas.start();
    while (!okno && czas.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
        QLocalSocket gniazdo;
        gniazdo.connectToServer(zapasnik::StrazInstancji::NazwaKanalu());
        okno = gniazdo.waitForConnected(200);
        if (!okno)
            p.waitForFinished(100);
    }
    const QString bledy = QString::fromUtf8(p.readAllStandardError());
    p.kill();
    p.waitForFinished(5000);
    EXPECT_TRUE(okno) << bledy.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Opcje, OpcjeOknaTest,
    ::testing::Values(QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")},
                      QStringList{QStringLiteral("--platform"), QStringLiteral("offscreen"),
                                  QStringLiteral("-reverse")},
                      QStringList{QStringLiteral("-style=fusion"), QStringLiteral("-platform"),
                                  QStringLiteral("offscreen")}));

TEST_F(WierszPolecenTest, SprawdzIPrzywrocZWierszaPolecen)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()});
    const Wynik sprawdzenie = uruchom({QStringLiteral("--sprawdz")});
    if (SprawdzKlienta(sprawdzenie)) {
        EXPECT_TRUE(sprawdzenie.wyjscie.startsWith(QStringLiteral("Klon\nSerwer: localhost\n")))
            << sprawdzenie.wyjscie.toStdString();
        EXPECT_TRUE(sprawdzenie.wyjscie.contains(QStringLiteral("Połączenie zostało nawiązane pomyślnie.")));
    }

    SprawdzKodZadaniaZSerwerem(uruchom({QStringLiteral("--archiwizuj")}));
    const QString kopia = folderyKopii().value(0) + QStringLiteral("/klon.GDK");
    const QString baza = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");
    const Wynik przywrocenie = uruchom({QStringLiteral("--przywroc"), kopia, baza});
    EXPECT_EQ(przywrocenie.kod, 0) << przywrocenie.bledy.toStdString();
    EXPECT_TRUE(przywrocenie.wyjscie.startsWith(
        QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******\n")));
    EXPECT_TRUE(QFileInfo(baza).isFile());
    EXPECT_TRUE(QFileInfo(kopia).isFile());
    // The restore log lies beside the backup, the last one beside the settings (here the tool's folder),
    // not in the folder the tool was started from.
    EXPECT_TRUE(QFileInfo(QFileInfo(kopia).path() + QStringLiteral("/log_przywracania.txt")).isFile());
    EXPECT_TRUE(QFileInfo(narzedzie + QStringLiteral("/log_ostatni.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(katalog.sciezka() + QStringLiteral("/log_ostatni.txt")));

    // The database now exists: it is replaced only with --zastap, and then kept beside it under a name
    // the log gives.
    const Wynik bezZastap = uruchom({QStringLiteral("--przywroc"), kopia, baza});
    EXPECT_EQ(bezZastap.kod, 1);
    EXPECT_TRUE(bezZastap.bledy.contains(QStringLiteral("Plik bazy %1 już istnieje.").arg(QDir::toNativeSeparators(baza))))
        << bezZastap.bledy.toStdString();
    EXPECT_TRUE(bezZastap.bledy.contains(QStringLiteral("--zastap")));
    const QStringList wzorZachowanej{QStringLiteral("odtworzona.fdb.przed_przywroceniem_*")};
    EXPECT_EQ(QDir(katalog.sciezka()).entryList(wzorZachowanej), QStringList());
    const Wynik zZastap = uruchom({QStringLiteral("--przywroc"), kopia, baza, QStringLiteral("--zastap")});
    EXPECT_EQ(zZastap.kod, 0) << zZastap.bledy.toStdString();
    const QStringList zachowane = QDir(katalog.sciezka()).entryList(wzorZachowanej);
    ASSERT_EQ(zachowane.size(), 1);
    EXPECT_TRUE(zZastap.wyjscie.contains(QStringLiteral("Dotychczasowy plik bazy zachowano jako: ") +
                                         QDir::toNativeSeparators(katalog.sciezka() + QLatin1Char('/') + zachowane[0])))
        << zZastap.wyjscie.toStdString();
    EXPECT_TRUE(QFileInfo(baza).isFile());

    // The database path naming the backup itself is refused, and the backup stays.
    const Wynik odmowa = uruchom({QStringLiteral("--przywroc"), kopia, kopia});
    EXPECT_EQ(odmowa.kod, 1);
    EXPECT_TRUE(QFileInfo(kopia).isFile());
}

// Under a scheduler's empty environment (no locale) paths with Polish letters work as in a desktop
// session: the connection check, gbak's arguments and the names of the copies.
TEST_F(WierszPolecenTest, BezLokalizacjiPolskieLiteryWSciezkach)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    archiwum = katalog.sciezka() + QStringLiteral("/archiwum źdźbło");
    ustawienia({programSerwowany(QStringLiteral("Klon żółć"), QStringLiteral("klon ąę.fdb"))});

    const Wynik sprawdzenie = uruchomBezSrodowiska({QStringLiteral("--sprawdz")});
    if (SprawdzKlienta(sprawdzenie)) {
        EXPECT_TRUE(sprawdzenie.wyjscie.contains(QStringLiteral("/Klon żółć/bazy/klon ąę.fdb\nPołączenie "
                                                                "zostało nawiązane pomyślnie.")))
            << sprawdzenie.wyjscie.toStdString();
    }

    const Wynik w = uruchomBezSrodowiska({QStringLiteral("--archiwizuj")});
    SprawdzKodZadaniaZSerwerem(w);
    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(QFileInfo(kopie[0] + QStringLiteral("/klon ąę.GDK")).size() > 0);
    for (const char* plik : {"raporty.zip", "pliki_programu.zip"})
        EXPECT_TRUE(QFileInfo(kopie[0] + QLatin1Char('/') + QLatin1String(plik)).isFile()) << plik;
    const QByteArray log = CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt"));
    // The saved log, in the system's ANSI code page, names the paths as the system writes them.
    EXPECT_TRUE(log.contains(TekstIni(QStringLiteral("Przetwarzam bazę danych: localhost:") +
                                      QDir::toNativeSeparators(katalog.sciezka() +
                                                               QStringLiteral("/Klon żółć/bazy/klon ąę.fdb")) +
                                      QStringLiteral("\r\n"))))
        << log.toStdString();
    EXPECT_TRUE(log.contains("gbak:closing file, committing, and finishing")) << log.toStdString();
    EXPECT_TRUE(log.contains(TekstIni(QStringLiteral("Tworzę plik archiwalny: ") +
                                      QDir::toNativeSeparators(kopie[0] + QStringLiteral("/klon ąę.GDK")))))
        << log.toStdString();
}

// POSIX signals are not to be had on Windows; their counterparts there, a console's Ctrl+C, Ctrl+Break
// and close, are checked by the platform tests (Przerwanie).
const char* const SYGNALY_POSIX =
    "POSIX signals (on Windows a console's Ctrl+C, Ctrl+Break and close stand for "
    "them: tests/platform, Przerwanie)";

// A stop request (SIGTERM, SIGHUP) while gbak runs: gbak (a stand-in that writes its output slowly)
// is ended with the job, and the exit code says the job was stopped.
class PrzerwanieZadaniaTest : public WierszPolecenTest
{
protected:
    // Starts the tool with `argumenty` and returns once the stand-in gbak has written part of its
    // backup (and, when `wypisuje`, of its output); `plikId` then holds the stand-in's process id. A
    // stand-in that writes no output is not ended by a pipe that lost its reader.
    void uruchomDoGbak(QProcess& p, const QStringList& argumenty, bool wypisuje = true)
    {
        UtworzZastepczyGbak(narzedzie,
                            QByteArray("i=0\n"
                                       "while [ $i -lt 600 ]; do\n"
                                       "  printf x >> \"$CEL\"; ") +
                                (wypisuje ? "echo \"zapisano $i\"\n" : "\n") +
                                "  [ -e \"$ZAPASNIK_PID_GBAK\" ] || echo $$ > \"$ZAPASNIK_PID_GBAK\"\n"
                                "  sleep 0.1; i=$((i+1))\n"
                                "done\n");
        przygotuj(p, argumenty);
        QProcessEnvironment env = p.processEnvironment();
        env.insert(QStringLiteral("ZAPASNIK_PID_GBAK"), plikId());
        p.setProcessEnvironment(env);
        p.start();
        EXPECT_TRUE(p.waitForStarted(10000));
        QElapsedTimer czas;
        czas.start();
        while (!QFileInfo::exists(plikId()) && czas.elapsed() < 60000 && p.state() != QProcess::NotRunning)
            p.waitForFinished(50);
        EXPECT_TRUE(QFileInfo::exists(plikId())) << "gbak did not start";
        // The group the stand-in runs in (its sleeps run there too).
        grupaGbak = GrupaProcesu(idGbak());
        EXPECT_GT(grupaGbak, 1);
    }

    QString plikId() const { return katalog.sciezka() + QStringLiteral("/gbak.pid"); }
    qint64 idGbak() const { return CzytajPlik(plikId()).trimmed().toLongLong(); }

    // The stand-in and everything in its process group end (within a bound: they are killed, not
    // waited for).
    void sprawdzZeGbakSieSkonczyl()
    {
        const qint64 id = idGbak();
        ASSERT_GT(id, 0);
        ASSERT_GT(grupaGbak, 1);
        const auto grupaDziala = [this] { return GrupaProcesowDziala(grupaGbak); };
        QElapsedTimer czas;
        czas.start();
        while ((ProcesDziala(id) || grupaDziala()) && czas.elapsed() < 20000)
            QThread::msleep(20);
        EXPECT_FALSE(ProcesDziala(id)) << "the stand-in gbak still runs";
        EXPECT_FALSE(grupaDziala()) << "a process of the stand-in's group still runs";
        if (grupaDziala())
            ZabijGrupeProcesow(grupaGbak);
    }

    qint64 grupaGbak = 0;

    // Runs the tool with `argumenty`, sends it `sygnal` once the stand-in gbak has written part of its
    // output, and checks that the tool ended on it and the stand-in is gone.
    Wynik przerwijPodczasGbak(const QStringList& argumenty, int sygnal = SYGNAL_TERM)
    {
        QProcess p;
        uruchomDoGbak(p, argumenty);
        EXPECT_TRUE(WyslijSygnal(p.processId(), sygnal));
        const Wynik w = WynikProcesu(p);
        EXPECT_EQ(w.kod, 128 + sygnal) << w.bledy.toStdString();
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("Zadanie zostało przerwane."))) << w.bledy.toStdString();
        sprawdzZeGbakSieSkonczyl();
        return w;
    }
};

class PrzerwanieSygnalemTest : public PrzerwanieZadaniaTest, public ::testing::WithParamInterface<int>
{
};

// SIGTERM, and SIGHUP of a terminal session that drops: the job ends as it does on a stop request,
// with its log, its history record and no partial backup.
TEST_P(PrzerwanieSygnalemTest, ArchiwizacjaNieZostawiaKopiiPodNazwaKopii)
{
    ZAPASNIK_POMIN_NA_WINDOWS(SYGNALY_POSIX);
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()});

    // With gbak's whole output on the terminal, which is then the saved log, line for line.
    const Wynik w =
        przerwijPodczasGbak({QStringLiteral("--archiwizuj"), QStringLiteral("--szczegoly")}, GetParam());

    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(kopie[0] + QStringLiteral("/klon.GDK")));
    EXPECT_EQ(QDir(kopie[0]).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    const QString log = QString::fromUtf8(CzytajPlik(kopie[0] + QStringLiteral("/log_archiwum.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Zadanie przerwano na żądanie użytkownika lub systemu.")))
        << log.toStdString();
    EXPECT_EQ(w.wyjscie, QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QList<zapasnik::WpisHistorii> historia = zapasnik::CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia[0].kod, QStringLiteral("KL"));
    EXPECT_EQ(historia[0].baza, zapasnik::WynikKroku::Blad);
}

INSTANTIATE_TEST_SUITE_P(Sygnaly, PrzerwanieSygnalemTest, ::testing::Values(SYGNAL_TERM, SYGNAL_HUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SYGNAL_HUP ? "SIGHUP" : "SIGTERM");
                         });

// The server's entries in a folder's access control list, as getfacl writes them (empty: none).
QString WpisySerwera(const QString& katalog)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("-c"), QStringLiteral("-p"), katalog});
    getfacl.waitForFinished(20000);
    QStringList wpisy;
    for (const QString& w : QString::fromUtf8(getfacl.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (w.startsWith(QStringLiteral("user:firebird:")))
            wpisy << w.section(QLatin1Char('\t'), 0, 0).trimmed();
    return wpisy.join(QLatin1Char(','));
}

// The tool killed (SIGKILL) while the server writes the backup: gbak does not outlive it, and the
// next job takes back the server's entries the killed one left in the access control lists (an
// administrator's own entry on the archive folder comes back as it was) and names them in its log.
struct PrzypadekZabicia
{
    const char* nazwa;
    const char* wpisAdministratora; // the server's entry on the archive folder before the jobs, or ""
    const char* wpisArchiwumWTrakcie;
    const char* liniaArchiwum; // the log's line of the archive folder ("@" for its path; "" when it was
                               // not changed)
};

class ZabicieNarzedziaTest : public PrzerwanieZadaniaTest,
                             public ::testing::WithParamInterface<PrzypadekZabicia>
{
};

TEST_P(ZabicieNarzedziaTest, GbakKonczySieANastepneZadanieCofaWpisyAcl)
{
    ZAPASNIK_POMIN_NA_WINDOWS("POSIX access control lists (getfacl, setfacl) and a kill of the tool that its Linux "
                     "gbak, started through Wine, does not follow");
    const PrzypadekZabicia& p = GetParam();
    ASSERT_TRUE(SerwerFirebirdDziala());
    ustawienia({programSerwowany()});
    QDir().mkpath(archiwum);
    QFile::setPermissions(archiwum, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString wpis = QString::fromUtf8(p.wpisAdministratora);
    if (!wpis.isEmpty()) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), wpis, archiwum}), 0);
    }
    const QString listaPrzed = WpisySerwera(archiwum);

    QProcess p1;
    uruchomDoGbak(p1, {QStringLiteral("--archiwizuj")}, false);
    const QStringList kopie = folderyKopii();
    ASSERT_EQ(kopie.size(), 1);
    const QString stempel = QFileInfo(kopie[0]).path();
    EXPECT_EQ(WpisySerwera(kopie[0]), QStringLiteral("user:firebird:rwx"));
    EXPECT_EQ(WpisySerwera(stempel), QStringLiteral("user:firebird:--x"));
    EXPECT_EQ(WpisySerwera(archiwum), QString::fromUtf8(p.wpisArchiwumWTrakcie));
    p1.kill(); // SIGKILL
    EXPECT_TRUE(p1.waitForFinished(20000));
    sprawdzZeGbakSieSkonczyl();
    // What the killed job gave the server is still there.
    EXPECT_EQ(WpisySerwera(kopie[0]), QStringLiteral("user:firebird:rwx"));

    // The next job, with the real gbak.
    QFile::remove(narzedzie + QStringLiteral("/gbak/gbak"));
    ASSERT_TRUE(QFile::link(QStringLiteral(ZAPASNIK_GBAK), narzedzie + QStringLiteral("/gbak/gbak")));
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 0) << w.bledy.toStdString();
    for (const QString& k : {kopie[0], stempel})
        EXPECT_EQ(WpisySerwera(k), QString()) << k.toStdString();
    EXPECT_EQ(WpisySerwera(archiwum), listaPrzed);
    QStringList linie;
    for (const QString& l : w.wyjscie.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("ACL")))
            linie << l;
    QStringList oczekiwane;
    if (*p.liniaArchiwum)
        oczekiwane << QString::fromUtf8(p.liniaArchiwum).replace(QLatin1Char('@'), archiwum);
    oczekiwane << QStringLiteral("Usunięto wpis ACL user:firebird:--x pozostawiony przez przerwane zadanie w "
                                 "folderze ") +
                      stempel
               << QStringLiteral("Usunięto wpis ACL user:firebird:rwx pozostawiony przez przerwane zadanie w "
                                 "folderze ") +
                      kopie[0];
    EXPECT_EQ(linie, oczekiwane) << w.wyjscie.toStdString();
    EXPECT_FALSE(QFileInfo::exists(archiwum + QStringLiteral("/.udostepnienia_serwera")));
}

INSTANTIATE_TEST_SUITE_P(
    Wpisy, ZabicieNarzedziaTest,
    ::testing::Values(
        PrzypadekZabicia{
            "bez_wpisu", "", "user:firebird:--x",
            "Usunięto wpis ACL user:firebird:--x pozostawiony przez przerwane zadanie w folderze @"},
        PrzypadekZabicia{"wpis_administratora_rx", "u:firebird:r-x", "user:firebird:r-x", ""},
        PrzypadekZabicia{
            "wpis_administratora_r", "u:firebird:r--", "user:firebird:r-x",
            "Przywrócono wpis ACL user:firebird:r-- sprzed przerwanego zadania w folderze @ (był "
            "user:firebird:r-x)"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST_F(PrzerwanieZadaniaTest, PrzywracanieNieZostawiaBazy)
{
    ZAPASNIK_POMIN_NA_WINDOWS(SYGNALY_POSIX);
    ustawienia({});
    const QString kopia = katalog.sciezka() + QStringLiteral("/klon.GDK");
    ZapiszPlik(kopia, "kopia");
    const QString baza = katalog.sciezka() + QStringLiteral("/odtworzona.fdb");

    przerwijPodczasGbak({QStringLiteral("--przywroc"), kopia, baza});

    EXPECT_FALSE(QFileInfo::exists(baza));
    EXPECT_EQ(CzytajPlik(kopia), QByteArray("kopia"));
}

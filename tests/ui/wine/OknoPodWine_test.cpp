// The Windows build's window under Wine, driven as a person drives it through a real X server and
// window manager (icewm): Wine draws the tool's windows as X windows. The tests run when
// ZAPASNIK_NARZEDZIE_WINDOWS names the Windows build's tool folder (scripts/test-windows.sh sets it,
// with WINEPREFIX), and skip otherwise. Every test starts zapasnik.exe from a copy of that folder.
#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/SesjaX.h"

#include "programs/HistoriaKopii.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString KONIEC = QStringLiteral("Koniec ?");
const QString KLUCZ_RUN = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString USTAWIENIA_X11 = QStringLiteral("HKCU\\Software\\Wine\\X11 Driver");
const QString SKOJARZENIE_HTML = QStringLiteral("HKLM\\Software\\Classes\\.html");
constexpr int LIMIT_STARTU_MS = 60000; // Wine starts a process and its windows slowly

// "C:\Kopie\Zażółć" in code page 1250, as the settings file holds it.
const QByteArray ARCHIWUM_1250 = "C:\\Kopie\\Za\xbf\xf3\xb3\xe6";

QString Zmienna(const char* nazwa)
{
    return qEnvironmentVariable(nazwa);
}

class OknoPodWine : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_windows.katalog = Zmienna("ZAPASNIK_NARZEDZIE_WINDOWS");
        if (s_windows.katalog.isEmpty())
            return;
        // The prefix scripts/test-windows.sh makes beside the tool folder, unless another is given.
        s_windows.prefiks = Zmienna("WINEPREFIX");
        if (s_windows.prefiks.isEmpty())
            s_windows.prefiks = QDir(s_windows.katalog).absoluteFilePath(QStringLiteral("../wine"));
        s_sesja = new SesjaX(QStringLiteral("icewm"));
        if (!s_sesja->blad().isEmpty())
            return;
        // Wine's desktop process (the tray among others) belongs to the display it was started on:
        // the prefix's processes end, and the next start brings them up on this session's display.
        ZakonczWine();
        UruchomWine();
        // Wine gives the focus itself when the window manager offers it (WM_TAKE_FOCUS), which icewm
        // does not for windows it activates on request; with this off the window manager gives it, as
        // to any X window. Web pages open with Wine's browser launcher, as a Windows desktop has a
        // handler for them (the prefix is made without Wine's HTML engine, which would register it; Wine
        // reads the classes of the machine only). What was there already stays after the tests.
        s_dodanoSkojarzenie = !Wine({QStringLiteral("reg"), QStringLiteral("query"), SKOJARZENIE_HTML}).has_value();
        s_przygotowanie =
            Wine({QStringLiteral("reg"), QStringLiteral("add"), USTAWIENIA_X11, QStringLiteral("/v"),
                  QStringLiteral("UseTakeFocus"), QStringLiteral("/d"), QStringLiteral("N"), QStringLiteral("/f")})
                .has_value() &&
            (!s_dodanoSkojarzenie || Wine({QStringLiteral("reg"), QStringLiteral("add"), SKOJARZENIE_HTML,
                                           QStringLiteral("/ve"), QStringLiteral("/d"), QStringLiteral("htmlfile"),
                                           QStringLiteral("/f")})
                                         .has_value());
    }

    static void TearDownTestSuite()
    {
        if (s_sesja && s_przygotowanie) {
            Wine({QStringLiteral("reg"), QStringLiteral("delete"), USTAWIENIA_X11, QStringLiteral("/v"),
                  QStringLiteral("UseTakeFocus"), QStringLiteral("/f")});
            if (s_dodanoSkojarzenie)
                Wine({QStringLiteral("reg"), QStringLiteral("delete"), SKOJARZENIE_HTML, QStringLiteral("/f")});
            Wine({QStringLiteral("reg"), QStringLiteral("delete"), KLUCZ_RUN, QStringLiteral("/v"), GLOWNE,
                  QStringLiteral("/f")});
            ZakonczWine();
        }
        delete s_sesja;
        s_sesja = nullptr;
    }

    void SetUp() override
    {
        if (s_windows.katalog.isEmpty())
            GTEST_SKIP() << "ZAPASNIK_NARZEDZIE_WINDOWS is not set: the Windows build's window is tested under "
                            "Wine by scripts/test-windows.sh";
        ASSERT_TRUE(QFileInfo::exists(s_windows.katalog + QStringLiteral("/zapasnik.exe")))
            << "no zapasnik.exe in " << s_windows.katalog.toStdString();
        ASSERT_TRUE(QFileInfo::exists(s_windows.prefiks + QStringLiteral("/system.reg")))
            << "no Wine prefix in " << s_windows.prefiks.toStdString();
        ASSERT_TRUE(s_sesja->blad().isEmpty()) << s_sesja->blad().toStdString();
        ASSERT_TRUE(s_przygotowanie) << "the prefix could not be set up with reg";
    }

    void TearDown() override
    {
        // A test that failed half-way leaves no tool behind for the next one.
        narzedzie.reset();
        if (s_sesja)
            s_sesja->czekajNaZnikniecie(GLOWNE, 10000);
    }

    static QProcessEnvironment SrodowiskoWine()
    {
        QProcessEnvironment s = QProcessEnvironment::systemEnvironment();
        s.insert(QStringLiteral("WINEPREFIX"), s_windows.prefiks);
        s.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
        s.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        s.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        s.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
        s.insert(QStringLiteral("DISPLAY"), s_sesja->display());
        return s;
    }

    // Runs a Windows program of the prefix under Wine; its output, or nothing when it failed.
    static std::optional<QByteArray> Wine(const QStringList& argumenty, int limitMs = 60000)
    {
        QProcess p;
        p.setProcessEnvironment(SrodowiskoWine());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("wine"), argumenty);
        if (!p.waitForFinished(limitMs)) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        const QByteArray wyjscie = p.readAll();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return wyjscie;
    }

    static void ZakonczWine()
    {
        QProcess p;
        p.setProcessEnvironment(SrodowiskoWine());
        p.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        p.waitForFinished(30000);
        p.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
        p.waitForFinished(30000);
    }

    // Wine's server and background services, started with their output to nowhere: started by a test's
    // Wine program, they would keep its output open (and CTest waiting) after it has ended.
    static void UruchomWine()
    {
        QProcess p;
        p.setProcessEnvironment(SrodowiskoWine());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral("wineserver"), {QStringLiteral("-p")});
        p.waitForFinished(30000);
        p.start(QStringLiteral("wine"), {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("exit")});
        p.waitForFinished(60000);
    }

    // The tool's value under the Run key of Wine's registry, or nothing when there is none.
    static std::optional<QString> WartoscRun()
    {
        const std::optional<QByteArray> wynik =
            Wine({QStringLiteral("reg"), QStringLiteral("query"), KLUCZ_RUN, QStringLiteral("/v"), GLOWNE});
        if (!wynik)
            return std::nullopt;
        for (const QByteArray& linia : wynik->split('\n')) {
            const QString tekst = QString::fromLocal8Bit(linia).trimmed();
            static const QRegularExpression WIERSZ(QStringLiteral("^Zapasnik\\s+REG_SZ\\s+(.*)$"));
            const QRegularExpressionMatch m = WIERSZ.match(tekst);
            if (m.hasMatch())
                return m.captured(1);
        }
        return std::nullopt;
    }

    // The Windows path of the copy of zapasnik.exe (Wine's drive Z: is the Unix root).
    QString sciezkaWindows() const
    {
        return QStringLiteral("Z:") + QDir::toNativeSeparators(narzedzie->katalog()).replace(QLatin1Char('/'),
                                                                                             QLatin1Char('\\')) +
               QStringLiteral("\\zapasnik.exe");
    }

    // A fresh copy of the tool with `konfig` as its settings file, started, its main window up.
    void uruchom(const QByteArray& konfig, const QStringList& srodowisko = {})
    {
        narzedzie = std::make_unique<NarzedzieWSesji>(*s_sesja, s_windows);
        ZapiszPlik(narzedzie->konfig(), konfig);
        ASSERT_TRUE(narzedzie->uruchom({}, srodowisko)) << "wine did not start";
        okno = glowne(LIMIT_STARTU_MS);
        ASSERT_FALSE(okno.isEmpty()) << "the main window did not come up: "
                                     << narzedzie->proces().readAll().toStdString();
    }

    // The main window: the window of the tool's caption and the form's size (a message box has the
    // same caption).
    QString glowne(int limitMs = 10000) const
    {
        QDeadlineTimer termin(limitMs);
        for (;;) {
            for (const QString& o : s_sesja->okna(GLOWNE))
                if (s_sesja->polozenie(o).size() == QSize(760, 468))
                    return o;
            if (termin.hasExpired())
                return {};
            QThread::msleep(100);
        }
    }

    // A window of the tool's caption other than the main window (a message box), waited for.
    QString komunikat(int limitMs = 30000) const
    {
        QDeadlineTimer termin(limitMs);
        for (;;) {
            for (const QString& o : s_sesja->okna(GLOWNE))
                if (o != okno)
                    return o;
            if (termin.hasExpired())
                return {};
            QThread::msleep(100);
        }
    }

    // The close button of the title bar, then Yes to "Koniec ?": the tool ends.
    void zamknijTak()
    {
        s_sesja->zamknij(okno);
        const QString pytanie = s_sesja->czekajNaOkno(KONIEC, 30000);
        ASSERT_FALSE(pytanie.isEmpty()) << "no \"Koniec ?\" question";
        s_sesja->klawisze(pytanie, {QStringLiteral("alt+t")});
        ASSERT_TRUE(narzedzie->czekajNaKoniec(30000)) << "the tool did not end after Yes";
        EXPECT_EQ(narzedzie->kodWyjscia(), 0);
    }

    // The minimise button: the window goes to the tray.
    void ukryj()
    {
        s_sesja->polecenie(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), okno});
        ASSERT_TRUE(s_sesja->czekajNaZnikniecie(GLOWNE, 30000)) << "the main window was not hidden";
    }

    static inline SesjaX* s_sesja = nullptr;
    static inline NarzedzieWindows s_windows;
    static inline bool s_przygotowanie = false;
    static inline bool s_dodanoSkojarzenie = false;

    std::unique_ptr<NarzedzieWSesji> narzedzie;
    QString okno;
};

const QByteArray KONFIG = "[Opcje]\r\nAutoStart=N\r\n[Lokalizacja]\r\nArchiwum=" + ARCHIWUM_1250 +
                          "\r\n[Parametry]\r\nAutomat=N\r\n";

TEST_F(OknoPodWine, PrzyciskZamknijPytaNieZostawiaTakZapisujeKonfigWStronie1250)
{
    uruchom(KONFIG);
    if (HasFatalFailure())
        return;

    // No: the window stays, the process runs on, nothing is saved.
    s_sesja->zamknij(okno);
    const QString pytanie = s_sesja->czekajNaOkno(KONIEC, 30000);
    ASSERT_FALSE(pytanie.isEmpty()) << "no \"Koniec ?\" question";
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+n")});
    ASSERT_TRUE(s_sesja->czekajNaZnikniecie(KONIEC, 30000)) << "No did not close the question";
    EXPECT_TRUE(narzedzie->dziala());
    EXPECT_EQ(glowne(), okno);
    EXPECT_EQ(CzytajPlik(narzedzie->konfig()), KONFIG);

    // Yes: saved as a Windows program saves it, in code page 1250 with CR LF line ends.
    zamknijTak();
    if (HasFatalFailure())
        return;
    const QByteArray zapisany = CzytajPlik(narzedzie->konfig());
    EXPECT_TRUE(zapisany.contains("[Harmonogram]\r\n")) << zapisany.toStdString();
    EXPECT_TRUE(zapisany.contains("\r\nArchiwum=" + ARCHIWUM_1250 + "\r\n")) << zapisany.toStdString();
    EXPECT_EQ(zapisany.count('\n'), zapisany.count("\r\n")) << "a line ends without CR";
}

TEST_F(OknoPodWine, UruchamianieZSystememZapisujeIUsuwaWartoscRun)
{
    Wine({QStringLiteral("reg"), QStringLiteral("delete"), KLUCZ_RUN, QStringLiteral("/v"), GLOWNE,
          QStringLiteral("/f")});
    ASSERT_FALSE(WartoscRun().has_value());
    uruchom(KONFIG);
    if (HasFatalFailure())
        return;

    // "Uruchamiaj program przy starcie systemu Windows", ticked with the mouse, then the close: the
    // value names the running executable.
    s_sesja->kliknijWOknie(okno, 420, 304);
    zamknijTak();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(CzytajPlik(narzedzie->konfig()).contains("\r\nAutoStart=T\r\n"))
        << "the tick did not reach the settings";
    const std::optional<QString> wartosc = WartoscRun();
    ASSERT_TRUE(wartosc.has_value()) << "no Run value after the close with the option ticked";
    EXPECT_EQ(wartosc->toLower(), sciezkaWindows().toLower());

    // Started again and cleared: the value goes.
    ASSERT_TRUE(narzedzie->uruchom());
    okno = glowne(LIMIT_STARTU_MS);
    ASSERT_FALSE(okno.isEmpty());
    s_sesja->kliknijWOknie(okno, 420, 304);
    zamknijTak();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(CzytajPlik(narzedzie->konfig()).contains("\r\nAutoStart=N\r\n"));
    EXPECT_FALSE(WartoscRun().has_value()) << "the Run value stayed after the option was cleared";
}

TEST_F(OknoPodWine, DrugiEgzemplarzMowiOPierwszymIKonczySie)
{
    uruchom(KONFIG);
    if (HasFatalFailure())
        return;

    std::unique_ptr<QProcess> drugi = narzedzie->uruchomDrugi();
    const QString wiadomosc = komunikat(LIMIT_STARTU_MS);
    ASSERT_FALSE(wiadomosc.isEmpty()) << "the second instance said nothing";
    s_sesja->klawisze(wiadomosc, {QStringLiteral("Return")});
    ASSERT_TRUE(drugi->waitForFinished(30000)) << "the second instance did not end";
    EXPECT_EQ(drugi->exitCode(), 0);

    // The first runs on with its window where it was.
    EXPECT_TRUE(narzedzie->dziala());
    EXPECT_EQ(glowne(), okno);
    EXPECT_EQ(s_sesja->okna(GLOWNE).size(), 1);
}

TEST_F(OknoPodWine, KomunikatInstancjiPrzywolujeOknoZTraya)
{
    const QString przywolanie = QDir(s_windows.katalog).absoluteFilePath(QStringLiteral("../tests/przywolanie_zapasnika.exe"));
    if (!QFileInfo::exists(przywolanie))
        GTEST_SKIP() << "no " << przywolanie.toStdString() << " (built with the Windows tests)";
    uruchom(KONFIG);
    if (HasFatalFailure())
        return;
    ukryj();
    if (HasFatalFailure())
        return;

    // Another program broadcasts the window message registered under the instance identifier.
    ASSERT_TRUE(Wine({przywolanie}).has_value()) << "the message could not be sent";
    EXPECT_EQ(glowne(30000), okno) << "the registered message did not bring the main window back";
}

TEST_F(OknoPodWine, MenuTrayaOtwieraUkryteOknoIZamykaProgram)
{
    uruchom(KONFIG);
    if (HasFatalFailure())
        return;
    ukryj();
    if (HasFatalFailure())
        return;

    // Wine's desktop process shows the tool's icon in icewm's notification area.
    // Once it is docked there (shown on the screen): before, its window stands alone, unmapped.
    QString ikona;
    QDeadlineTimer terminIkony(30000);
    while (!terminIkony.hasExpired()) {
        ikona = s_sesja->ikonaTrayaKlasy(QStringLiteral("explorer.exe"), 1000);
        if (!ikona.isEmpty() &&
            s_sesja->polecenie(QStringLiteral("xwininfo"), {QStringLiteral("-id"), ikona}).contains(QStringLiteral("IsViewable")))
            break;
        ikona.clear();
        QThread::msleep(100);
    }
    ASSERT_FALSE(ikona.isEmpty()) << "no tray icon";
    // The tray menu: a visible window of the tool of a menu's size, other than the main window.
    const auto menuNaEkranie = [&]() -> QString {
        const QStringList okna = s_sesja->polecenie(QStringLiteral("xdotool"),
                                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--class"), QStringLiteral("^zapasnik\\.exe$")})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& o : okna) {
            const QRect miejsce = s_sesja->polozenie(o);
            if (o != okno && miejsce.height() > 60 && miejsce.width() > 60 && miejsce.width() < 500)
                return o;
        }
        return {};
    };
    // A click that Wine's tray lets pass without a menu now and then (right after the menu before it
    // closed) is repeated, as a person clicks again.
    const auto otworzMenu = [&]() -> QString {
        QDeadlineTimer termin(30000);
        QString menu;
        while (menu.isEmpty() && !termin.hasExpired()) {
            s_sesja->kliknijWOknie(ikona, 12, 12, 3);
            QDeadlineTimer klik(5000);
            while ((menu = menuNaEkranie()).isEmpty() && !klik.hasExpired())
                QThread::msleep(100);
        }
        return menu;
    };
    const auto czekajNaZamkniecieMenu = [&] {
        QDeadlineTimer termin(30000);
        while (!menuNaEkranie().isEmpty() && !termin.hasExpired())
            QThread::msleep(100);
        return menuNaEkranie().isEmpty();
    };

    // "Otwórz", the menu's first item: the window comes back.
    QString menu = otworzMenu();
    ASSERT_FALSE(menu.isEmpty()) << "the right button on the icon brought no menu; the windows: "
                                 << s_sesja->polecenie(QStringLiteral("xwininfo"),
                                                       {QStringLiteral("-root"), QStringLiteral("-tree")})
                                        .toStdString();
    s_sesja->kliknijWOknie(menu, 30, 12);
    EXPECT_EQ(glowne(30000), okno) << "\"Otwórz\" did not bring the main window back";
    ASSERT_TRUE(czekajNaZamkniecieMenu()) << "the menu stayed open";

    // "Zamknij program", the last item: the question, and Yes ends the tool.
    menu = otworzMenu();
    ASSERT_FALSE(menu.isEmpty()) << "no menu at the second right click";
    s_sesja->kliknijWOknie(menu, 30, s_sesja->polozenie(menu).height() - 12);
    const QString pytanie = s_sesja->czekajNaOkno(KONIEC, 30000);
    ASSERT_FALSE(pytanie.isEmpty()) << "\"Zamknij program\" of the tray menu asked nothing";
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+t")});
    EXPECT_TRUE(narzedzie->czekajNaKoniec(30000));
}

TEST_F(OknoPodWine, F1OtwieraOknoPomocy)
{
    // The help pages open in the tool's own window, with no browser involved: the test's own
    // xdg-open (Wine's browser launcher runs it) notes it if anything is handed to one.
    QTemporaryDir programy;
    const QString otwarte = programy.filePath(QStringLiteral("otwarte.txt"));
    const QString xdgOpen = programy.filePath(QStringLiteral("xdg-open"));
    ZapiszPlik(xdgOpen, "#!/bin/sh\nprintf '%s' \"$1\" > '" + otwarte.toUtf8() + "'\n");
    QFile::setPermissions(xdgOpen, QFile::permissions(xdgOpen) | QFileDevice::ExeOwner);
    uruchom(KONFIG, {QStringLiteral("PATH=") + programy.path() + QStringLiteral(":/usr/bin:/bin"),
                     QStringLiteral("XDG_CURRENT_DESKTOP="), QStringLiteral("BROWSER")});
    if (HasFatalFailure())
        return;

    s_sesja->klawisze(okno, {QStringLiteral("F1")});
    const QString pomoc = s_sesja->czekajNaOkno(QStringLiteral("Pomoc programu Zapasnik"), 30000);
    ASSERT_FALSE(pomoc.isEmpty()) << "F1 brought no help window with the table of contents";
    s_sesja->klawisze(pomoc, {QStringLiteral("Tab"), QStringLiteral("Return")});
    EXPECT_FALSE(
        s_sesja->czekajNaOkno(QStringLiteral("Zakładka Archiwizacja - Pomoc programu Zapasnik"), 30000)
            .isEmpty())
        << "the link did not lead to its page in the window";
    EXPECT_FALSE(QFileInfo::exists(otwarte)) << "the help went to the browser";
    EXPECT_EQ(s_sesja->okna(GLOWNE).size(), 1) << "a message box came up although the help opened";
}

TEST_F(OknoPodWine, ArchiwizujTerazRobiKopieBazyPrawdziwymGbak)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "the local Firebird server does not answer";
    KatalogDlaSerwera dane;
    const QString folder = dane.sciezka() + QStringLiteral("/Klon");
    QDir().mkpath(folder + QStringLiteral("/bazy"));
    QFile::setPermissions(folder + QStringLiteral("/bazy"), QFileDevice::Permissions(0x7777));
    UtworzBaze(folder + QStringLiteral("/bazy/klon.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER);"));
    const auto windows = [](const QString& sciezka) {
        return QStringLiteral("Z:") + QString(sciezka).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    // The served program's folder for its database as a Windows program has it: gbak.exe (the bridge to
    // the host's gbak) hands the server its Unix path.
    const QString program =
        UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                             windows(folder + QStringLiteral("/bazy")), QStringLiteral("klon.fdb"));
    const QString archiwum = dane.sciezka() + QStringLiteral("/archiwum");
    QDir().mkpath(archiwum);
    uruchom("[Opcje]\r\nBaza=T\r\nRaporty=N\r\nPliki=N\r\nAutoStart=N\r\n[Lokalizacja]\r\nArchiwum=" +
            windows(archiwum).toUtf8() +
            "\r\nCzy_Usuwac=N\r\n[Parametry]\r\nAutomat=N\r\n[LISTA]\r\nPROGRAM1=" +
            windows(program).toUtf8() + "\r\n");
    if (HasFatalFailure())
        return;

    // "Dane", "Archiwizuj teraz".
    s_sesja->klawisze(okno, {QStringLiteral("alt+d")});
    s_sesja->klawisze(okno, {QStringLiteral("Return")});

    // The job has ended when its record is in the history. Messages it shows on the way are acknowledged
    // as a person does: here, without the Firebird client library for Windows (fbclient.dll), the check
    // before the job says that the library cannot be loaded, then that the program's check failed.
    QStringList komunikaty; // the message boxes' windows
    QList<WpisHistorii> historia;
    QDeadlineTimer termin(180000);
    while (historia.isEmpty() && !termin.hasExpired()) {
        const QString wiadomosc = komunikat(0);
        if (!wiadomosc.isEmpty()) {
            komunikaty << wiadomosc;
            s_sesja->klawisze(wiadomosc, {QStringLiteral("Return")});
            QDeadlineTimer zamkniecie(10000);
            while (s_sesja->okna(GLOWNE).contains(wiadomosc) && !zamkniecie.hasExpired())
                QThread::msleep(100);
        }
        historia = CzytajHistorie(archiwum);
        QThread::msleep(500);
    }
    ASSERT_EQ(historia.size(), 1) << "the job did not end within three minutes";

    // The copy folder <archive>/<stamp>/KL with the backup under its final name, which the server restores.
    const QString folderKopii =
        archiwum + QLatin1Char('/') + historia.constFirst().stempel + QStringLiteral("/KL");
    const QStringList kopie = QDir(folderKopii).entryList({QStringLiteral("*.GDK")}, QDir::Files);
    ASSERT_EQ(kopie.size(), 1) << "no backup in " << folderKopii.toStdString();
    EXPECT_NO_THROW(PrzywrocKopieGbak(folderKopii + QLatin1Char('/') + kopie.constFirst(),
                                      dane.sciezka() + QStringLiteral("/odtworzona.fdb")));
    EXPECT_EQ(historia.constFirst().baza, WynikKroku::Wykonano);
    // The job's log, in code page 1250 as Windows programs write it: "Przetwarzam bazę danych",
    // "Zakończono zadanie archiwizacji danych".
    const QByteArray log = CzytajPlik(folderKopii + QStringLiteral("/log_archiwum.txt"));
    EXPECT_TRUE(log.contains("Przetwarzam baz\xea danych: localhost:")) << log.toStdString();
    EXPECT_TRUE(log.contains("Zako\xf1" "czono zadanie archiwizacji danych")) << log.toStdString();

    // Both messages came: the library that cannot be loaded, then the program's failed check. The window
    // says the failure so; the backup it made is whole, and its record says so.
    EXPECT_EQ(komunikaty.size(), 2);
    EXPECT_TRUE(historia.constFirst().udany());

    // The tool ends when asked, the job over.
    zamknijTak();
}

} // namespace

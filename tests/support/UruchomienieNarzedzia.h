// Running the built tool from a test: an environment without a display, in UTF-8, and its exit code
// and output once it has ended.
#pragma once

#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace zapasnik::testy {

struct WynikNarzedzia
{
    int kod = -1; // -1 when the tool did not end normally
    QString wyjscie;
    QString bledy;
};

// The test's own environment without a display (a job needs none), its texts in UTF-8.
inline QProcessEnvironment SrodowiskoBezEkranu()
{
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const char* zmienna : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        srodowisko.remove(QLatin1String(zmienna));
    return srodowisko;
}

// Why a test that starts the tool's window skips in the Windows build here: Wine runs the suite without
// a display, and without its display driver it creates no window for the tool (the window under Wine is
// driven through Xvfb by test_ui_wine, a second instance included).
inline const char* const OKNO_BEZ_EKRANU_WINE =
    "Wine here runs without a display and, without its display driver, creates no window for the tool "
    "(the window under Wine is tested through Xvfb by test_ui_wine)";

// `srodowisko` for a copy of the tool whose window runs on a test platform (QT_QPA_PLATFORM=offscreen):
// Qt looks for that platform among the plugins beside the test executable too, as in the Windows build,
// where the offscreen platform is no part of the tool's folder but lies beside the tests.
inline void DodajWtyczkiTestow(QProcessEnvironment& srodowisko)
{
    const QString wtyczki = srodowisko.value(QStringLiteral("QT_PLUGIN_PATH"));
    srodowisko.insert(QStringLiteral("QT_PLUGIN_PATH"),
                      QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                          (wtyczki.isEmpty() ? QString() : QDir::listSeparator() + wtyczki));
}

// The tool's output as text; on Windows its text streams end lines with CR LF, taken here as LF.
inline QString TekstNarzedzia(const QByteArray& bajty)
{
    QString tekst = QString::fromUtf8(bajty);
    if (NaWindows())
        tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return tekst;
}

// Waits for the started tool, at most `limitMs`, and gives back its exit code and output.
inline WynikNarzedzia ZaczekajNaNarzedzie(QProcess& p, int limitMs = 180000)
{
    EXPECT_TRUE(p.waitForFinished(limitMs));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            TekstNarzedzia(p.readAllStandardOutput()), TekstNarzedzia(p.readAllStandardError())};
}

// Runs the tool of the folder `narzedzie` with `argumenty` in the folder `roboczy`, without a display,
// and waits for it.
inline WynikNarzedzia UruchomNarzedzie(const QString& narzedzie, const QString& roboczy,
                                       const QStringList& argumenty)
{
    QProcess p;
    p.setProcessEnvironment(SrodowiskoBezEkranu());
    p.setWorkingDirectory(roboczy);
    p.start(ProgramWKatalogu(narzedzie), argumenty);
    return ZaczekajNaNarzedzie(p);
}

// Checks the result `w` of an archive job against the local server whose steps all went well: it ends
// with 0. Where the Firebird client library cannot be loaded (the Windows build under Wine has no
// fbclient.dll) the checks before the job fail, the first message on standard error saying once that
// the library cannot be loaded, and the job goes on as after any failed check (gbak needs no library).
inline void SprawdzZadanieZSerwerem(const WynikNarzedzia& w)
{
    EXPECT_EQ(w.kod, 0) << w.wyjscie.toStdString() << w.bledy.toStdString();
    if (KlientFirebirdDostepny()) {
        EXPECT_FALSE(w.bledy.contains(BRAK_KLIENTA_FIREBIRD)) << w.bledy.toStdString();
        return;
    }
    EXPECT_TRUE(w.bledy.startsWith(BRAK_KLIENTA_FIREBIRD)) << w.bledy.toStdString();
    EXPECT_EQ(w.bledy.count(BRAK_KLIENTA_FIREBIRD), 1) << w.bledy.toStdString();
}

} // namespace zapasnik::testy

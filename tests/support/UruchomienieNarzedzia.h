// Running the built tool from a test: an environment without a display, in UTF-8, and its exit code
// and output once it has ended.
#pragma once

#include "support/System.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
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

} // namespace zapasnik::testy

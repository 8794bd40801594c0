// F1 on the built tool's main window, through a real X server: the help page opens with the desktop's
// handler when there is one, and a message box comes up when there is none (its text, naming the page,
// is checked in GlowneKomendy_test).
#include "support/Pliki.h"
#include "support/SesjaX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");

class PomocWSesji : public TestyWSesjiX<::testing::TestWithParam<bool>>
{
};

// The parameter: whether the desktop has a handler (xdg-open) for the help page.
TEST_P(PomocWSesji, F1OtwieraStroneAlboMowiGdzieJest)
{
    const bool jestProgram = GetParam();
    QTemporaryDir sciezkaProgramow;
    const QString otwarte = sciezkaProgramow.filePath(QStringLiteral("otwarte.txt"));
    if (jestProgram) {
        const QString xdgOpen = sciezkaProgramow.filePath(QStringLiteral("xdg-open"));
        ZapiszPlik(xdgOpen, "#!/bin/sh\nprintf '%s' \"$1\" > '" + otwarte.toUtf8() + "'\n");
        QFile::setPermissions(xdgOpen, QFile::permissions(xdgOpen) | QFileDevice::ExeOwner);
    }

    NarzedzieWSesji narzedzie(*s_sesja);
    QDir().mkpath(narzedzie.katalog() + QStringLiteral("/pomoc"));
    const QString strona = narzedzie.katalog() + QStringLiteral("/pomoc/index.html");
    ZapiszPlik(strona, "<html></html>");
    // Only the folder of the test's own programs on the PATH: the system's handlers stay out of it.
    ASSERT_TRUE(narzedzie.uruchom({}, {QStringLiteral("PATH=") + sciezkaProgramow.path(),
                                       QStringLiteral("XDG_CURRENT_DESKTOP="), QStringLiteral("BROWSER")}));
    const QString okno = s_sesja->czekajNaOkno(GLOWNE);
    ASSERT_FALSE(okno.isEmpty());

    s_sesja->klawisze(okno, {QStringLiteral("F1")});
    if (jestProgram) {
        for (int i = 0; i < 100 && !QFileInfo::exists(otwarte); ++i)
            QThread::msleep(100);
        ASSERT_TRUE(QFileInfo::exists(otwarte)) << "the handler was not started";
        EXPECT_EQ(QUrl(QString::fromUtf8(CzytajPlik(otwarte))).toLocalFile(), strona);
        QThread::msleep(500);
        EXPECT_EQ(s_sesja->okna(GLOWNE).size(), 1) << "a message box came up although the page opened";
    } else {
        // A message box of the tool's title, over the main window.
        QString komunikat;
        for (int i = 0; i < 100 && komunikat.isEmpty(); ++i) {
            for (const QString& o : s_sesja->okna(GLOWNE))
                if (o != okno)
                    komunikat = o;
            QThread::msleep(100);
        }
        EXPECT_FALSE(komunikat.isEmpty()) << "F1 did nothing visible";
    }
}

INSTANTIATE_TEST_SUITE_P(Przegladarka, PomocWSesji, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("Jest") : std::string("Brak");
});

} // namespace

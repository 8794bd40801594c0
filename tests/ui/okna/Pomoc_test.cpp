// F1 on the built tool's main window, through a real X server: the help pages open in the tool's own
// window, also where the desktop has nothing that opens a web page, and their links lead from page to
// page inside it; without the pages a message box says where they should be (its text is checked in
// GlowneKomendy_test).
#include "support/Pliki.h"
#include "support/SesjaX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString SPIS_TRESCI = QStringLiteral("Pomoc programu Zapasnik");
const QString ZAKLADKA_ARCHIWIZACJA = QStringLiteral("Zakładka Archiwizacja - Pomoc programu Zapasnik");

class PomocWSesji : public TestyWSesjiX<::testing::Test>
{
protected:
    // The tool started with a PATH that holds only an xdg-open of the test's own, which notes that it
    // was started: the system's handlers stay out of it.
    QString uruchom(NarzedzieWSesji& narzedzie)
    {
        const QString xdgOpen = m_programy.filePath(QStringLiteral("xdg-open"));
        ZapiszPlik(xdgOpen, "#!/bin/sh\nprintf '%s' \"$1\" > '" + otwarte().toUtf8() + "'\n");
        QFile::setPermissions(xdgOpen, QFile::permissions(xdgOpen) | QFileDevice::ExeOwner);
        if (!narzedzie.uruchom({}, {QStringLiteral("PATH=") + m_programy.path(),
                                    QStringLiteral("XDG_CURRENT_DESKTOP="), QStringLiteral("BROWSER")}))
            return {};
        return s_sesja->czekajNaOkno(GLOWNE);
    }
    QString otwarte() const { return m_programy.filePath(QStringLiteral("otwarte.txt")); }

private:
    QTemporaryDir m_programy;
};

TEST_F(PomocWSesji, F1OtwieraOknoPomocyIOdnosnikiProwadzaWNim)
{
    NarzedzieWSesji narzedzie(*s_sesja);
    const QDir zrodla(QStringLiteral(ZAPASNIK_ZRODLA "/src/ui/pomoc"));
    QDir().mkpath(narzedzie.katalog() + QStringLiteral("/pomoc"));
    for (const QString& plik :
         zrodla.entryList({QStringLiteral("*.html"), QStringLiteral("*.css")}, QDir::Files))
        ASSERT_TRUE(
            QFile::copy(zrodla.filePath(plik), narzedzie.katalog() + QStringLiteral("/pomoc/") + plik));
    const QString okno = uruchom(narzedzie);
    ASSERT_FALSE(okno.isEmpty());

    // Just after a start the window manager may not yet have given the window the focus when the key
    // comes: as a person would, F1 again.
    QString pomoc;
    for (int proba = 0; proba < 3 && pomoc.isEmpty(); ++proba) {
        s_sesja->klawisze(okno, {QStringLiteral("F1")});
        pomoc = s_sesja->czekajNaOkno(SPIS_TRESCI, 5000);
    }
    ASSERT_FALSE(pomoc.isEmpty()) << "F1 brought no help window with the table of contents";

    // The first link of the table of contents, from the keyboard: the same window shows its page.
    s_sesja->klawisze(pomoc, {QStringLiteral("Tab"), QStringLiteral("Return")});
    EXPECT_FALSE(s_sesja->czekajNaOkno(ZAKLADKA_ARCHIWIZACJA).isEmpty())
        << "the link did not lead to its page in the window";
    EXPECT_TRUE(s_sesja->okna(SPIS_TRESCI).isEmpty());
    // Back to the table of contents with the window's own button (Alt+W, "Wstecz").
    s_sesja->klawisze(s_sesja->czekajNaOkno(ZAKLADKA_ARCHIWIZACJA), {QStringLiteral("alt+w")});
    EXPECT_FALSE(s_sesja->czekajNaOkno(SPIS_TRESCI).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(otwarte())) << "a page went to the desktop's handler";
    EXPECT_EQ(s_sesja->okna(GLOWNE).size(), 1) << "a message box came up although the help opened";
}

TEST_F(PomocWSesji, F1BezStronPokazujeKomunikat)
{
    NarzedzieWSesji narzedzie(*s_sesja);
    const QString okno = uruchom(narzedzie);
    ASSERT_FALSE(okno.isEmpty());

    // A message box of the tool's title, over the main window (F1 again if the first press came before
    // the window had the focus).
    QString komunikat;
    for (int i = 0; i < 150 && komunikat.isEmpty(); ++i) {
        if (i % 50 == 0)
            s_sesja->klawisze(okno, {QStringLiteral("F1")});
        for (const QString& o : s_sesja->okna(GLOWNE))
            if (o != okno)
                komunikat = o;
        QThread::msleep(100);
    }
    EXPECT_FALSE(komunikat.isEmpty()) << "F1 did nothing visible";
    EXPECT_TRUE(s_sesja->okna(SPIS_TRESCI).isEmpty());
}

} // namespace

// Minimising the whole application from the About window and bringing it back, under two window
// managers, through a real X server: the taskbar buttons of either window and the tray icon bring both
// windows back, the dialog in front and working.
#include "support/SesjaX.h"

#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString O_PROGRAMIE = QStringLiteral("O programie");

enum class Powrot
{
    PrzyciskGlownego, // the main window's taskbar button (the window manager activates it)
    PrzyciskOkna,     // the About window's taskbar button
    KlikIkony,        // a click on the tray icon
    MenuIkony,        // the right button on the tray icon
};

struct Przypadek
{
    const char* menedzer;
    Powrot powrot;
    const char* nazwa;
};

void PrintTo(const Przypadek& p, std::ostream* os)
{
    *os << p.nazwa;
}

class MinimalizacjaAplikacji : public ::testing::TestWithParam<Przypadek>
{
};

TEST_P(MinimalizacjaAplikacji, ObaOknaWracajaIOknoDialogoweDziala)
{
    SesjaX sesja(QString::fromLatin1(GetParam().menedzer));
    ASSERT_TRUE(sesja.blad().isEmpty()) << sesja.blad().toStdString();
    NarzedzieWSesji narzedzie(sesja);
    ASSERT_TRUE(narzedzie.uruchom());
    const QString glowne = sesja.czekajNaOkno(GLOWNE);
    ASSERT_FALSE(glowne.isEmpty());

    const QString oProgramie = OtworzOknoOProgramie(sesja, glowne);
    ASSERT_FALSE(oProgramie.isEmpty());

    // The About window's minimise button (the window manager iconifies it): the whole application goes.
    sesja.polecenie(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), oProgramie});
    EXPECT_TRUE(sesja.czekajNaStan(oProgramie, QStringLiteral("Iconic")));
    EXPECT_TRUE(sesja.czekajNaStan(glowne, QStringLiteral("Iconic"))) << "the main window was not minimised";

    switch (GetParam().powrot) {
    case Powrot::PrzyciskGlownego:
        sesja.polecenie(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), glowne});
        break;
    case Powrot::PrzyciskOkna:
        sesja.polecenie(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), oProgramie});
        break;
    case Powrot::KlikIkony:
    case Powrot::MenuIkony: {
        const QString ikona = sesja.ikonaTraya(GLOWNE);
        ASSERT_FALSE(ikona.isEmpty())
            << "no tray icon: "
            << sesja.polecenie(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                   .toStdString();
        sesja.kliknij(ikona, 12, 12, GetParam().powrot == Powrot::KlikIkony ? 1 : 3);
        break;
    }
    }

    EXPECT_TRUE(sesja.czekajNaStan(glowne, QStringLiteral("Normal"))) << "the main window did not come back";
    ASSERT_TRUE(sesja.czekajNaStan(oProgramie, QStringLiteral("Normal")))
        << "the About window stayed minimised";
    // The dialog answers: Enter closes it, and the main window answers again (About opens anew).
    sesja.klawisze(oProgramie, {QStringLiteral("Return")});
    ASSERT_TRUE(sesja.czekajNaZnikniecie(O_PROGRAMIE, 5000)) << "the About window does not answer";
    EXPECT_FALSE(OtworzOknoOProgramie(sesja, glowne).isEmpty()) << "the main window does not answer";
}

// openbox has no notification area: the tray cases run under icewm.
INSTANTIATE_TEST_SUITE_P(
    Menedzery, MinimalizacjaAplikacji,
    ::testing::Values(Przypadek{"icewm", Powrot::PrzyciskGlownego, "icewm_PrzyciskGlownego"},
                      Przypadek{"icewm", Powrot::PrzyciskOkna, "icewm_PrzyciskOkna"},
                      Przypadek{"icewm", Powrot::KlikIkony, "icewm_KlikIkony"},
                      Przypadek{"icewm", Powrot::MenuIkony, "icewm_MenuIkony"},
                      Przypadek{"openbox", Powrot::PrzyciskGlownego, "openbox_PrzyciskGlownego"},
                      Przypadek{"openbox", Powrot::PrzyciskOkna, "openbox_PrzyciskOkna"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

// The keyboard on the built tool's windows, through a real X server and window manager: Enter and the
// space bar press the focused button, and Enter presses a dialog's default button.
#include "support/Pliki.h"
#include "support/SesjaX.h"

#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString O_PROGRAMIE = QStringLiteral("O programie");
const QString SZCZEGOLY = QStringLiteral("Szczegóły połączeń");

class KlawiszeWSesji : public TestyWSesjiX<::testing::TestWithParam<const char*>>
{
protected:
    void SetUp() override
    {
        TestyWSesjiX::SetUp();
        if (HasFatalFailure())
            return;
        narzedzie = std::make_unique<NarzedzieWSesji>(*s_sesja);
        // One listed program, so that the details window opens; automatic archiving stopped.
        const QString program =
            UtworzKonfigProgramu(programy.path(), QStringLiteral("Lipa"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("/nie/ma"), QStringLiteral("lipa.fdb"));
        ZapiszPlik(narzedzie->konfig(),
                   "[Parametry]\r\nAutomat=N\r\n[LISTA]\r\nPROGRAM1=" + program.toUtf8() + "\r\n");
        ASSERT_TRUE(narzedzie->uruchom());
        okno = s_sesja->czekajNaOkno(GLOWNE);
        ASSERT_FALSE(okno.isEmpty()) << "the main window did not come up";
    }

    QString klawisz() const { return QString::fromLatin1(GetParam()); }

    QTemporaryDir programy;
    std::unique_ptr<NarzedzieWSesji> narzedzie;
    QString okno;
};

TEST_P(KlawiszeWSesji, ZamykajaOknoOProgramie)
{
    // "Pomoc", "O programie", from the keyboard.
    const QString oProgramie = OtworzOknoOProgramie(*s_sesja, okno);
    ASSERT_FALSE(oProgramie.isEmpty());
    s_sesja->klawisze(oProgramie, {klawisz()});
    EXPECT_TRUE(s_sesja->czekajNaZnikniecie(O_PROGRAMIE, 5000)) << "the About window is still open";
}

TEST_P(KlawiszeWSesji, NaciskajaPrzyciskGlownegoOknaIZamykajaSzczegoly)
{
    // The password field takes the focus from a click; the button before it in the tab order is
    // "Szczegóły".
    s_sesja->kliknij(okno, 503, 102);
    s_sesja->klawisze(okno, {QStringLiteral("shift+Tab"), klawisz()});
    const QString szczegoly = s_sesja->czekajNaOkno(SZCZEGOLY, 30000);
    ASSERT_FALSE(szczegoly.isEmpty()) << "the focused \"Szczegóły\" button was not pressed";
    s_sesja->klawisze(szczegoly, {klawisz()});
    EXPECT_TRUE(s_sesja->czekajNaZnikniecie(SZCZEGOLY, 5000)) << "the details window is still open";
}

INSTANTIATE_TEST_SUITE_P(Klawisze, KlawiszeWSesji, ::testing::Values("Return", "KP_Enter", "space"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

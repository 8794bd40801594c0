// Closing the built tool as a person does, through a real X server and window manager: the title-bar
// close button, Alt+F4, the "Koniec ?" question answered with the keyboard, and the requests to end
// that come from outside (SIGTERM, SIGINT).
#include "support/Pliki.h"
#include "support/SesjaX.h"

#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString KONIEC = QStringLiteral("Koniec ?");

class ZamykanieWSesji : public TestyWSesjiX<::testing::Test>
{
protected:
    void SetUp() override
    {
        TestyWSesjiX::SetUp();
        if (HasFatalFailure())
            return;
        narzedzie = std::make_unique<NarzedzieWSesji>(*s_sesja);
        ASSERT_TRUE(narzedzie->uruchom());
        okno = s_sesja->czekajNaOkno(GLOWNE);
        ASSERT_FALSE(okno.isEmpty()) << "the main window did not come up";
        // The first start has written the defaults; emptied now, the file shows whether (and when) the
        // tool saves its settings again.
        ASSERT_TRUE(QFileInfo(narzedzie->konfig()).isFile());
        ZapiszPlik(narzedzie->konfig(), {});
    }

    void TearDown() override { narzedzie.reset(); }

    bool zapisano() const { return CzytajPlik(narzedzie->konfig()).contains("[Harmonogram]"); }

    std::unique_ptr<NarzedzieWSesji> narzedzie;
    QString okno;
};

enum class Zamkniecie
{
    PrzyciskZamknij,
    AltF4,
};

class ZamykanieZPaskaTytulu : public ZamykanieWSesji, public ::testing::WithParamInterface<Zamkniecie>
{
protected:
    void zamknijOkno()
    {
        if (GetParam() == Zamkniecie::PrzyciskZamknij)
            s_sesja->zamknij(okno);
        else
            s_sesja->klawisze(okno, {QStringLiteral("alt+F4")});
    }
};

TEST_P(ZamykanieZPaskaTytulu, PytaKoniecNieZostawiaOknoTakZapisujeIKonczy)
{
    zamknijOkno();
    QString pytanie = s_sesja->czekajNaOkno(KONIEC);
    ASSERT_FALSE(pytanie.isEmpty()) << "no \"Koniec ?\" question";

    // No: the window stays, the process runs on, nothing is saved.
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+n")});
    ASSERT_TRUE(s_sesja->czekajNaZnikniecie(KONIEC));
    QThread::msleep(500);
    EXPECT_TRUE(narzedzie->dziala());
    EXPECT_TRUE(s_sesja->widoczne(GLOWNE));
    EXPECT_FALSE(zapisano());

    // Asked again, Yes: the settings are saved and the process ends.
    zamknijOkno();
    pytanie = s_sesja->czekajNaOkno(KONIEC);
    ASSERT_FALSE(pytanie.isEmpty()) << "no question at the second close";
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+t")});
    ASSERT_TRUE(narzedzie->czekajNaKoniec()) << "the tool did not end after Yes";
    EXPECT_EQ(narzedzie->kodWyjscia(), 0);
    EXPECT_TRUE(zapisano());
}

INSTANTIATE_TEST_SUITE_P(Sposoby, ZamykanieZPaskaTytulu,
                         ::testing::Values(Zamkniecie::PrzyciskZamknij, Zamkniecie::AltF4),
                         [](const auto& info) {
                             return info.param == Zamkniecie::PrzyciskZamknij ? std::string("PrzyciskZamknij")
                                                                              : std::string("AltF4");
                         });

class ZamykanieSygnalem : public ZamykanieWSesji, public ::testing::WithParamInterface<int>
{
};

TEST_P(ZamykanieSygnalem, KonczyBezPytaniaIZapisuje)
{
    ASSERT_EQ(::kill(pid_t(narzedzie->pid()), GetParam()), 0);
    ASSERT_TRUE(narzedzie->czekajNaKoniec()) << "the tool did not end on the signal";
    EXPECT_EQ(narzedzie->kodWyjscia(), 0);
    EXPECT_TRUE(zapisano());
    EXPECT_FALSE(s_sesja->widoczne(KONIEC));
}

TEST_P(ZamykanieSygnalem, PoOdmowiePytaJeszczeRaz)
{
    // After "Zamknij program" was refused once, an outside request asks the question as well.
    s_sesja->zamknij(okno);
    QString pytanie = s_sesja->czekajNaOkno(KONIEC);
    ASSERT_FALSE(pytanie.isEmpty());
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+n")});
    ASSERT_TRUE(s_sesja->czekajNaZnikniecie(KONIEC));

    ASSERT_EQ(::kill(pid_t(narzedzie->pid()), GetParam()), 0);
    pytanie = s_sesja->czekajNaOkno(KONIEC);
    ASSERT_FALSE(pytanie.isEmpty()) << "no question for the outside request";
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+n")});
    ASSERT_TRUE(s_sesja->czekajNaZnikniecie(KONIEC));
    QThread::msleep(500);
    EXPECT_TRUE(narzedzie->dziala());
    EXPECT_FALSE(zapisano());
}

INSTANTIATE_TEST_SUITE_P(Sygnaly, ZamykanieSygnalem, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             return info.param == SIGTERM ? std::string("SIGTERM") : std::string("SIGINT");
                         });

} // namespace

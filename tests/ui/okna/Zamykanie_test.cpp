// Closing the built tool as a person does, through a real X server and window manager: the title-bar
// close button, Alt+F4, the "Koniec ?" question answered with the keyboard, and the requests to end
// that come from outside (SIGTERM, SIGINT, SIGHUP).
#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/SesjaX.h"
#include "support/ZastepczyGbak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

// Caption of the main window; tests look windows up by it and check with it whether the main
// window is still shown.
const QString GLOWNE = QStringLiteral("Zapasnik");
// Caption of the closing question; its window is looked up, answered and awaited by this text.
const QString KONIEC = QStringLiteral("Koniec ?");

// Fixture: each test gets its own running tool, the id of its main window, and an emptied settings
// file to watch for a save.
class ZamykanieWSesji : public TestyWSesjiX<::testing::Test>
{
protected:
    void SetUp() override
    {
        TestyWSesjiX::SetUp();
        // An ASSERT failing inside the base SetUp returns only from that function, so the
        // fatal-failure check is what stops this one from going on without a session.
        if (HasFatalFailure())
            return;
        narzedzie = std::make_unique<NarzedzieWSesji>(*s_sesja);
        // A failed ASSERT here ends SetUp, and gtest then runs no test body.
        ASSERT_TRUE(narzedzie->uruchom());
        okno = s_sesja->czekajNaOkno(GLOWNE);
        ASSERT_FALSE(okno.isEmpty()) << "the main window did not come up";
        // The first start has written the defaults; emptied now, the file shows whether (and when) the
        // tool saves its settings again.
        ASSERT_TRUE(QFileInfo(narzedzie->konfig()).isFile());
        ZapiszPlik(narzedzie->konfig(), {});
    }

    void TearDown() override { narzedzie.reset(); }

    // The emptied file holds the "[Harmonogram]" section only once the tool has written its
    // settings again, so its presence marks a save.
    bool zapisano() const { return CzytajPlik(narzedzie->konfig()).contains("[Harmonogram]"); }

    std::unique_ptr<NarzedzieWSesji> narzedzie;
    // Id of the main window, found in SetUp by its caption; the empty string means it never
    // appeared.
    QString okno;
};

// The two title-bar ways of closing; each test below runs once for each of them.
enum class Zamkniecie
{
    PrzyciskZamknij,
    AltF4,
};

class ZamykanieZPaskaTytulu : public ZamykanieWSesji, public ::testing::WithParamInterface<Zamkniecie>
{
protected:
    // Both ways must bring up the same "Koniec ?" question, so the test body stays the same for
    // either parameter.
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
    // The pause gives a tool that wrongly took No for Yes time to save or end, so the checks below
    // cannot pass just by running too soon.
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
    // Code 0 marks an orderly end after Yes.
    EXPECT_EQ(narzedzie->kodWyjscia(), 0);
    EXPECT_TRUE(zapisano());
}

// The name generator makes readable names such as
// Sposoby/ZamykanieZPaskaTytulu.PytaKoniecNieZostawiaOknoTakZapisujeIKonczy/AltF4.
INSTANTIATE_TEST_SUITE_P(Sposoby, ZamykanieZPaskaTytulu,
                         ::testing::Values(Zamkniecie::PrzyciskZamknij, Zamkniecie::AltF4),
                         [](const auto& info) {
                             return info.param == Zamkniecie::PrzyciskZamknij ? std::string("PrzyciskZamknij")
                                                                              : std::string("AltF4");
                         });

// The parameter is the signal number sent to the tool's process.
class ZamykanieSygnalem : public ZamykanieWSesji, public ::testing::WithParamInterface<int>
{
};

// With no refusal before it, a signal ends the tool at once with code 0 and a save, and no
// question is left on screen.
TEST_P(ZamykanieSygnalem, KonczyBezPytaniaIZapisuje)
{
    // kill returns 0 when the signal was sent to the process.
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

    // The same signal that ends the tool at once in the test above must now bring up the question.
    ASSERT_EQ(::kill(pid_t(narzedzie->pid()), GetParam()), 0);
    pytanie = s_sesja->czekajNaOkno(KONIEC);
    ASSERT_FALSE(pytanie.isEmpty()) << "no question for the outside request";
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+n")});
    ASSERT_TRUE(s_sesja->czekajNaZnikniecie(KONIEC));
    // Same pause as after No in the title-bar test, so an ending or a save that comes late is
    // still caught.
    QThread::msleep(500);
    EXPECT_TRUE(narzedzie->dziala());
    EXPECT_FALSE(zapisano());
}

INSTANTIATE_TEST_SUITE_P(Sygnaly, ZamykanieSygnalem, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return info.param == SIGTERM  ? std::string("SIGTERM")
                                    : info.param == SIGINT ? std::string("SIGINT")
                                                           : std::string("SIGHUP");
                         });

} // namespace

namespace {

// SIGTERM while a job waits for gbak: the tool closes through its close path, gbak is ended rather than
// waited for, no backup stands under its final name, and the log says the job was interrupted.
class ZamykanieWTrakcieZadania : public TestyWSesjiX<::testing::Test>
{
};

TEST_F(ZamykanieWTrakcieZadania, SygnalKonczyGbakIZapisujeUstawienia)
{
    ASSERT_TRUE(SerwerFirebirdDziala());
    KatalogDlaSerwera dane;
    const QString folder = dane.sciezka() + QStringLiteral("/Klon");
    QDir().mkpath(folder + QStringLiteral("/bazy"));
    QFile::setPermissions(folder + QStringLiteral("/bazy"), QFileDevice::Permissions(0x7777));
    UtworzBaze(folder + QStringLiteral("/bazy/klon.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER);"));
    const QString program =
        UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                             folder + QStringLiteral("/bazy"), QStringLiteral("klon.fdb"));
    const QString archiwum = dane.sciezka() + QStringLiteral("/archiwum");
    const QString plikId = dane.sciezka() + QStringLiteral("/gbak.pid");

    NarzedzieWSesji narzedzie(*s_sesja);
    // The script writes its pid only when the file does not exist yet, then appends an x to the
    // file named by CEL every 0.1 s for 600 rounds (about 60 s), so it is still running when
    // SIGTERM comes.
    UtworzZastepczyGbak(narzedzie.katalog(),
                        "[ -e \"$ZAPASNIK_PID_GBAK\" ] || echo $$ > \"$ZAPASNIK_PID_GBAK\"\n"
                        "i=0\n"
                        "while [ $i -lt 600 ]; do printf x >> \"$CEL\"; sleep 0.1; "
                        "i=$((i+1)); done\n");
    ZapiszPlik(narzedzie.konfig(),
               "[Opcje]\r\nBaza=T\r\nRaporty=N\r\nPliki=N\r\n[Lokalizacja]\r\nArchiwum=" + archiwum.toUtf8() +
                   "\r\nCzy_Usuwac=N\r\n[Parametry]\r\nAutomat=N\r\n"
                   "[LISTA]\r\nPROGRAM1=" +
                   program.toUtf8() + "\r\n");
    // The variable tells the script where to write its pid.
    ASSERT_TRUE(narzedzie.uruchom({}, {QStringLiteral("ZAPASNIK_PID_GBAK=") + plikId}));
    const QString okno = s_sesja->czekajNaOkno(GLOWNE);
    ASSERT_FALSE(okno.isEmpty());

    // "Dane", "Archiwizuj teraz".
    s_sesja->klawisze(okno, {QStringLiteral("alt+d")});
    s_sesja->klawisze(okno, {QStringLiteral("Return")});
    // Polls for up to 300 × 100 ms = 30 s for gbak to start.
    for (int i = 0; i < 300 && !QFileInfo::exists(plikId); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(plikId)) << "gbak did not start";
    const qint64 gbak = CzytajPlik(plikId).trimmed().toLongLong();

    ASSERT_EQ(::kill(pid_t(narzedzie.pid()), SIGTERM), 0);
    // The 20 s limit is well below the script's 60 s, so a tool that waits for gbak fails here.
    ASSERT_TRUE(narzedzie.czekajNaKoniec(20000)) << "the tool waited for gbak instead of ending";
    EXPECT_EQ(narzedzie.kodWyjscia(), 0);
    EXPECT_TRUE(CzytajPlik(narzedzie.konfig()).contains("[Harmonogram]")) << "the settings were not saved";
    EXPECT_FALSE(ProcesDziala(gbak)) << "gbak was left running";

    // The job made exactly one stamp folder under the archive.
    const QStringList stemple = QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(stemple.size(), 1);
    const QString kopia = archiwum + QLatin1Char('/') + stemple[0] + QStringLiteral("/KL");
    // The pattern matches a final backup name and any name that continues after .GDK, so no
    // partial file may remain either.
    EXPECT_TRUE(QDir(kopia).entryList({QStringLiteral("*.GDK*")}, QDir::Files).isEmpty());
    // The job's log must record the interruption; the match ignores letter case.
    EXPECT_TRUE(QString::fromUtf8(CzytajPlik(kopia + QStringLiteral("/log_archiwum.txt")))
                    .contains(QStringLiteral("przerwano"), Qt::CaseInsensitive));
}

} // namespace

// The built tool's jobs as a person meets them, through a real X server and window manager: Enter pressed
// twice on "Archiwizuj teraz" runs one job and nothing else, the closing question during a job says the
// job will be stopped, and a copy slot with an unreachable database is made while its message boxes
// are still up with nobody there to close them.
#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/SesjaX.h"
#include "support/ZastepczyGbak.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString KONIEC = QStringLiteral("Koniec ?");

// gbak that notes its process id and then writes its backup slowly, for a minute.
const QByteArray GBAK_POWOLNY = "[ -e \"$ZAPASNIK_PID_GBAK\" ] || echo $$ > \"$ZAPASNIK_PID_GBAK\"\n"
                                "i=0\n"
                                "while [ $i -lt 600 ]; do printf x >> \"$CEL\"; sleep 0.1; "
                                "i=$((i+1)); done\n";

// The text of the tool's message box `okno`, as Ctrl+C in it puts it on the clipboard (owned by the
// tool: empty again once the tool that put something there has ended).
QString TekstKomunikatu(const SesjaX& sesja, const QString& okno)
{
    QString tekst;
    for (int i = 0; i < 50 && tekst.isEmpty(); ++i) {
        sesja.klawisze(okno, {QStringLiteral("ctrl+c")});
        tekst = sesja.polecenie(
            QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 3000);
        if (tekst.isEmpty())
            QThread::msleep(100);
    }
    return tekst;
}

// The tool with one served program whose database is on the local server, and an archive folder.
class ZadaniaWSesji : public TestyWSesjiX<::testing::Test>
{
protected:
    void SetUp() override
    {
        TestyWSesjiX::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SerwerFirebirdDziala());
        const QString folder = dane.sciezka() + QStringLiteral("/Klon");
        QDir().mkpath(folder + QStringLiteral("/bazy"));
        QFile::setPermissions(folder + QStringLiteral("/bazy"), QFileDevice::Permissions(0x7777));
        UtworzBaze(folder + QStringLiteral("/bazy/klon.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER);"));
        program = UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                                       folder + QStringLiteral("/bazy"), QStringLiteral("klon.fdb"));
        archiwum = dane.sciezka() + QStringLiteral("/archiwum");
        plikId = dane.sciezka() + QStringLiteral("/gbak.pid");
        narzedzie = std::make_unique<NarzedzieWSesji>(*s_sesja);
    }

    void TearDown() override { narzedzie.reset(); }

    // Writes the settings (with `dodatkowe` lines of section "Harmonogram" and "Parametry"), starts the
    // tool and waits for its window.
    void uruchom(const QByteArray& gbak, const QByteArray& harmonogram = {}, bool automat = false)
    {
        UtworzZastepczyGbak(narzedzie->katalog(), gbak);
        ZapiszPlik(narzedzie->konfig(),
                   "[Harmonogram]\r\n" + harmonogram +
                       "[Opcje]\r\nBaza=T\r\nRaporty=N\r\nPliki=N\r\n"
                       "[Lokalizacja]\r\nArchiwum=" +
                       archiwum.toUtf8() + "\r\nCzy_Usuwac=N\r\n[Parametry]\r\nAutomat=" +
                       (automat ? "T" : "N") + "\r\n[LISTA]\r\nPROGRAM1=" + program.toUtf8() + "\r\n");
        ASSERT_TRUE(narzedzie->uruchom({}, {QStringLiteral("ZAPASNIK_PID_GBAK=") + plikId}));
        okno = s_sesja->czekajNaOkno(GLOWNE);
        ASSERT_FALSE(okno.isEmpty()) << "the main window did not come up";
    }

    // Waits for gbak of the running job.
    bool czekajNaGbak(int limitMs = 30000) const
    {
        for (int i = 0; i < limitMs / 100 && !QFileInfo::exists(plikId); ++i)
            QThread::msleep(100);
        return QFileInfo::exists(plikId);
    }

    // "Dane", "Archiwizuj teraz" from the keyboard, until gbak of the job has started: keys typed just
    // after the start may come before the window has the focus, and a person then types them again.
    bool archiwizujZMenu() const
    {
        for (int proba = 0; proba < 5; ++proba) {
            s_sesja->klawisze(okno, {QStringLiteral("alt+d")});
            s_sesja->klawisze(okno, {QStringLiteral("Return")});
            if (czekajNaGbak(10000))
                return true;
            s_sesja->klawisze(okno, {QStringLiteral("Escape")});
        }
        return false;
    }

    // The close button of the title bar, until the question comes (the same reason).
    QString zamknijIPoczekajNaPytanie() const
    {
        for (int proba = 0; proba < 5; ++proba) {
            s_sesja->zamknij(okno);
            const QString pytanie = s_sesja->czekajNaOkno(KONIEC, 10000);
            if (!pytanie.isEmpty())
                return pytanie;
        }
        return {};
    }

    // The copy folders (one per job) in the archive folder.
    QStringList stemple() const { return QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QByteArray konfig() const { return CzytajPlik(narzedzie->konfig()); }

    KatalogDlaSerwera dane;
    QString program;
    QString archiwum;
    QString plikId;
    std::unique_ptr<NarzedzieWSesji> narzedzie;
    QString okno;
};

// "Archiwizuj teraz" has the keyboard focus; Enter starts the job and, once the button has been
// disabled by it, Enter again. The second press reaches no command: one job, automatic archiving
// stays off (not saved as on when the tool ends).
TEST_F(ZadaniaWSesji, EnterDwaRazyNaArchiwizujUruchamiaJednoZadanieIAutomatuNie)
{
    uruchom(GBAK_POWOLNY);
    if (HasFatalFailure())
        return;
    // The focus from a press of the mouse that is let go outside the button (no click), then Enter;
    // again, as a person would, while the window had not yet taken them just after its start.
    bool zadanie = false;
    for (int proba = 0; proba < 3 && !zadanie; ++proba) {
        const QPoint rog = s_sesja->geometria(okno).topLeft();
        const int x = rog.x(), y = rog.y();
        s_sesja->polecenie(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(x + 173), QString::number(y + 380),
                            QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                            QString::number(x + 173), QString::number(y + 300), QStringLiteral("mouseup"),
                            QStringLiteral("1")});
        s_sesja->klawisze(okno, {QStringLiteral("Return")});
        zadanie = czekajNaGbak();
    }
    ASSERT_TRUE(zadanie) << "Enter on the focused \"Archiwizuj teraz\" started no job";
    s_sesja->klawisze(okno, {QStringLiteral("Return")});
    // A button pressed from the keyboard acts a moment later (the press is shown first): time for the
    // second Enter to do whatever it does. Then the end by SIGTERM saves the settings as they stand.
    QThread::msleep(1000);
    ASSERT_EQ(::kill(pid_t(narzedzie->pid()), SIGTERM), 0);
    ASSERT_TRUE(narzedzie->czekajNaKoniec(20000));
    EXPECT_TRUE(konfig().contains("Automat=N")) << konfig().toStdString();
    EXPECT_EQ(stemple().size(), 1) << stemple().join(QLatin1Char(' ')).toStdString();
}

// Closing while a job runs: the question says the job will be stopped; without a job it is the
// question alone.
TEST_F(ZadaniaWSesji, PytanieOZamknieciuWTrakcieZadaniaMowiOPrzerwaniu)
{
    uruchom(GBAK_POWOLNY);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(archiwizujZMenu()) << "gbak did not start";

    const QString pytanie = zamknijIPoczekajNaPytanie();
    ASSERT_FALSE(pytanie.isEmpty()) << "no \"Koniec ?\" question";
    const QString tekst = TekstKomunikatu(*s_sesja, pytanie);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Po zamknięciu programu zostanie wyłączona automatyczna\n"
                                              "archiwizacja. Czy na pewno chcesz zakończyć pracę programu?")))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("trwające zadanie"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("zostanie przerwane"))) << tekst.toStdString();

    // Yes: the tool ends, gbak with it.
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+t")});
    EXPECT_TRUE(narzedzie->czekajNaKoniec(20000)) << "the tool did not end after Yes";
}

TEST_F(ZadaniaWSesji, PytanieOZamknieciuBezZadaniaBezDopisku)
{
    uruchom(GBAK_POWOLNY);
    if (HasFatalFailure())
        return;
    const QString pytanie = zamknijIPoczekajNaPytanie();
    ASSERT_FALSE(pytanie.isEmpty()) << "no \"Koniec ?\" question";
    const QString tekst = TekstKomunikatu(*s_sesja, pytanie);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Czy na pewno chcesz zakończyć pracę programu?")))
        << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("przerwane"))) << tekst.toStdString();
    s_sesja->klawisze(pytanie, {QStringLiteral("alt+n")});
    EXPECT_TRUE(s_sesja->czekajNaZnikniecie(KONIEC));
}

// A copy slot due a little after start-up, with the program's database missing on the server and
// "Pokazuj komunikaty o błędach podczas automatycznej archiwizacji" ticked: the check's box comes up,
// nobody closes it, and the job still makes its copy folder and writes its log.
TEST_F(ZadaniaWSesji, KopiaZHarmonogramuPowstajeGdyKomunikatyCzekajaNaOdpowiedz)
{
    program = UtworzKonfigProgramu(dane.sciezka() + QStringLiteral("/Brak"), QStringLiteral("BR"),
                                   QStringLiteral("localhost"), dane.sciezka() + QStringLiteral("/nie/ma"),
                                   QStringLiteral("brak.fdb"));
    const QDateTime teraz = QDateTime::currentDateTime();
    // Far enough ahead for a start on a busy machine.
    const QTime slot = teraz.time().addSecs(45);
    ASSERT_GT(teraz.time().secsTo(slot), 0) << "too close to midnight for a slot today";
    static const char* const DNI[] = {"Pn", "Wt", "Sr", "Cz", "Pt", "So", "Ni"};
    QByteArray harmonogram;
    for (int d = 1; d <= 7; ++d)
        harmonogram += QByteArray(DNI[d - 1]) + "=" + (d == teraz.date().dayOfWeek() ? "T" : "N") + "\r\n";
    harmonogram += "CBKopia1=T\r\nEKopia1=" + slot.toString(QStringLiteral("HH:mm:ss")).toUtf8() +
                   "\r\nCBKopia2=N\r\nCBKopia3=N\r\nCBKopia4=N\r\n";
    uruchom("[ -e \"$ZAPASNIK_PID_GBAK\" ] || echo $$ > \"$ZAPASNIK_PID_GBAK\"\nprintf kopia > \"$CEL\"\n",
            harmonogram, true);
    if (HasFatalFailure())
        return;

    // The copy folder and its log, waited for well past the slot.
    QString log;
    for (int i = 0; i < 1500 && log.isEmpty(); ++i) {
        const QStringList s = stemple();
        if (!s.isEmpty() && QFileInfo::exists(archiwum + QLatin1Char('/') + s.first() +
                                              QStringLiteral("/BR/log_archiwum.txt")))
            log = archiwum + QLatin1Char('/') + s.first() + QStringLiteral("/BR/log_archiwum.txt");
        else
            QThread::msleep(100);
    }
    ASSERT_FALSE(log.isEmpty()) << "the job wrote no copy folder and log while its box was up";
    EXPECT_TRUE(QFileInfo::exists(plikId)) << "gbak did not run";
    // The check's box is still there, unanswered: the main window and the box share the caption.
    EXPECT_GE(s_sesja->okna(GLOWNE).size(), 2) << "no message box of the check";
}

} // namespace

namespace {

// The window manager's frame of `okno`: the client's ancestor just below the root; empty when the
// window has none (it is not managed).
QString Ramka(const SesjaX& sesja, const QString& okno)
{
    static const QRegularExpression rodzic(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    static const QRegularExpression korzen(QStringLiteral("Root window id: (0x[0-9a-f]+)"));
    QString biezace = okno;
    for (int i = 0; i < 10; ++i) {
        const QString drzewo = sesja.polecenie(QStringLiteral("xwininfo"),
                                               {QStringLiteral("-children"), QStringLiteral("-id"), biezace});
        const QString nadrzedne = rodzic.match(drzewo).captured(1);
        if (nadrzedne.isEmpty() || nadrzedne == korzen.match(drzewo).captured(1))
            return biezace == okno ? QString() : biezace;
        biezace = nadrzedne;
    }
    return {};
}

// A button of the title bar in the frame `ramka`, by the name icewm gives its window ("Minimize",
// "Hide", "Close").
QString PrzyciskRamki(const SesjaX& sesja, const QString& ramka, const QString& nazwa)
{
    const QString drzewo =
        sesja.polecenie(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), ramka});
    const QRegularExpression wzorzec(QStringLiteral("(0x[0-9a-f]+) \"") + nazwa + QStringLiteral("\""));
    return wzorzec.match(drzewo).captured(1);
}

// Whether the X server shows the window (it and all its ancestors mapped).
bool Widoczne(const SesjaX& sesja, const QString& okno)
{
    return sesja.polecenie(QStringLiteral("xwininfo"), {QStringLiteral("-id"), okno})
        .contains(QStringLiteral("Map State: IsViewable"));
}

struct Minimalizacja
{
    const char* przycisk; // icewm's title-bar button
    bool wTrakcieZadania;
    const char* nazwa;
};

void PrintTo(const Minimalizacja& m, std::ostream* os)
{
    *os << m.nazwa;
}

class MinimalizacjaZPaskaTytulu : public ZadaniaWSesji, public ::testing::WithParamInterface<Minimalizacja>
{
};

// The title bar's minimise (or hide) button, clicked, hides the window to the tray every time: neither
// the window nor a frame of it stays mapped (icewm showed it as an empty black frame), also while a
// job runs; a double click on the tray icon brings it back.
TEST_P(MinimalizacjaZPaskaTytulu, OknoZnikaCaleZaKazdymRazem)
{
    uruchom(GBAK_POWOLNY);
    if (HasFatalFailure())
        return;
    if (GetParam().wTrakcieZadania) {
        ASSERT_TRUE(archiwizujZMenu()) << "gbak did not start";
    }
    const QString ikona = s_sesja->ikonaTraya(GLOWNE, 30000);
    ASSERT_FALSE(ikona.isEmpty()) << "no tray icon";

    for (int cykl = 0; cykl < 10; ++cykl) {
        SCOPED_TRACE(cykl);
        ASSERT_TRUE(s_sesja->czekajNaStan(okno, QStringLiteral("Normal")));
        const QString ramka = Ramka(*s_sesja, okno);
        ASSERT_FALSE(ramka.isEmpty()) << "the window has no frame of the window manager";
        const QString przycisk = PrzyciskRamki(*s_sesja, ramka, QString::fromLatin1(GetParam().przycisk));
        ASSERT_FALSE(przycisk.isEmpty()) << "no such button in the title bar";
        s_sesja->polecenie(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QStringLiteral("--window"), przycisk,
                            QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                            QStringLiteral("1")});
        ASSERT_TRUE(s_sesja->czekajNaZnikniecie(GLOWNE, 30000))
            << "the button did not take the window off the screen";
        // A window mapped again behind the tool's back comes within moments of the hide: for a second
        // after it, neither the window nor its frame may be shown.
        for (int i = 0; i < 10; ++i) {
            ASSERT_FALSE(Widoczne(*s_sesja, okno)) << "the window is on the screen, unpainted, while hidden";
            ASSERT_FALSE(Widoczne(*s_sesja, ramka)) << "its frame stayed on the screen";
            QThread::msleep(100);
        }
        // Back from the tray.
        s_sesja->polecenie(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QStringLiteral("--window"), ikona,
                            QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                            QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        ASSERT_FALSE(s_sesja->czekajNaOkno(GLOWNE, 30000).isEmpty())
            << "the tray icon did not bring the window back";
    }
    if (GetParam().wTrakcieZadania) {
        EXPECT_EQ(stemple().size(), 1) << "the job did not go on";
    }
}

INSTANTIATE_TEST_SUITE_P(Przyciski, MinimalizacjaZPaskaTytulu,
                         ::testing::Values(Minimalizacja{"Minimize", false, "Minimize"},
                                           Minimalizacja{"Hide", false, "Hide"},
                                           Minimalizacja{"Minimize", true, "MinimizeWTrakcieZadania"},
                                           Minimalizacja{"Hide", true, "HideWTrakcieZadania"}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

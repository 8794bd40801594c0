// A real X session for the window tests: an Xvfb server with a window manager (icewm or openbox), and
// the built tool started in a tool folder of its own and driven as a person drives it, through the
// window manager (its close button, keys, the tray), with xdotool and wmctrl.
#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zapasnik::testy {

class SesjaX
{
public:
    // Starts Xvfb on a free display and the window manager `menedzer` ("icewm", "openbox"); a
    // `blad()` that is not empty says what failed.
    explicit SesjaX(const QString& menedzer);
    ~SesjaX(); // ends the window manager and the server
    SesjaX(const SesjaX&) = delete;
    SesjaX& operator=(const SesjaX&) = delete;

    const QString& blad() const { return m_blad; }
    QString display() const { return QStringLiteral(":%1").arg(m_numer); }

    // Runs a helper program (xdotool, wmctrl) on this display; its standard output, trimmed, or an
    // empty text when it failed.
    QString polecenie(const QString& program, const QStringList& argumenty, int limitMs = 10000) const;

    // The visible window whose whole caption is `tytul`, waited for up to `limitMs`; empty when none came.
    QString czekajNaOkno(const QString& tytul, int limitMs = 10000) const;
    // True when no visible window has the caption `tytul` any more, waited for up to `limitMs`.
    bool czekajNaZnikniecie(const QString& tytul, int limitMs = 10000) const;
    bool widoczne(const QString& tytul) const;
    // Every visible window with that caption.
    QStringList okna(const QString& tytul) const;

    // The window manager's state of the window (ICCCM WM_STATE): "Normal", "Iconic", or empty.
    QString stanOkna(const QString& okno) const;
    // Waits until the window's state is `stan`; false when it did not come within the limit.
    bool czekajNaStan(const QString& okno, const QString& stan, int limitMs = 10000) const;
    // The window the keyboard focus is in.
    QString aktywneOkno() const;
    // The tool's icon in the notification area (an icon-sized window of the tool's class, `tytul` in
    // small letters),
    // waited for up to `limitMs`; empty when there is none.
    QString ikonaTraya(const QString& tytul, int limitMs = 10000) const;
    // The same for an icon whose window is of the class `klasa` (under Wine the icons are windows of
    // Wine's explorer.exe).
    QString ikonaTrayaKlasy(const QString& klasa, int limitMs = 10000) const;
    // The window's place on the screen: the top-left corner of its own area (inside the window
    // manager's frame) and its size.
    QRect polozenie(const QString& okno) const;
    // The window's place as xdotool reports it (for a framed window the corner is off by the frame,
    // as xdotool's own moves are) and its size; an empty rectangle when the window is not there.
    QRect geometria(const QString& okno) const;

    // Brings the window to the front with the keyboard focus, then types `klawisze` (xdotool key
    // names: "Return", "alt+F4", "space") as a person at the keyboard does.
    void klawisze(const QString& okno, const QStringList& klawisze) const;
    // The close request of the window manager (the title bar's close button).
    void zamknij(const QString& okno) const;
    // A click of the left button `dx`, `dy` pixels from the window's top-left corner.
    void kliknij(const QString& okno, int dx, int dy, int przycisk = 1) const;
    // The same, `dx`, `dy` pixels from the top-left corner of the window's own area as the X server
    // has it (the position xdotool reports for a framed window is off by the frame).
    void kliknijWOknie(const QString& okno, int dx, int dy, int przycisk = 1) const;

private:
    int m_numer = 0;
    QString m_blad;
    std::unique_ptr<QProcess> m_serwer;
    std::unique_ptr<QProcess> m_menedzer;
};

// The Windows build of the tool run under Wine: a copy of its tool folder (zapasnik.exe, its DLLs
// and plugins, gbak\gbak.exe) started with `wine` in the prefix `prefiks`.
struct NarzedzieWindows
{
    QString katalog; // the Windows build's tool folder
    QString prefiks; // WINEPREFIX
};

// The built tool in a tool folder of its own (a copy of the executable, gbak/, konfig.ini when
// written), started in a session.
class NarzedzieWSesji
{
public:
    explicit NarzedzieWSesji(const SesjaX& sesja);
    NarzedzieWSesji(const SesjaX& sesja, const NarzedzieWindows& windows);
    ~NarzedzieWSesji(); // a tool still running is killed

    const QString& katalog() const { return m_katalogSciezka; }
    QString konfig() const { return m_katalogSciezka + QStringLiteral("/konfig.ini"); }

    // Starts the tool with `argumenty` and the extra environment `srodowisko` ("NAZWA=wartość").
    bool uruchom(const QStringList& argumenty = {}, const QStringList& srodowisko = {});
    // Waits for the tool's end; true when it ended within the limit.
    bool czekajNaKoniec(int limitMs = 15000);
    bool dziala() const;
    int kodWyjscia() const;
    qint64 pid() const;
    QProcess& proces() { return m_proces; }
    // The same tool (same folder and executable) started again as a separate process.
    std::unique_ptr<QProcess> uruchomDrugi(const QStringList& srodowisko = {}) const;
    QProcessEnvironment srodowisko(const QStringList& dodatkowe) const;

private:
    QString program() const;
    QStringList argumenty(const QStringList& dodatkowe) const;

    const SesjaX& m_sesja;
    NarzedzieWindows m_windows; // empty: the Linux build
    QTemporaryDir m_dom;        // HOME of the tool
    QTemporaryDir m_katalogNarzedzia;
    QString m_katalogSciezka;
    QProcess m_proces;
};

// A suite of window tests sharing one session under icewm, started before its first test and ended
// after its last. `Baza` is ::testing::Test or ::testing::TestWithParam<...>.
template <class Baza> class TestyWSesjiX : public Baza
{
protected:
    static void SetUpTestSuite() { s_sesja = new SesjaX(QStringLiteral("icewm")); }
    static void TearDownTestSuite()
    {
        delete s_sesja;
        s_sesja = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_sesja->blad().isEmpty()) << s_sesja->blad().toStdString(); }

    static inline SesjaX* s_sesja = nullptr;
};

// Opens the tool's About window ("Pomoc", "O programie") from the keyboard in the main window `glowne`
// and returns it, empty when it did not come. Just after a start the window manager may not yet have
// given the window the focus when the keys come, and the menu then never opens: as a person would, it
// closes what opened and tries again.
QString OtworzOknoOProgramie(const SesjaX& sesja, const QString& glowne);

} // namespace zapasnik::testy

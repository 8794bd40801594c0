// The connection details window: the report as coloured runs, the stopped report, focus and closing.
#include "ui/USzczegoly.h"

#include "connection/SprawdzaniePolaczen.h"
#include "doubles/KlientFirebirdTestowy.h"
#include "doubles/KlientZKursorem.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/PulpitTestowy.h"
#include "support/Pliki.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/AplikacjaTestowa.h"
#include <optional>

using namespace zapasnik;
using namespace zapasnik::ui;

namespace {

// One run as the rich-text box holds it.
struct Fragment
{
    QString tekst;
    // Set when the run's font weight is at least QFont::Bold.
    bool pogrubiony;
    // The run's foreground colour as ARGB, alpha included.
    QRgb kolor;

    // Comparing all three fields lets EXPECT_EQ compare whole reports line by line.
    bool operator==(const Fragment&) const = default;
};
using Linia = QList<Fragment>;

// Lets gtest print a differing run, colour in hex, for example "Lipa" bold ff0000ff.
std::ostream& operator<<(std::ostream& os, const Fragment& f)
{
    return os << '"' << f.tekst.toStdString() << '"' << (f.pogrubiony ? " bold " : " regular ") << std::hex
              << f.kolor << std::dec;
}

QList<Linia> LinieRaportu(const QTextEdit* pole)
{
    QList<Linia> linie;
    for (QTextBlock blok = pole->document()->begin(); blok.isValid(); blok = blok.next()) {
        // Each text block gives one Linia, and an empty block gives an empty one; the Linia{}
        // entries in the expectations match those blocks.
        Linia linia;
        for (auto it = blok.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A fragment is a run of one format, so a bold label followed by plain text gives two
            // entries.
            linia.append({f.text(), f.charFormat().fontWeight() >= QFont::Bold,
                          f.charFormat().foreground().color().rgba()});
        }
        linie.append(linia);
    }
    return linie;
}

// All three colours are opaque, with alpha FF, because rgba() keeps the alpha channel.
constexpr QRgb NIEBIESKI = 0xFF0000FF;
constexpr QRgb ZIELONY = 0xFF008000;
constexpr QRgb CZERWONY = 0xFFFF0000;

Fragment Pogrubiony(const QString& tekst, QRgb kolor = NIEBIESKI)
{
    return {tekst, true, kolor};
}
// Plain runs are always expected in blue.
Fragment Zwykly(const QString& tekst)
{
    return {tekst, false, NIEBIESKI};
}

// Each program's block starts with three lines: its name, its server and its database location.
QList<Linia> NaglowekBloku(const QString& nazwa, const QString& serwer, const QString& sciezka)
{
    return {{Pogrubiony(nazwa)},
            {Pogrubiony(QStringLiteral("Serwer: ")), Zwykly(serwer)},
            {Pogrubiony(QStringLiteral("Lokalizacja bazy: ")), Zwykly(sciezka)}};
}

class OknoSzczegolow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zapasnik::testy::AplikacjaTestowa(); }

    // Shows the window and waits, its events going on, for the report of this opening.
    void pokaz()
    {
        okno().show();
        QElapsedTimer czas;
        czas.start();
        // The event loop is pumped every 10 ms, for at most 30 s, so that a check that never
        // finishes fails the test rather than hanging it.
        while (!okno().raportGotowy() && czas.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(okno().raportGotowy());
        // A last pass handles events posted as the report finished, such as focus moves.
        QCoreApplication::processEvents();
    }

    // A served program in a folder of its own.
    QString program(const QString& nazwa, const QString& serwer, const QString& katalogBazy,
                    const QString& baza)
    {
        // The folder name carries the number of programs already on the list, so the first "Lipa"
        // goes to Lipa0 and two programs of one name never share a folder.
        const QString katalog = tymczasowy.filePath(nazwa + QString::number(dane.konfig.size()));
        QDir().mkpath(katalog);
        return testy::UtworzKonfigProgramu(katalog, nazwa, serwer, katalogBazy, baza);
    }

    QTemporaryDir tymczasowy;
    testy::KlientZKursorem klient;
    // It is declared after klient, so it is built over a client that already exists.
    SprawdzaniePolaczen sprawdzanie{klient};
    // The window over the list and the password field as the test has set them, made at its first use.
    TFSzczegoly& okno()
    {
        // The window is made on first use, so a test can fill dane and set up the client first.
        // m_okno is declared last, so it is destroyed before the members it refers to.
        if (!m_okno)
            m_okno = std::make_unique<TFSzczegoly>(TFSzczegoly::Zaleznosci{
                .sprawdzanie = sprawdzanie, .komunikaty = komunikaty, .pulpit = pulpit, .dane = dane});
        return *m_okno;
    }

    DaneSzczegolow dane;
    testy::KomunikatyTestowe komunikaty;
    int minimalizacje = 0;
    // The first callback is left empty; the second counts each minimisation.
    const testy::PulpitTestowy pulpit{{}, [this] { ++minimalizacje; }};
    std::unique_ptr<TFSzczegoly> m_okno;
};

TEST_F(OknoSzczegolow, RaportBlokuSukcesuIBlokuBledu)
{
    dane.konfig << program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/dane"),
                           QStringLiteral("lipa.gdb"));
    dane.konfig << program(QStringLiteral("Dab"), QStringLiteral("srv2"), QStringLiteral("E:/b"),
                           QStringLiteral("dab.gdb"));
    dane.poleHasla = QStringLiteral("tajne hasło");
    // Only the second program's connection string fails, with a login error.
    klient.klient.wyniki.insert(QStringLiteral("srv2:E:/b/dab.gdb"),
                                WynikPolaczenia::Blad(KOD_ZLE_LOGOWANIE, QStringLiteral("login")));

    pokaz();

    QList<Linia> oczekiwane =
        NaglowekBloku(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/dane/lipa.gdb"));
    oczekiwane << Linia{Pogrubiony(QStringLiteral("Połączenie zostało nawiązane pomyślnie."), ZIELONY)}
               << Linia{};
    oczekiwane << NaglowekBloku(QStringLiteral("Dąb"), QStringLiteral("srv2"),
                                QStringLiteral("E:/b/dab.gdb"));
    // For the error, the failure line, the reason and two lines of advice are all bold red, and
    // the report ends with two empty lines.
    oczekiwane << Linia{Pogrubiony(QStringLiteral("Połączenie nie zostało nawiązane!"), CZERWONY)}
               << Linia{Pogrubiony(
                      QStringLiteral("Podano niewłaściwe hasło administratora serwera Firebird."), CZERWONY)}
               << Linia{Pogrubiony(QStringLiteral("Wprowadź poprawne hasło administratora,"), CZERWONY)}
               << Linia{Pogrubiony(
                      QStringLiteral("lub zmień hasło na serwerze za pomocą programu \"Naprawnik\"."),
                      CZERWONY)}
               << Linia{} << Linia{};
    EXPECT_EQ(LinieRaportu(okno().MSzczegoly()), oczekiwane);

    // Both programs are tried, with the password taken from the field.
    ASSERT_EQ(klient.klient.proby.size(), 2);
    EXPECT_EQ(klient.klient.proby[0].haslo, QStringLiteral("tajne hasło"));
    // Each check sets the wait cursor once, and no override cursor is left afterwards.
    EXPECT_EQ(klient.kursory, (QList<std::optional<Qt::CursorShape>>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Focus ends on the close button.
    EXPECT_EQ(okno().focusWidget(), okno().BZamknij());
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

TEST_F(OknoSzczegolow, NierozpoznanyBladZatrzymujeRaportIZostawiaNapisane)
{
    dane.konfig << program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a"),
                           QStringLiteral("a.gdb"));
    dane.konfig << program(QStringLiteral("Buk"), QStringLiteral("srv"), QStringLiteral("D:/b"),
                           QStringLiteral("b.gdb"));
    dane.konfig << program(QStringLiteral("Cis"), QStringLiteral("srv"), QStringLiteral("D:/c"),
                           QStringLiteral("c.gdb"));
    // A plain exception for the second program, not a known result code, stops the report.
    klient.klient.wyjatki.insert(QStringLiteral("srv:D:/b/b.gdb"),
                                 QStringLiteral("Biblioteka fbclient uszkodzona"));

    pokaz();

    QList<Linia> oczekiwane =
        NaglowekBloku(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a/a.gdb"));
    oczekiwane << Linia{Pogrubiony(QStringLiteral("Połączenie zostało nawiązane pomyślnie."), ZIELONY)}
               << Linia{};
    oczekiwane << NaglowekBloku(QStringLiteral("Buk"), QStringLiteral("srv"), QStringLiteral("D:/b/b.gdb"));
    // The report stops after Buk's header and one empty line, and Cis is never contacted.
    oczekiwane << Linia{};
    EXPECT_EQ(LinieRaportu(okno().MSzczegoly()), oczekiwane);
    EXPECT_EQ(klient.klient.polaczenia(), (QStringList{"srv:D:/a/a.gdb", "srv:D:/b/b.gdb"}));
    // The exception's text is shown as a message, and the window stays open.
    EXPECT_EQ(komunikaty.teksty(), QStringList{QStringLiteral("Biblioteka fbclient uszkodzona")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(okno().isVisible());
}

TEST_F(OknoSzczegolow, KazdeOtwarcieSprawdzaOdNowa)
{
    dane.konfig << program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a"),
                           QStringLiteral("a.gdb"));
    pokaz();
    const QList<Linia> pierwszy = LinieRaportu(okno().MSzczegoly());

    // Closing only hides the window, so showing it again reuses the same object.
    okno().aZamknij()->trigger();
    EXPECT_FALSE(okno().isVisible());
    pokaz();

    EXPECT_EQ(LinieRaportu(okno().MSzczegoly()), pierwszy);
    // The second opening connects again instead of reusing the first report.
    EXPECT_EQ(klient.klient.proby.size(), 2);
}

TEST_F(OknoSzczegolow, OknoPrzyciskIMinimalizacja)
{
    pokaz();
    EXPECT_EQ(okno().windowTitle(), QStringLiteral("Szczegóły połączeń"));
    // Equal minimum and maximum sizes keep the window at a fixed size.
    EXPECT_EQ(okno().size(), QSize(358, 245));
    EXPECT_EQ(okno().minimumSize(), okno().maximumSize());
    EXPECT_TRUE(okno().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(okno().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(okno().MSzczegoly()->geometry(), QRect(0, 0, 358, 207));
    EXPECT_TRUE(okno().MSzczegoly()->isReadOnly());
    EXPECT_EQ(okno().BZamknij()->size(), QSize(75, 25));
    EXPECT_EQ(okno().BZamknij()->text(), QStringLiteral("Zamknij"));
    EXPECT_EQ(okno().BZamknij()->defaultAction(), okno().aZamknij());
    EXPECT_FALSE(okno().aZamknij()->icon().isNull());

    // Minimising is passed to the desktop double's hook, exactly once.
    okno().showMinimized();
    EXPECT_EQ(minimalizacje, 1);

    okno().showNormal();
    QTest::mouseClick(okno().BZamknij(), Qt::LeftButton);
    EXPECT_FALSE(okno().isVisible());
}

TEST_F(OknoSzczegolow, OknoOdpowiadaGdySprawdzenieCzekaNaSerwer)
{
    dane.konfig << program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a"),
                           QStringLiteral("a.gdb"));
    dane.konfig << program(QStringLiteral("Buk"), QStringLiteral("srv"), QStringLiteral("D:/b"),
                           QStringLiteral("b.gdb"));
    // The first server "answers" only once the window's thread has handled a timer of its own: the
    // report can end only when the window goes on while a check waits.
    std::atomic<bool> oknoOdpowiedzialo{false};
    // The timer belongs to the window, so it fires only while the window's thread handles events.
    QTimer::singleShot(50, &okno(), [&] { oknoOdpowiedzialo = true; });
    // This runs before each connection and waits for that timer, for at most 30 s, so a blocked
    // test still ends.
    klient.przedPolaczeniem = [&] {
        QElapsedTimer czas;
        czas.start();
        while (!oknoOdpowiedzialo && czas.elapsed() < 30000)
            QThread::msleep(5);
    };
    pokaz();
    // The flag is set only if the window's events ran while the first check was waiting.
    EXPECT_TRUE(oknoOdpowiedzialo);
    EXPECT_EQ(klient.klient.proby.size(), 2);
    EXPECT_TRUE(okno().MSzczegoly()->toPlainText().contains(QStringLiteral("Buk")));
}

TEST_F(OknoSzczegolow, PrzejscieWierszaWewnatrzFragmentu)
{
    // A bare \r and \r\n both break the line inside one appended fragment. The trailing break
    // makes "c" start a third line, and each part keeps the fragment's bold and colour.
    okno().dopiszFragment({QStringLiteral("a\rb\r\n"), true, KOLOR_CZERWONY});
    okno().dopiszFragment({QStringLiteral("c"), false, KOLOR_ZIELONY});
    const QList<Linia> oczekiwane = {{Pogrubiony(QStringLiteral("a"), CZERWONY)},
                                     {Pogrubiony(QStringLiteral("b"), CZERWONY)},
                                     {Fragment{QStringLiteral("c"), false, ZIELONY}}};
    EXPECT_EQ(LinieRaportu(okno().MSzczegoly()), oczekiwane);
}

} // namespace

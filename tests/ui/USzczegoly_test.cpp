// The connection details window: the report as coloured runs, the stopped report, focus and closing.
#include "ui/USzczegoly.h"

#include "connection/SprawdzaniePolaczen.h"
#include "doubles/KlientFirebirdTestowy.h"
#include "support/Pliki.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "support/AplikacjaTestowa.h"
#include <optional>

using namespace zapasnik;
using namespace zapasnik::ui;

namespace {

// One run as the rich-text box holds it.
struct Fragment
{
    QString tekst;
    bool pogrubiony;
    QRgb kolor;

    bool operator==(const Fragment&) const = default;
};
using Linia = QList<Fragment>;

std::ostream& operator<<(std::ostream& os, const Fragment& f)
{
    return os << '"' << f.tekst.toStdString() << '"' << (f.pogrubiony ? " bold " : " regular ") << std::hex
              << f.kolor << std::dec;
}

QList<Linia> LinieRaportu(const QTextEdit* pole)
{
    QList<Linia> linie;
    for (QTextBlock blok = pole->document()->begin(); blok.isValid(); blok = blok.next()) {
        Linia linia;
        for (auto it = blok.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            linia.append({f.text(), f.charFormat().fontWeight() >= QFont::Bold,
                          f.charFormat().foreground().color().rgba()});
        }
        linie.append(linia);
    }
    return linie;
}

constexpr QRgb NIEBIESKI = 0xFF0000FF;
constexpr QRgb ZIELONY = 0xFF008000;
constexpr QRgb CZERWONY = 0xFFFF0000;

Fragment Pogrubiony(const QString& tekst, QRgb kolor = NIEBIESKI)
{
    return {tekst, true, kolor};
}
Fragment Zwykly(const QString& tekst)
{
    return {tekst, false, NIEBIESKI};
}

QList<Linia> NaglowekBloku(const QString& nazwa, const QString& serwer, const QString& sciezka)
{
    return {{Pogrubiony(nazwa)},
            {Pogrubiony(QStringLiteral("Serwer: ")), Zwykly(serwer)},
            {Pogrubiony(QStringLiteral("Lokalizacja bazy: ")), Zwykly(sciezka)}};
}

// Records whether the wait cursor is shown while a connection is tried.
class KlientZKursorem final : public KlientFirebird
{
public:
    WynikPolaczenia polacz(const QString& polaczenie, const QString& uzytkownik,
                           const QString& haslo) override
    {
        const QCursor* kursor = QApplication::overrideCursor();
        kursory.append(kursor ? std::optional(kursor->shape()) : std::nullopt);
        return klient.polacz(polaczenie, uzytkownik, haslo);
    }

    testy::KlientFirebirdTestowy klient;
    QList<std::optional<Qt::CursorShape>> kursory;
};

class OknoSzczegolow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zapasnik::testy::AplikacjaTestowa(); }

    void SetUp() override
    {
        okno.ustawSprawdzanie(&sprawdzanie);
        okno.ustawDostawceDanych([this] { return dane; });
        okno.ustawBladOgolny([this](const QString& tekst) { bledy << tekst; });
        okno.ustawMinimalizacjeAplikacji([this] { ++minimalizacje; });
    }

    // A served program in a folder of its own.
    QString Program(const QString& nazwa, const QString& serwer, const QString& katalogBazy,
                    const QString& baza)
    {
        const QString katalog = tymczasowy.filePath(nazwa + QString::number(dane.konfig.size()));
        QDir().mkpath(katalog);
        return testy::UtworzKonfigProgramu(katalog, nazwa, serwer, katalogBazy, baza);
    }

    QTemporaryDir tymczasowy;
    KlientZKursorem klient;
    SprawdzaniePolaczen sprawdzanie{klient};
    DaneSzczegolow dane;
    QStringList bledy;
    int minimalizacje = 0;
    TFSzczegoly okno;
};

TEST_F(OknoSzczegolow, RaportBlokuSukcesuIBlokuBledu)
{
    dane.konfig << Program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/dane"),
                           QStringLiteral("lipa.gdb"));
    dane.konfig << Program(QStringLiteral("Dab"), QStringLiteral("srv2"), QStringLiteral("E:/b"),
                           QStringLiteral("dab.gdb"));
    dane.poleHasla = QStringLiteral("tajne hasło");
    klient.klient.wyniki.insert(QStringLiteral("srv2:E:/b/dab.gdb"),
                                WynikPolaczenia::Blad(KOD_ZLE_LOGOWANIE, QStringLiteral("login")));

    okno.show();

    QList<Linia> oczekiwane =
        NaglowekBloku(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/dane/lipa.gdb"));
    oczekiwane << Linia{Pogrubiony(QStringLiteral("Połączenie zostało nawiązane pomyślnie."), ZIELONY)}
               << Linia{};
    oczekiwane << NaglowekBloku(QStringLiteral("Dąb"), QStringLiteral("srv2"),
                                QStringLiteral("E:/b/dab.gdb"));
    oczekiwane << Linia{Pogrubiony(QStringLiteral("Połączenie nie zostało nawiązane!"), CZERWONY)}
               << Linia{Pogrubiony(
                      QStringLiteral("Podano niewłaściwe hasło administratora serwera Firebird."), CZERWONY)}
               << Linia{Pogrubiony(QStringLiteral("Wprowadź poprawne hasło administratora,"), CZERWONY)}
               << Linia{Pogrubiony(
                      QStringLiteral("lub zmień hasło na serwerze za pomocą programu \"Naprawnik\"."),
                      CZERWONY)}
               << Linia{} << Linia{};
    EXPECT_EQ(LinieRaportu(okno.MSzczegoly()), oczekiwane);

    ASSERT_EQ(klient.klient.proby.size(), 2);
    EXPECT_EQ(klient.klient.proby[0].haslo, QStringLiteral("tajne hasło"));
    EXPECT_EQ(klient.kursory, (QList<std::optional<Qt::CursorShape>>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(okno.focusWidget(), okno.BZamknij());
    EXPECT_TRUE(bledy.isEmpty());
}

TEST_F(OknoSzczegolow, NierozpoznanyBladZatrzymujeRaportIZostawiaNapisane)
{
    dane.konfig << Program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a"),
                           QStringLiteral("a.gdb"));
    dane.konfig << Program(QStringLiteral("Buk"), QStringLiteral("srv"), QStringLiteral("D:/b"),
                           QStringLiteral("b.gdb"));
    dane.konfig << Program(QStringLiteral("Cis"), QStringLiteral("srv"), QStringLiteral("D:/c"),
                           QStringLiteral("c.gdb"));
    klient.klient.wyjatki.insert(QStringLiteral("srv:D:/b/b.gdb"),
                                 QStringLiteral("Biblioteka fbclient uszkodzona"));

    okno.show();

    QList<Linia> oczekiwane =
        NaglowekBloku(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a/a.gdb"));
    oczekiwane << Linia{Pogrubiony(QStringLiteral("Połączenie zostało nawiązane pomyślnie."), ZIELONY)}
               << Linia{};
    oczekiwane << NaglowekBloku(QStringLiteral("Buk"), QStringLiteral("srv"), QStringLiteral("D:/b/b.gdb"));
    oczekiwane << Linia{};
    EXPECT_EQ(LinieRaportu(okno.MSzczegoly()), oczekiwane);
    EXPECT_EQ(klient.klient.polaczenia(), (QStringList{"srv:D:/a/a.gdb", "srv:D:/b/b.gdb"}));
    EXPECT_EQ(bledy, QStringList{QStringLiteral("Biblioteka fbclient uszkodzona")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(okno.isVisible());
}

TEST_F(OknoSzczegolow, KazdeOtwarcieSprawdzaOdNowa)
{
    dane.konfig << Program(QStringLiteral("Lipa"), QStringLiteral("srv"), QStringLiteral("D:/a"),
                           QStringLiteral("a.gdb"));
    okno.show();
    const QList<Linia> pierwszy = LinieRaportu(okno.MSzczegoly());

    okno.aZamknij()->trigger();
    EXPECT_FALSE(okno.isVisible());
    okno.show();

    EXPECT_EQ(LinieRaportu(okno.MSzczegoly()), pierwszy);
    EXPECT_EQ(klient.klient.proby.size(), 2);
}

TEST_F(OknoSzczegolow, OknoPrzyciskIMinimalizacja)
{
    okno.show();
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Szczegóły połączeń"));
    EXPECT_EQ(okno.size(), QSize(358, 245));
    EXPECT_EQ(okno.minimumSize(), okno.maximumSize());
    EXPECT_TRUE(okno.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(okno.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(okno.MSzczegoly()->geometry(), QRect(0, 0, 358, 207));
    EXPECT_TRUE(okno.MSzczegoly()->isReadOnly());
    EXPECT_EQ(okno.BZamknij()->size(), QSize(75, 25));
    EXPECT_EQ(okno.BZamknij()->text(), QStringLiteral("Zamknij"));
    EXPECT_EQ(okno.BZamknij()->defaultAction(), okno.aZamknij());
    EXPECT_FALSE(okno.aZamknij()->icon().isNull());

    okno.showMinimized();
    EXPECT_EQ(minimalizacje, 1);

    okno.showNormal();
    QTest::mouseClick(okno.BZamknij(), Qt::LeftButton);
    EXPECT_FALSE(okno.isVisible());
}

TEST_F(OknoSzczegolow, PrzejscieWierszaWewnatrzFragmentu)
{
    okno.DopiszFragment({QStringLiteral("a\rb\r\n"), true, KOLOR_CZERWONY});
    okno.DopiszFragment({QStringLiteral("c"), false, KOLOR_ZIELONY});
    const QList<Linia> oczekiwane = {{Pogrubiony(QStringLiteral("a"), CZERWONY)},
                                     {Pogrubiony(QStringLiteral("b"), CZERWONY)},
                                     {Fragment{QStringLiteral("c"), false, ZIELONY}}};
    EXPECT_EQ(LinieRaportu(okno.MSzczegoly()), oczekiwane);
}

} // namespace

// The main window in the test process, shown on a real X server under icewm and driven from outside as
// a person drives it (the mouse and the keyboard through xdotool), while the test reads the window's
// own widgets: what its labels say, no read-out of the tool's for tests. The application is made once
// for a suite on the session's display and ended before the session.
#pragma once

#include "support/Firebird.h"
#include "support/GlowneTestowe.h"
#include "support/KatalogNarzedzia.h"
#include "support/SesjaX.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <functional>

namespace zapasnik::testy {

// Runs this process's events until `warunek` holds or `limitMs` has passed; whether it holds.
inline bool CzekajNa(const std::function<bool()>& warunek, int limitMs = 30000)
{
    QDeadlineTimer termin(limitMs);
    while (!warunek()) {
        if (termin.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class GlowneNaEkranie : public TestyWSesjiX<::testing::Test>
{
protected:
    static void SetUpTestSuite()
    {
        TestyWSesjiX::SetUpTestSuite();
        if (!s_sesja->blad().isEmpty())
            return;
        qputenv("DISPLAY", s_sesja->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        AplikacjaTestowa();
    }
    static void TearDownTestSuite()
    {
        delete QCoreApplication::instance();
        TestyWSesjiX::TearDownTestSuite();
    }

    void SetUp() override
    {
        TestyWSesjiX::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SerwerFirebirdDziala())
            << "the local Firebird server does not answer: scripts/firebird-server.sh start";
        ASSERT_TRUE(UtworzKatalogNarzedzia(srodowisko.katalogNarzedzia()));
    }

    // A job still running is stopped by the window's end (gbak is ended).
    void TearDown() override { okno.reset(); }

    // The window over the settings `ustawienia` with the real Firebird client and the system's clock
    // (and `zamiany` besides), shown and mapped by the window manager.
    void pokazOkno(const QByteArray& ustawienia, ZamianyGlownego zamiany = {})
    {
        srodowisko.zapiszUstawienia(ustawienia);
        zamiany.klient = &srodowisko.prawdziwyKlient;
        zamiany.zegar = &srodowisko.zegarSystemowy;
        okno = std::make_unique<TFGlowne>(srodowisko.zaleznosci(zamiany));
        okno->FormCreate();
        okno->show();
        ASSERT_TRUE(CzekajNa([this] {
            return okno->windowHandle() && okno->windowHandle()->isExposed() &&
                   !s_sesja->okna(okno->windowTitle()).isEmpty();
        })) << "the window did not come up on the screen";
    }

    // A click of the mouse at `punkt` of `widget`, as a person gives it, once the window's pending
    // moves and paints are done.
    void kliknij(const QWidget& widget, const QPoint& punkt) const
    {
        CzekajNa([] { return false; }, 200);
        const QPoint p = widget.mapToGlobal(punkt);
        s_sesja->polecenie(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                            QStringLiteral("click"), QStringLiteral("1")});
    }
    void kliknij(const QWidget& widget) const { kliknij(widget, widget.rect().center()); }

    // Clicks the field and types `tekst` over what it held, until it holds the text (a click that
    // comes before the window manager has placed the window misses it, and a person clicks again).
    bool wpisz(QLineEdit& pole, const QString& tekst) const
    {
        for (int proba = 0; proba < 5; ++proba) {
            kliknij(pole);
            if (!CzekajNa([&] { return pole.hasFocus(); }, 5000))
                continue;
            s_sesja->polecenie(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a"),
                                                           QStringLiteral("BackSpace")});
            s_sesja->polecenie(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                           QStringLiteral("5"), tekst});
            if (CzekajNa([&] { return pole.text() == tekst; }, 10000))
                return true;
        }
        return false;
    }

    // Clicks `przycisk` until the command of `akcja` has been taken (its button disabled by the job
    // it started).
    bool kliknijAzRuszy(const char* przycisk, const char* akcja)
    {
        QAction* a = Akcja(*okno, akcja);
        auto* b = Kontrolka<QAbstractButton>(*okno, przycisk);
        if (!a || !b)
            return false;
        bool wylaczona = false;
        const QMetaObject::Connection polaczenie =
            QObject::connect(a, &QAction::changed, a, [&] { wylaczona = wylaczona || !a->isEnabled(); });
        for (int proba = 0; proba < 5 && !wylaczona; ++proba) {
            kliknij(*b);
            CzekajNa([&] { return wylaczona; }, 5000);
        }
        QObject::disconnect(polaczenie);
        return wylaczona;
    }

    QString tekst(const char* etykieta) const
    {
        const auto* l = Kontrolka<QLabel>(*okno, etykieta);
        return l ? l->text() : QString();
    }
    bool widoczna(const char* etykieta) const
    {
        const auto* l = Kontrolka<QLabel>(*okno, etykieta);
        return l && l->isVisible();
    }

    SrodowiskoGlownego srodowisko;
    KatalogDlaSerwera dane;
    std::unique_ptr<TFGlowne> okno;
};

} // namespace zapasnik::testy

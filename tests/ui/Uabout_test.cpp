// The About window (opening, version, links, closing, minimising) and the help pages.
#include "ui/OknoPomocy.h"
#include "ui/Pomoc.h"
#include "ui/Pulpit.h"
#include "ui/Uabout.h"

#include "doubles/PulpitTestowy.h"
#include "support/Pliki.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/AplikacjaTestowa.h"

using namespace zapasnik::ui;

namespace {

const QString ADRES_POCZTY = QStringLiteral("pomoc@zapasnik.example.pl");
const QString ADRES_WWW = QStringLiteral("https://www.zapasnik.example.pl");

// Fixture for the window tests. SetUpTestSuite makes sure the test application exists before any
// widget is built. TearDown deletes whatever FAbout still points to. A delete expression does not
// null the global, so the assertion after it holds only if FAbout was already null or the window's
// destructor cleared it.
class OknoAbout : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zapasnik::testy::AplikacjaTestowa(); }
    void TearDown() override
    {
        delete FAbout;
        ASSERT_EQ(FAbout, nullptr);
    }

    // This is the desktop handed to each window. The link and minimise tests build a PulpitTestowy
    // instead, so they can record what the window asks the desktop to do.
    const SystemowyPulpit pulpit;
};

// Opens the window through Pokaz, runs `wTrakcie` once it is shown, then presses F11 in it. A window
// that F11 does not close is closed after a second, failing the test instead of hanging it.
void PokazIZamknijF11(const Pulpit& pulpit, const std::function<void(TFAbout&)>& wTrakcie,
                      QPointer<TFAbout>& pokazane)
{
    // The callback receives the window Pokaz chose to show and records it in `pokazane`, so the
    // caller can compare it with an earlier window and later see it become null.
    TFAbout::Pokaz(pulpit, nullptr, [&](TFAbout& okno) {
        pokazane = &okno;
        // Both timers use the window as their context object, so Qt drops them when the window is
        // destroyed. The one-second failure timer therefore fires only if the window is still
        // alive a second later.
        QTimer::singleShot(0, &okno, [&okno, wTrakcie] {
            // The window is waited on until it is active, so the F11 click is delivered to it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&okno));
            wTrakcie(okno);
            QTest::keyClick(&okno, Qt::Key_F11);
        });
        QTimer::singleShot(1000, &okno, [&okno] {
            ADD_FAILURE() << "F11 did not close the About window";
            okno.close();
        });
    });
}

TEST_F(OknoAbout, KazdeOtwarcieToSwiezeOknoZWersja)
{
    // The start-up creates the first window beforehand: the first opening shows that one.
    FAbout = new TFAbout(pulpit);
    // A QPointer becomes null when its object is destroyed, which lets the test check destruction
    // without touching freed memory.
    QPointer<TFAbout> zeStartu = FAbout;

    QPointer<TFAbout> pierwsze;
    PokazIZamknijF11(
        pulpit,
        [](TFAbout& okno) {
            EXPECT_TRUE(okno.isVisible());
            EXPECT_EQ(okno.etykieta("LWersja")->text(), QStringLiteral("3.0.3"));
            okno.etykieta("LWersja")->setText(QStringLiteral("zmieniona")); // must not survive the window
        },
        pierwsze);
    // Pokaz reused the window made beforehand rather than creating another.
    EXPECT_EQ(pierwsze, zeStartu);
    EXPECT_TRUE(pierwsze.isNull()) << "closing destroys the window";
    EXPECT_EQ(FAbout, nullptr);

    QPointer<TFAbout> drugie;
    PokazIZamknijF11(
        pulpit,
        [](TFAbout& okno) {
            // FAbout is a global, so the lambda reads it without capturing. During the second
            // opening it points to the new window.
            EXPECT_EQ(FAbout, &okno);
            EXPECT_EQ(okno.etykieta("LWersja")->text(), QStringLiteral("3.0.3"));
        },
        drugie);
    EXPECT_TRUE(drugie.isNull());
    EXPECT_EQ(FAbout, nullptr);
}

TEST_F(OknoAbout, PrzyciskZamknijZamykaINiszczyOkno)
{
    QPointer<TFAbout> okno = new TFAbout(pulpit);
    FAbout = okno;
    okno->show();
    QTest::mouseClick(okno->findChild<QToolButton*>(QStringLiteral("bZamknij")), Qt::LeftButton);
    // Closing destroys the window through deferred deletion. The pending DeferredDelete events
    // must be delivered before the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(okno.isNull());
    EXPECT_EQ(FAbout, nullptr);
}

TEST_F(OknoAbout, OknoIJegoNapisy)
{
    TFAbout okno(pulpit);
    // The version caption is filled in only when the window is shown; before that it keeps its
    // design text.
    EXPECT_EQ(okno.etykieta("LWersja")->text(), QStringLiteral("wersja")) << "design caption before showing";
    okno.show();

    EXPECT_EQ(okno.windowTitle(), QStringLiteral("O programie"));
    // The window is fixed at 369 by 411 pixels.
    EXPECT_EQ(okno.size(), QSize(369, 411));
    EXPECT_EQ(okno.minimumSize(), okno.maximumSize()) << "fixed size";
    EXPECT_TRUE(okno.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(okno.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    const QList<std::pair<const char*, QString>> napisy = {
        {"Label1", QStringLiteral("Oprogramowanie")},
        {"LNazwaProgramu", QStringLiteral("Zapasnik")},
        {"LNazwaProgramu2", QStringLiteral("Zapasnik")},
        {"LWersja", QStringLiteral("3.0.3")},
        {"Label8", QStringLiteral("Dane producenta/ pomocy technicznej:")},
        {"Label24", QStringLiteral("Telefon:")},
        {"Label27", QStringLiteral("Internet:")},
        {"Label28", QStringLiteral("e-mail:")},
        {"Label29", QStringLiteral("www:")},
        {"Label30", ADRES_POCZTY},
        {"Label16", ADRES_WWW},
    };
    // ASSERT_NE stops the test at a missing label instead of dereferencing null on the next line.
    for (const auto& [nazwa, tekst] : napisy) {
        ASSERT_NE(okno.etykieta(nazwa), nullptr) << nazwa;
        EXPECT_EQ(okno.etykieta(nazwa)->text(), tekst) << nazwa;
    }
    // The two link labels show a pointing-hand cursor, unlike the plain captions.
    for (const char* odnosnik : {"Label30", "Label16"})
        EXPECT_EQ(okno.etykieta(odnosnik)->cursor().shape(), Qt::PointingHandCursor) << odnosnik;
    // The lime copy of the name lies one pixel to the left of and below the black one, behind it.
    EXPECT_EQ(okno.etykieta("LNazwaProgramu2")->pos(),
              okno.etykieta("LNazwaProgramu")->pos() + QPoint(-1, 1));

    QAction* zamknij = okno.aZamknij();
    EXPECT_EQ(zamknij->text(), QStringLiteral("Zamknij"));
    EXPECT_EQ(zamknij->toolTip(), QStringLiteral("Zamknij okno"));
    EXPECT_EQ(zamknij->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(zamknij->icon().isNull());
    // The close button carries the action as its default action, which is why a click on bZamknij
    // in the earlier test closes the window.
    EXPECT_EQ(okno.findChild<QToolButton*>(QStringLiteral("bZamknij"))->defaultAction(), zamknij);
}

// A click on a link opens the label's own caption; the e-mail link adds the subject, unencoded.
struct Odnosnik
{
    const char* etykieta;
    QString tekst;
};

// This fixture combines the OknoAbout fixture with the parameter, one Odnosnik per instance.
class OdnosnikiAbout : public OknoAbout, public ::testing::WithParamInterface<Odnosnik>
{
};

TEST_P(OdnosnikiAbout, KlikniecieOtwieraTekstEtykiety)
{
    QStringList otwarte;
    // The test desktop appends every address it is asked to open and reports success. The
    // expectation therefore demands exactly one opening, with exactly this text.
    const zapasnik::testy::PulpitTestowy pulpitTestowy([&](const QString& adres) {
        otwarte << adres;
        return true;
    });
    TFAbout okno(pulpitTestowy);
    okno.show();
    QTest::mouseClick(okno.etykieta(GetParam().etykieta), Qt::LeftButton);
    EXPECT_EQ(otwarte, QStringList{GetParam().tekst});
}

// The mailto case keeps the spaces in its subject raw, with no percent-encoding.
INSTANTIATE_TEST_SUITE_P(
    Etykiety, OdnosnikiAbout,
    ::testing::Values(Odnosnik{"Label16", QStringLiteral("https://www.zapasnik.example.pl")},
                      Odnosnik{"Label30", QStringLiteral("mailto:pomoc@zapasnik.example.pl?subject=Program "
                                                         "Zapasnik - 3.0.3")}));

TEST_F(OknoAbout, TekstPocztyTrafiaDoProgramuPocztyBezZmian)
{
    TFAbout okno(pulpit);
    okno.show();
    // TolerantMode accepts the raw spaces in the subject. The query is then compared fully
    // decoded, so encoded and raw spaces would read the same.
    const QUrl adres(okno.tekstOdnosnikaPoczty(), QUrl::TolerantMode);
    ASSERT_TRUE(adres.isValid());
    EXPECT_EQ(adres.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(adres.path(), ADRES_POCZTY);
    EXPECT_EQ(adres.query(QUrl::FullyDecoded), QStringLiteral("subject=Program Zapasnik - 3.0.3"));
}

// Stands for the main window, which hides itself to the tray when minimised by its own button.
class OknoGlowneZastepcze : public QWidget
{
public:
    // Each entry is filled in once per minimising.
    QList<bool> minimalizacjeAplikacji; // TrwaMinimalizacjaAplikacji() at each minimising

protected:
    // The base handler runs first. An entry is recorded only on a state change that leaves the
    // window minimised, capturing whether the application-wide minimising was in progress at that
    // moment.
    void changeEvent(QEvent* zdarzenie) override
    {
        QWidget::changeEvent(zdarzenie);
        if (zdarzenie->type() == QEvent::WindowStateChange && isMinimized())
            minimalizacjeAplikacji << TrwaMinimalizacjaAplikacji();
    }
};

TEST_F(OknoAbout, MinimalizacjaMinimalizujeCalaAplikacje)
{
    OknoGlowneZastepcze glowne;
    glowne.show();
    TFAbout okno(pulpit);
    okno.show();

    // Minimising the About window minimises the main window too. The flag is true while that
    // happens (one entry, true) and false again afterwards.
    okno.showMinimized(); // the window's minimise button, with the default handling
    EXPECT_TRUE(glowne.isMinimized());
    EXPECT_EQ(glowne.minimalizacjeAplikacji, QList<bool>{true}) << "the main window knows not to hide";
    EXPECT_FALSE(TrwaMinimalizacjaAplikacji());

    int wywolania = 0;
    // The second argument is a callback counted by `wywolania`. A window built over this desktop
    // calls it exactly once when minimised.
    const zapasnik::testy::PulpitTestowy pulpitTestowy({}, [&] { ++wywolania; });
    TFAbout drugie(pulpitTestowy);
    drugie.show();
    drugie.showMinimized();
    EXPECT_EQ(wywolania, 1);
}

// --- Help ---------------------------------------------------------------------------------------------

TEST(PomocProgramu, OtwieraSpisTresciWOknieNarzedzia)
{
    zapasnik::testy::AplikacjaTestowa();
    QTemporaryDir tymczasowy;
    // The tool folder's name has a non-ASCII letter and a space, so the help path has to survive
    // both.
    const QString narzedzie = tymczasowy.filePath(QStringLiteral("Zapaśnik z spacją"));
    const QString strona = narzedzie + QStringLiteral("/pomoc/index.html");
    zapasnik::testy::ZapiszPlik(strona, "<html><head><title>Spis treści</title></head></html>");

    QWidget glowne;
    QStringList otwarte;
    const zapasnik::testy::PulpitTestowy pulpit([&](const QString& a) {
        otwarte << a;
        return true;
    });
    EXPECT_EQ(OtworzPomoc(KONTEKST_POMOCY_GLOWNY, &glowne, pulpit, narzedzie), WynikPomocy::Otwarto);
    EXPECT_TRUE(otwarte.isEmpty()) << "the page went to the desktop's handler";
    // The help window is found as a child of `glowne`, yet it is its own top-level window.
    auto* okno = glowne.findChild<OknoPomocy*>();
    ASSERT_NE(okno, nullptr);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(okno->isWindow());
    // The title comes from the page's <title> element.
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Spis treści"));
    // Both sides are compared as absolute paths, so a relative or differently written path would
    // fail.
    EXPECT_EQ(okno->przegladarka()->source().toLocalFile(), QFileInfo(strona).absoluteFilePath());
}

TEST(PomocProgramu, BrakStronDajeKomunikatZamiastOtwierania)
{
    zapasnik::testy::AplikacjaTestowa();
    // This tool folder is an empty temporary directory, so no help page exists.
    QTemporaryDir narzedzie;
    QWidget glowne;
    bool otwarto = false;
    const zapasnik::testy::PulpitTestowy pulpit([&](const QString&) {
        otwarto = true;
        return true;
    });
    EXPECT_EQ(OtworzPomoc(KONTEKST_POMOCY_GLOWNY, &glowne, pulpit, narzedzie.path()),
              WynikPomocy::BrakStrony);
    EXPECT_FALSE(otwarto);
    EXPECT_EQ(glowne.findChild<OknoPomocy*>(), nullptr);
    // The message names the tool folder with native separators.
    EXPECT_TRUE(KomunikatBrakuPomocy(StronaPomocy(KONTEKST_POMOCY_GLOWNY, narzedzie.path()))
                    .contains(QDir::toNativeSeparators(narzedzie.path())));
}

// Every page of the help is shipped with the tool and every link between the pages leads somewhere.
TEST(PomocProgramu, StronyIstniejaIOdnosnikiProwadzaDoPlikow)
{
    // The ZAPASNIK_ZRODLA and ZAPASNIK_KATALOG_NARZEDZIA macros come from the build; the first is
    // the source tree and the second the built tool's folder.
    const QString zrodla = QStringLiteral(ZAPASNIK_ZRODLA "/src/ui/pomoc");
    const QString zbudowane = QStringLiteral(ZAPASNIK_KATALOG_NARZEDZIA "/pomoc");
    ASSERT_TRUE(
        QFileInfo::exists(StronaPomocy(KONTEKST_POMOCY_GLOWNY, QStringLiteral(ZAPASNIK_ZRODLA "/src/ui"))));
    EXPECT_TRUE(
        QFileInfo::exists(StronaPomocy(KONTEKST_POMOCY_GLOWNY, QStringLiteral(ZAPASNIK_KATALOG_NARZEDZIA))))
        << "the build copies the pages into the tool's folder";

    const QRegularExpression odnosnik(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    int strony = 0;
    for (QDirIterator it(zrodla, {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
        const QString plik = it.next();
        ++strony;
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << plik.toStdString();
        const QString tekst = QString::fromUtf8(f.readAll());
        // Every page must declare UTF-8, because the pages are read and checked as UTF-8.
        EXPECT_TRUE(tekst.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << plik.toStdString();
        for (auto m = odnosnik.globalMatch(tekst); m.hasNext();) {
            const QString cel = m.next().captured(1);
            // Each captured target is resolved against the source help folder, not against the
            // page's own subfolder.
            EXPECT_TRUE(QFileInfo::exists(zrodla + QLatin1Char('/') + cel))
                << plik.toStdString() << " -> " << cel.toStdString();
        }
    }
    // More than one page must be found, so an empty or wrong folder cannot pass silently.
    EXPECT_GT(strony, 1);
}

} // namespace

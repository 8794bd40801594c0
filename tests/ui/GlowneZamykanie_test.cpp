// Closing, minimising and the tray: the closing question and what is saved on the way out, the
// title-bar close, a close request from outside, hiding to the tray and coming back.
#include "support/GlowneTestowe.h"

#include <QCloseEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest/qtestspontaneevent.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QString PYTANIE = QStringLiteral("Po zamknięciu programu zostanie wyłączona "
                                       "automatyczna\rarchiwizacja. Czy na pewno chcesz zakończyć pracę "
                                       "programu?");

class ZamykanieGlownego : public ::testing::Test
{
protected:
    void SetUp() override
    {
        okno = srodowisko.utworzOkno();
        okno->show();
        koniec = std::make_unique<QSignalSpy>(okno.get(), &TFGlowne::koniecAplikacji);
        // A change that only a save brings into the file.
        Kontrolka<QCheckBox>(*okno, "CHNi")->setChecked(true);
        Kontrolka<QCheckBox>(*okno, "ChAutoStart")->setChecked(true);
        przed = srodowisko.czytajUstawienia();
    }

    bool zapisano() const { return srodowisko.czytajUstawienia().contains("Ni=T"); }

    // The close as the window system sends it: the title-bar button, Alt+F4.
    void zamknijZPaskaTytulu()
    {
        QCloseEvent zdarzenie;
        QSpontaneKeyEvent::setSpontaneous(&zdarzenie);
        static_cast<QObject*>(okno.get())->event(&zdarzenie);
        // "Zamknij program" runs once the window system's close has been handled.
        QCoreApplication::processEvents();
    }

    void sprawdzPytanie(int indeks)
    {
        ASSERT_GT(srodowisko.komunikaty.pokazane.size(), indeks);
        const PokazanyKomunikat& k = srodowisko.komunikaty.pokazane[indeks];
        EXPECT_EQ(k.tekst, PYTANIE);
        EXPECT_EQ(k.tytul, QStringLiteral("Koniec ?"));
        EXPECT_TRUE(k.pytanie);
    }

    SrodowiskoGlownego srodowisko;
    std::unique_ptr<TFGlowne> okno;
    std::unique_ptr<QSignalSpy> koniec;
    QByteArray przed;
};

TEST_F(ZamykanieGlownego, ZamknijProgramNaNiePracujeDalejINicNieZapisuje)
{
    srodowisko.komunikaty.odpowiedzi = {false};
    Akcja(*okno, "aZamknij")->trigger();
    sprawdzPytanie(0);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(Wnetrze(*okno).CzyZamykasz());
    EXPECT_FALSE(Wnetrze(*okno).ZAMKNIJ());
    EXPECT_EQ(koniec->count(), 0);
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);
    EXPECT_FALSE(srodowisko.autostart.wpisIstnieje());

    // CzyZamykasz stays set: a later close request from outside asks too, and No refuses it.
    srodowisko.komunikaty.odpowiedzi = {false};
    EXPECT_FALSE(okno->close());
    sprawdzPytanie(1);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);
}

TEST_F(ZamykanieGlownego, ZamknijProgramNaTakZapisujeUzgadniaAutostartIKonczy)
{
    srodowisko.komunikaty.odpowiedzi = {true};
    Akcja(*okno, "aZamknij")->trigger();
    sprawdzPytanie(0);
    EXPECT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(Wnetrze(*okno).ZAMKNIJ());
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(koniec->count(), 1);
    EXPECT_TRUE(zapisano());
    ASSERT_TRUE(srodowisko.autostart.wpisIstnieje());
    EXPECT_TRUE(srodowisko.autostart.wpis().contains(srodowisko.sciezkaProgramu()));
}

TEST_F(ZamykanieGlownego, ZamknieciePaskiemTytuluPytaJakZamknijProgram)
{
    srodowisko.komunikaty.odpowiedzi = {false};
    zamknijZPaskaTytulu();
    sprawdzPytanie(0);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(Wnetrze(*okno).CzyZamykasz());

    srodowisko.komunikaty.odpowiedzi = {true};
    zamknijZPaskaTytulu();
    EXPECT_EQ(koniec->count(), 1);
    EXPECT_TRUE(zapisano());
}

TEST_F(ZamykanieGlownego, ZamkniecieZZewnatrzZamykaBezPytaniaIZapisuje)
{
    Kontrolka<QCheckBox>(*okno, "ChAutoStart")->setChecked(false);
    srodowisko.autostart.utworzWpis(srodowisko.sciezkaProgramu());
    ASSERT_TRUE(srodowisko.autostart.wpisIstnieje());
    EXPECT_TRUE(okno->close());
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(koniec->count(), 1);
    EXPECT_TRUE(zapisano());
    EXPECT_FALSE(srodowisko.autostart.wpisIstnieje());
}

TEST_F(ZamykanieGlownego, NiezapisywalneUstawieniaNieZatrzymujaPotwierdzonegoZamkniecia)
{
    QFile::remove(srodowisko.plikUstawien());
    ASSERT_TRUE(QDir().mkdir(srodowisko.plikUstawien()));
    srodowisko.komunikaty.odpowiedzi = {true};
    Akcja(*okno, "aZamknij")->trigger();
    EXPECT_EQ(koniec->count(), 1);
    // The question, then the failed save of the question and the failed save of the close.
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 3);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[1].tekst,
              QStringLiteral("Unable to write to %1").arg(srodowisko.plikUstawien()));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[1].ikona, IkonaKomunikatu::Blad);
    // The start-with-the-system entry is still brought in line.
    EXPECT_TRUE(srodowisko.autostart.wpisIstnieje());
}

TEST_F(ZamykanieGlownego, MinimalizacjaChowaDoTrayaAOtworzIPodwojneKliknieciePrzywracaja)
{
    okno->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(okno->isVisible());
    EXPECT_FALSE(okno->isMinimized());
    EXPECT_EQ(koniec->count(), 0);

    QAction* otworz = Akcja(*okno, "aOtworz");
    ASSERT_TRUE(okno->PMTray()->actions().contains(otworz));
    otworz->trigger();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_FALSE(okno->isMinimized());

    okno->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_FALSE(okno->isVisible());
    Q_EMIT Wnetrze(*okno).TrayIcon1()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(okno->isVisible());
    // A single click does nothing.
    okno->hide();
    Q_EMIT Wnetrze(*okno).TrayIcon1()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(okno->isVisible());
}

TEST_F(ZamykanieGlownego, MinimalizacjaCalejAplikacjiZostawiaOknoNaPasku)
{
    // The minimise button of the About and details windows.
    okno->minimalizujAplikacje();
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(okno->isMinimized());
    okno->aOtworzExecute();
    EXPECT_FALSE(okno->isMinimized());
    // The window's own minimise still goes to the tray.
    okno->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(okno->isVisible());
}

TEST(ZamykanieGlownegoBezTraya, MinimalizacjaBezTrayaZostawiaOknoNaPasku)
{
    SrodowiskoGlownego srodowisko;
    auto z = srodowisko.zaleznosci();
    z.trayDostepny = false;
    TFGlowne okno(z);
    okno.FormCreate();
    okno.show();
    okno.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno.isVisible());
    EXPECT_TRUE(okno.isMinimized());
    okno.aOtworzExecute();
    EXPECT_FALSE(okno.isMinimized());
}

} // namespace

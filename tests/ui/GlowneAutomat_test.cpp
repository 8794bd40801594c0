// Automatic archiving in the main window: the on/off command with its lock set and saves, the
// enabling rule, and the ticks of Timer1 (tick time, the once-only start-up step, the copy slots).
#include "support/GlowneTestowe.h"

#include "doubles/UruchamiaczTestowy.h"
#include "schedule/AutomatArch.h"
#include "schedule/Harmonogram.h"
#include "settings/PlikUstawien.h"

#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Actions that automatic mode disables together with the control set ZESTAW_BLOKADY; sprawdzZestaw
// expects each of them to match the enabled state it is given.
const char* const AKCJE_BLOKADY[] = {"aDomyslne", "aZapiszDoPliku", "aDodajDoListy", "aUsunZListy",
                                     "EArchiwumPrzycisk"};
// Actions that stay enabled in either mode; sprawdzZestaw expects every one of them to be enabled,
// including aAutomatArch, which is the only way back out of automatic mode.
const char* const AKCJE_POZA_BLOKADA[] = {"aArchiwizuj",     "aPrzegladaj",   "aPrzywrocBaze", "aZamknij",
                                          "aPomoc",          "aOProgramie",   "aAutomatArch",  "aOtworz",
                                          "FEKopiaPrzycisk", "FEBazaPrzycisk"};

// Fixture that gives the main window a recording launcher, so that the tests can read back the
// command lines of the archive jobs that the ticks start.
class AutomatGlownego : public ::testing::Test
{
protected:
    // Writes the given settings text before the window exists, so that FormCreate loads it. An
    // empty argument keeps whatever settings file is already there, which is how the start-up test
    // re-creates the window over the file saved by the first one.
    void utworz(const QByteArray& ustawienia = {})
    {
        if (!ustawienia.isEmpty())
            srodowisko.zapiszUstawienia(ustawienia);
        // FormCreate loads the settings and fills the controls. The Timer1 interval test skips it
        // and builds its own window instead.
        okno = std::make_unique<TFGlowne>(srodowisko.zaleznosci({.uruchamiacz = &uruchamiacz}));
        okno->FormCreate();
    }
    // Queues one dialog answer, a config file of kind LI, and adds it through the list command.
    // The assertion stops the test if the file is refused, because the automatic mode refuses an
    // empty list.
    void dodajProgram()
    {
        srodowisko.dialogi.odpowiedzi.push_back(
            UtworzKonfigProgramu(srodowisko.narzedzia.filePath("Lipa"), "LI"));
        Akcja(*okno, "aDodajDoListy")->trigger();
        ASSERT_EQ(okno->lista().liczba(), 1);
    }
    // Reads the Automat value as stored in the settings file rather than the window's flag, so the
    // tests see whether the command actually saved it.
    QString automatWPliku() const { return PlikUstawien(srodowisko.plikUstawien()).czytajAutomat(); }

    // dostepny is the expected enabled state of the locked set; the controls and actions outside
    // the set must be enabled in both cases.
    void sprawdzZestaw(bool dostepny)
    {
        for (const char* nazwa : ZESTAW_BLOKADY)
            EXPECT_EQ(Kontrolka<QWidget>(*okno, nazwa)->isEnabled(), dostepny) << nazwa;
        for (const char* nazwa : AKCJE_BLOKADY)
            EXPECT_EQ(Akcja(*okno, nazwa)->isEnabled(), dostepny) << nazwa;
        for (const char* nazwa : POZA_BLOKADA)
            EXPECT_TRUE(Kontrolka<QWidget>(*okno, nazwa)->isEnabled()) << nazwa;
        for (const char* nazwa : AKCJE_POZA_BLOKADA)
            EXPECT_TRUE(Akcja(*okno, nazwa)->isEnabled()) << nazwa;
    }

    SrodowiskoGlownego srodowisko;
    UruchamiaczTestowy uruchamiacz;
    // Declared after uruchamiacz, so the window is destroyed first, while the launcher it was
    // given still exists.
    std::unique_ptr<TFGlowne> okno;
};

TEST_F(AutomatGlownego, WlaczenieBlokujeZestawIZapisujeTAWylaczenieOdblokowujeIZapisujeN)
{
    utworz();
    dodajProgram();
    QAction* automat = Akcja(*okno, "aAutomatArch");

    // With one program listed, switching on is accepted without any message box.
    automat->trigger();
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());
    EXPECT_TRUE(okno->trybAutomatyczny());
    EXPECT_EQ(automat->text(), QStringLiteral("Zatrzymaj automatyczną archiwizację"));
    // One action: the menu "Dane", the button and the tray menu show the new caption at once.
    EXPECT_EQ(Kontrolka<QToolButton>(*okno, "BAutomatArch")->text(), automat->text());
    EXPECT_TRUE(okno->menuBar()->actions().at(0)->menu()->actions().contains(automat));
    EXPECT_TRUE(okno->PMTray()->actions().contains(automat));
    sprawdzZestaw(false);
    EXPECT_EQ(automatWPliku(), QStringLiteral("T"));

    // Before switching off, slot 3 and the retention are unticked (as a loaded file could have them).
    Kontrolka<QCheckBox>(*okno, "CHKopia3")->setChecked(false);
    Kontrolka<QCheckBox>(*okno, "CHCzyUsuwacKopie")->setChecked(false);
    // The second trigger switches automatic mode back off, with the two check boxes now unticked.
    automat->trigger();
    EXPECT_FALSE(okno->trybAutomatyczny());
    EXPECT_EQ(automat->text(), QStringLiteral("Uruchom automatyczną archiwizację"));
    EXPECT_EQ(Kontrolka<QToolButton>(*okno, "BAutomatArch")->text(), automat->text());
    EXPECT_EQ(automatWPliku(), QStringLiteral("N"));
    // The set is enabled again, then the enabling rule disables what its check boxes say.
    for (const char* nazwa : ZESTAW_BLOKADY) {
        const std::string n = nazwa;
        // Of the whole set, only the slot 3 time and the retention age stay disabled, because
        // their check boxes were unticked above. Every other control comes back enabled.
        EXPECT_EQ(Kontrolka<QWidget>(*okno, nazwa)->isEnabled(), n != "DTPKopia3" && n != "SEJakStareUsuwac")
            << nazwa;
    }
    for (const char* nazwa : AKCJE_BLOKADY)
        EXPECT_TRUE(Akcja(*okno, nazwa)->isEnabled()) << nazwa;
}

// With an empty list, switching on only informs the user: the mode stays off, nothing is locked
// and nothing is saved.
TEST_F(AutomatGlownego, PustaListaOdmawiaWlaczenia)
{
    utworz();
    const QByteArray przed = srodowisko.czytajUstawienia();
    Akcja(*okno, "aAutomatArch")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Lista programów do archiwizacji jest pusta."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Informacja);
    EXPECT_FALSE(okno->trybAutomatyczny());
    sprawdzZestaw(true);
    // Comparing the raw bytes catches any save, even one that writes the same values.
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);
}

// The file starts the window in automatic mode although its list is empty. Switching off is then
// refused with the same message, so the mode and the lock stay in place and the file is untouched.
TEST_F(AutomatGlownego, PustaListaOdmawiaWylaczeniaPoStarcieWTrybieAutomatycznym)
{
    utworz("[Harmonogram]\nCBKopia1=T\n[Parametry]\nAutomat=T\n");
    ASSERT_TRUE(okno->trybAutomatyczny());
    const QByteArray przed = srodowisko.czytajUstawienia();
    Akcja(*okno, "aAutomatArch")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Lista programów do archiwizacji jest pusta."));
    EXPECT_TRUE(okno->trybAutomatyczny());
    // A disabled aDomyslne shows that the lock still holds after the refusal.
    EXPECT_FALSE(Akcja(*okno, "aDomyslne")->isEnabled());
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);
}

// Switching on saves Automat=T, so a second window built over the same file starts in automatic
// mode. At start-up the lock leaves aZapiszDoPliku enabled while aDomyslne is still disabled.
TEST_F(AutomatGlownego, StartWTrybieAutomatycznymZostawiaZapisAWlaczenieGoBlokuje)
{
    utworz();
    dodajProgram();
    Akcja(*okno, "aAutomatArch")->trigger();
    EXPECT_FALSE(Akcja(*okno, "aZapiszDoPliku")->isEnabled());

    // The same state reached at start-up leaves "Zapisz ustawienia" enabled.
    okno.reset();
    // No settings argument is given, so FormCreate reads the file that the trigger above saved.
    utworz();
    EXPECT_TRUE(okno->trybAutomatyczny());
    EXPECT_TRUE(Akcja(*okno, "aZapiszDoPliku")->isEnabled());
    EXPECT_FALSE(Akcja(*okno, "aDomyslne")->isEnabled());
}

// ---- Timer1

TEST_F(AutomatGlownego, Timer1TykaCoSekundeOdUtworzenia)
{
    // The window is built without FormCreate and with z.timer set; the constructor alone has to
    // start Timer1 with a 1000 ms interval.
    srodowisko.zapiszUstawienia("[Parametry]\nAutomat=N\n");
    auto z = srodowisko.zaleznosci();
    z.timer = true;
    TFGlowne okno(z);
    EXPECT_TRUE(Wnetrze(okno).Timer1().isActive());
    EXPECT_EQ(Wnetrze(okno).Timer1().interval(), 1000);
}

TEST_F(AutomatGlownego, TykniecieZapisujeCzasWUkrytymPolu)
{
    utworz("[Parametry]\nAutomat=N\n");
    // The fake clock supplies the tick time. Its milliseconds (250) must survive into both
    // DTPTimer and the schedule's tick time.
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(9, 41, 7, 250)));
    // Calling the slot directly runs exactly one tick, without waiting for the timer.
    okno->Timer1Timer();
    EXPECT_EQ(Kontrolka<QTimeEdit>(*okno, "DTPTimer")->time(), QTime(9, 41, 7, 250));
    EXPECT_EQ(Wnetrze(*okno).harmonogram().czasTiku(), QTime(9, 41, 7, 250));
}

// With Minimalizuj=T and automatic mode on, the first tick hides the window to the tray without
// any message. Once aOtworz shows the window again, later ticks leave it visible.
TEST_F(AutomatGlownego, PierwszeTykniecieChowaOknoDoTrayaRazJedyny)
{
    utworz("[Harmonogram]\nCBKopia1=T\n[Lokalizacja]\nMinimalizuj=T\n[Parametry]\nAutomat=T\n");
    okno->show();
    okno->Timer1Timer();
    EXPECT_FALSE(okno->isVisible());
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());
    Akcja(*okno, "aOtworz")->trigger();
    EXPECT_TRUE(okno->isVisible());
    okno->Timer1Timer();
    EXPECT_TRUE(okno->isVisible());
}

// With Minimalizuj=T but automatic mode off, the first tick warns instead of hiding the window.
// The second tick adds no message, so the warning appears once.
TEST_F(AutomatGlownego, PierwszeTykniecieBezAutomatuOstrzegaRazJedyny)
{
    utworz("[Lokalizacja]\nMinimalizuj=T\n[Parametry]\nAutomat=N\n");
    okno->show();
    okno->Timer1Timer();
    okno->Timer1Timer();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(
        srodowisko.komunikaty.pokazane[0].tekst,
        QStringLiteral("Aby kopie były tworzone samoczynnie\n\rnależy uruchomić automatyczną archiwizację."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Ostrzezenie);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    EXPECT_TRUE(okno->isVisible());
}

TEST_F(AutomatGlownego, TykniecieWOknieKopiiUruchamiaArchiwizujTeraz)
{
    // Tuesday 5 March 2024; slot 2 at 10:00:00, the other slots unticked.
    QTemporaryDir archiwum;
    // Automat=N in the file, so the mode is switched on by the command, which in turn needs the
    // program added first.
    utworz("[Harmonogram]\nWt=T\nCBKopia2=T\nEKopia2=10:00:00\n[Opcje]\nBaza=T\n[Lokalizacja]\nArchiwum=" +
           QFile::encodeName(archiwum.path()) + "\n[Parametry]\nAutomat=N\n");
    dodajProgram();
    Akcja(*okno, "aAutomatArch")->trigger();
    ASSERT_TRUE(okno->trybAutomatyczny());

    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(9, 59, 59, 999)));
    okno->Timer1Timer();
    EXPECT_TRUE(uruchamiacz.linie().isEmpty());

    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 500)));
    okno->Timer1Timer();
    // Waits for the background job to finish before counting launches and looking for its log in
    // the copy folder.
    ZaczekajNaZadania(*okno);
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    // The copy folder is named after the clock time of the tick, with a subfolder for the
    // program's kind.
    EXPECT_TRUE(QFile::exists(archiwum.filePath("2024.03.05_10.00.00/LI/log_archiwum.txt")));
    EXPECT_TRUE(Akcja(*okno, "aArchiwizuj")->isEnabled());

    // A disabled "Archiwizuj teraz" (a job running) lets the slot pass.
    Akcja(*okno, "aArchiwizuj")->setEnabled(false);
    okno->Timer1Timer();
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    Akcja(*okno, "aArchiwizuj")->setEnabled(true);

    // Wednesday is not ticked.
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 6), QTime(10, 0, 0, 500)));
    okno->Timer1Timer();
    EXPECT_EQ(uruchamiacz.linie().size(), 1);

    // Automatic mode off: the tick only stores the time.
    Akcja(*okno, "aAutomatArch")->trigger();
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 500)));
    okno->Timer1Timer();
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
    // Even with the mode off, the tick still writes its time into DTPTimer.
    EXPECT_EQ(Kontrolka<QTimeEdit>(*okno, "DTPTimer")->time(), QTime(10, 0, 0, 500));
}

// Slots 1 and 2 share 10:00:00 and one tick matches both; only one job may start.
TEST_F(AutomatGlownego, DwaOknaKopiiOJednejGodzinieDajaJednoZadanie)
{
    QTemporaryDir archiwum;
    utworz(
        "[Harmonogram]\nWt=T\nCBKopia1=T\nEKopia1=10:00:00\nCBKopia2=T\nEKopia2=10:00:00\n[Opcje]\nBaza=T\n"
        "[Lokalizacja]\nArchiwum=" +
        QFile::encodeName(archiwum.path()) + "\n[Parametry]\nAutomat=N\n");
    dodajProgram();
    Akcja(*okno, "aAutomatArch")->trigger();
    ASSERT_TRUE(okno->trybAutomatyczny());

    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 500)));
    okno->Timer1Timer();
    // The tick has returned while the job runs; the next tick in the same slot finds it running.
    okno->Timer1Timer();
    ZaczekajNaZadania(*okno);
    // One launch for the one program, although two slots matched and two ticks fell inside them.
    EXPECT_EQ(uruchamiacz.linie().size(), 1);
}

} // namespace

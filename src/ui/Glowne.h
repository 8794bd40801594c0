// The main window FGlowne: its controls hold the settings the user edits. The settings file is loaded
// into them and saved from them; a job is handed one value taken from them when it is asked for (the
// job never reads them). The window only binds its controls to the logic of the core (archive job,
// restore, schedule, settings, list).
#pragma once

#include "archive/ZipLibzip.h"
#include "connection/KlientFirebird.h"
#include "core/Formaty.h"
#include "core/Komunikaty.h"
#include "core/Zegar.h"
#include "engine/WykonawcaZadan.h"
#include "engine/ZlecenieZadania.h"
#include "programs/ListaProgramow.h"
#include "programs/UruchamiaczPolecen.h"
#include "schedule/AutomatArch.h"
#include "schedule/Harmonogram.h"
#include "settings/PlikUstawien.h"
#include "settings/TabelaUstawien.h"
#include "settings/Ustawienia.h"
#include "ui/GlowneDialogi.h"
#include "ui/Pulpit.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace Ui {
class TFGlowne;
}

namespace zapasnik {

class KomunikatyOkienkowe;
class DodatkiOkna;
class PasekStanu;

inline const QString PYTANIE_KONIEC = QStringLiteral(
    "Po zamknięciu programu zostanie wyłączona automatyczna\rarchiwizacja. Czy na pewno chcesz "
    "zakończyć pracę programu?");
inline const QString TYTUL_KONIEC = QStringLiteral("Koniec ?");
// Added to the closing question while a job runs.
inline const QString UWAGA_KONIEC_W_TRAKCIE_ZADANIA =
    QStringLiteral("Uwaga: trwające zadanie (archiwizacja lub przywracanie bazy) zostanie przerwane.");
inline const QString TYTUL_WYBORU_FOLDERU = QStringLiteral("Wybierz folder");
inline const QString FILTR_KONFIG_OKNA = QStringLiteral("Pliki konfig.ini (konfig.ini)");
inline const QString FILTR_KOPII = QStringLiteral("pliki *.GDK (*.GDK)");
inline const QString FILTR_BAZY = QStringLiteral("pliki *.GDB (*.GDB)");
inline const QString TEKST_W_TOKU = QStringLiteral("Archiwizacja w toku ...");

// The caption of ChAutoStart: "Uruchamiaj program przy starcie systemu Windows" on Windows, without the
// system's name where the tool does not run on Windows.
QString TekstAutostartu();

class TFGlowne : public QMainWindow,
                 public WidokZadania,
                 public WidokPrzywracania,
                 public WidokHarmonogramu,
                 public KrokiAutomatArch
{
    Q_OBJECT

public:
    // What the window works with, all given by the caller (the application passes the real ones, tests
    // their doubles). The objects must outlive the window.
    struct Zaleznosci
    {
        QString katalogNarzedzia;        // the gbak subfolder lives here
        QString katalogUstawien;         // konfig.ini lives here; empty: the tool's folder
        QString sciezkaProgramu;         // the executable, for the start-with-the-system entry
        Komunikaty& komunikaty;          // message boxes
        DialogiPlikow& dialogi;          // file and folder dialogs
        const Zegar& zegar;              // the clock of the jobs and of the schedule
        UruchamiaczPolecen& uruchamiacz; // gbak's runner (used on the jobs' worker thread)
        KlientFirebird& klientFirebird;  // the connection check's client
        const ui::Pulpit& pulpit;        // links, the help, minimising the application
        bool timer = true;               // Timer1 runs from creation (tests tick by hand)
        std::optional<bool> trayDostepny = {}; // whether a tray exists (empty: asked of the system)
    };

    explicit TFGlowne(Zaleznosci zaleznosci, QWidget* rodzic = nullptr);
    ~TFGlowne() override;

    // FormCreate after the single-instance guard: labels hidden, the first tab, the settings loaded,
    // the enabling rule, and the automatic-archiving state saved at the last run ("Automat").
    // An error on the way goes to the general error report and the remaining steps are skipped.
    void FormCreate();

    // Action handlers (every action runs through the general error report, see wykonaj).
    void aDomyslneExecute();
    void aZapiszDoPlikuExecute();
    void aAutomatArchExecute();
    void aArchiwizujExecute();
    void aZamknijExecute();
    void aDodajDoListyExecute();
    void aUsunZListyExecute();
    void aPrzywrocBazeExecute();
    void aPomocExecute();
    void aOProgramieExecute();
    void aPrzegladajExecute();
    void aOtworzExecute();
    void EArchiwumPropertiesButtonClick();
    void FEKopiaPropertiesButtonClick();
    void FEBazaPropertiesButtonClick();

    // The enabling rule: each DTPKopia enabled while its CHKopia is ticked, the day count while
    // CHCzyUsuwacKopie is ticked. ChKopia1Click is the check boxes' click handler.
    void StanKomponentow() override;
    void ChKopia1Click() { StanKomponentow(); }
    // One tick of Timer1.
    void Timer1Timer();

    // The settings between the controls and the record.
    Ustawienia ustawieniaZKontrolek() const;
    void ustawieniaDoKontrolek(const Ustawienia& ustawienia);
    void OdczytajINI();
    void ZapiszDoINI() override;

    // The lock set of automatic archiving; `zZapisem` includes aZapiszDoPliku ("Zapisz ustawienia"),
    // which the start-up path leaves enabled.
    void przelaczBlokade(bool dostepne, bool zZapisem = true);

    // KrokiAutomatArch: the on/off command's steps (with ZapiszDoINI and StanKomponentow above).
    void ustawTryb(bool tryb) override { ustawTrybAutomatyczny(tryb); }
    void ustawDostepnoscBlokady(bool dostepne) override { przelaczBlokade(dostepne, true); }

    // Runs `krok`; an error that no step caught goes to the general error report.
    void wykonaj(const std::function<void()>& krok);
    // The application's general error report: an error box captioned with the application title.
    void bladOgolny(const QString& tekst);

    // A request to end that comes from outside the tool (SIGTERM, SIGINT or SIGHUP, the session's end): the
    // close of the main window without "Zamknij program", so the question is asked only when that
    // command was used before. False when the user refused.
    bool zamknijNaZadanie();
    // The close went ahead (the settings are saved, the application is ending).
    bool zamknieto() const { return m_zamknieto; }

    bool trybAutomatyczny() const override { return m_trybAutomatyczny; }
    bool trayDostepny() const;
    // Minimises the whole application into the taskbar (the minimise button of the About and details
    // windows): the main window goes there too, not into the tray.
    void minimalizujAplikacje();

    const ListaProgramow& lista() const { return m_lista; } // KONFIG with the names in LBListaProgramow
    QMenu* PMTray() const { return m_pmTray; }
    // A job runs or waits (one at a time, off the window's thread).
    bool zadanieTrwa() const { return m_wykonawca->zajety(); }

    // WidokZadania, WidokPrzywracania: the progress labels, the commands' states, the "Logi" tab.
    void pokazPostep(const QString& tekst) override;
    void pokazPrzebieg(const PostepZadania& postep) override;
    void ukryjPostep() override;
    void ustawArchiwizujDostepne(bool dostepne) override;
    bool archiwizujDostepne() const override;
    void pokazZakladkeLogi() override;
    void ustawPrzywrocDostepne(bool dostepne) override;

    // WidokHarmonogramu: the schedule's controls.
    bool dzienTygodnia(int dzien) const override;
    bool kopiaWlaczona(int kopia) const override;
    QTime godzinaKopii(int kopia) const override;
    bool minimalizujPrzyStarcie() const override;
    void wykonajArchiwizuj() override;
    void ukryjDoTraya() override;
    void pokazCzasTiku(const QTime& czas) override;

    // The archive job asked for by `uruchomienie` (the user, a copy slot, a catch-up), with everything
    // it reads taken from the fields now; the catch-up's way in.
    void archiwizuj(Uruchomienie uruchomienie);
    // What an archive job asked for now would work on, and what a restore would.
    ZlecenieArchiwizacji zlecenieArchiwizacji(Uruchomienie uruchomienie) const;
    WejsciePrzywracania wejsciePrzywracania() const;
    // EArchiwum as it stands.
    QString katalogArchiwum() const;

Q_SIGNALS:
    // The close went ahead (FormClose has run): the application ends.
    void koniecAplikacji();

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;
    void changeEvent(QEvent* zdarzenie) override;

private:
    // What only the tests look at, through this one friend (tests/support/GlowneTestowe.h).
    friend class WnetrzeGlownego;
    ListaProgramow& listaDoZmiany() { return m_lista; }
    const Dziennik& dziennik() const { return m_wykonawca->dziennik(); }
    StanZadan& stanZadan() { return m_wykonawca->stan(); }
    Harmonogram& harmonogram() { return *m_harmonogram; }
    DodatkiOkna& dodatki() { return *m_dodatki; }
    const PlikUstawien& plikUstawien() const { return m_zapis.plik(); }
    QTimer& Timer1() { return m_timer1; }
    QSystemTrayIcon* TrayIcon1() const { return m_tray; }
    bool CzyZamykasz() const { return m_czyZamykasz; }
    bool ZAMKNIJ() const { return m_zamknij; }

    void FormCloseQuery(bool& mozna);
    void FormClose();
    void polaczAkcje();
    void przygotujPrzyciskiWyboru();
    void odswiezListe();
    int wybranyProgram() const;
    // The control of each row of the settings table, in its order.
    std::array<QWidget*, TABELA_USTAWIEN.size()> kontrolkiUstawien() const;
    // Automatic mode, shown by aAutomatArch's caption.
    void ustawTrybAutomatyczny(bool tryb);
    std::optional<QString> wybierzPlikOD(const QString& filtr, const QString& katalog, bool musiIstniec);
    QString katalogStartowyOD(const QString& katalog) const;

    // The desktop of the windows this one opens (About, the connection details): their minimise
    // button minimises the application as minimalizujAplikacje does.
    class PulpitOkien final : public ui::Pulpit
    {
    public:
        explicit PulpitOkien(TFGlowne& okno) : m_okno(okno) {}
        bool otworzAdres(const QString& adres) const override { return m_okno.m_z.pulpit.otworzAdres(adres); }
        bool otworzPlikPomocy(const QString& plik, int kontekst) const override
        {
            return m_okno.m_z.pulpit.otworzPlikPomocy(plik, kontekst);
        }
        void minimalizujAplikacje() const override { m_okno.minimalizujAplikacje(); }

    private:
        TFGlowne& m_okno;
    };

    Zaleznosci m_z;
    PulpitOkien m_pulpitOkien{*this};
    std::unique_ptr<Ui::TFGlowne> m_ui;

    Komunikaty& m_komunikaty;
    DialogiPlikow& m_dialogi;
    const Zegar& m_zegar;
    UruchamiaczPolecen& m_uruchamiacz;

    Formaty m_formaty;
    ListaProgramow m_lista;
    // The settings file, written by the window and by a job's save before its start, one at a time.
    ZapisUstawien m_zapis;
    ZipLibzip m_zip;
    KlientFirebird& m_klient;
    std::unique_ptr<WykonawcaZadan> m_wykonawca;
    std::unique_ptr<Harmonogram> m_harmonogram;
    // The options of section "Dodatkowe", the history's window, the tray's state, the catch-up.
    std::unique_ptr<DodatkiOkna> m_dodatki;
    // The status bar: the state at a glance, a running job's progress.
    std::unique_ptr<PasekStanu> m_pasek;

    QTimer m_timer1;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_pmTray = nullptr;

    QString m_katalogSB; // where the folder dialog stood after its last use
    QString m_katalogOD; // where the file dialog stood after its last use

    bool m_trybAutomatyczny = false;       // automatic archiving is running
    bool m_czyZamykasz = false;            // CzyZamykasz
    bool m_zamknij = false;                // ZAMKNIJ
    bool m_zamknieto = false;              // the close went ahead
    bool m_minimalizacjaAplikacji = false; // the next minimise stays in the taskbar
    bool m_ukryjPoMinimalizacji = false;   // a minimise from the window system hides the window next
};

} // namespace zapasnik

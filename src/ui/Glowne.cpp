#include "ui/Glowne.h"

#include "ui/DodatkiOkna.h"
#include "ui/PasekStanu.h"

#include "core/Blad.h"
#include "platform/Autostart.h"
#include "programs/Haslo.h"
#include "schedule/AutomatArch.h"
#include "settings/TabelaUstawien.h"
#include "ui/Ikony.h"
#include "ui/KlawiszePrzyciskow.h"
#include "ui/KomunikatyOkienkowe.h"
#include "ui/Pomoc.h"
#include "ui/Pulpit.h"
#include "ui/USzczegoly.h"
#include "ui/Uabout.h"
#include "ui_Glowne.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWindow>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace zapasnik {

namespace {

// The ellipsis of the edits with a browse button.
QIcon IkonaWielokropka(const QColor& kolor)
{
    QPixmap obraz(16, 16);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setPen(Qt::NoPen);
    p.setBrush(kolor);
    for (int i = 0; i < 3; ++i)
        p.drawRect(3 + i * 4, 11, 2, 2);
    return QIcon(obraz);
}

QString BezKoncowegoSeparatora(QString katalog)
{
    while (katalog.size() > 1 && (katalog.endsWith(QLatin1Char('/')) || katalog.endsWith(QDir::separator())))
        katalog.chop(1);
    return katalog;
}

} // namespace

namespace {

// A control of the settings list as the form of its row needs it; a list out of step with the table
// is a fault of the program, said as such rather than written through a wrong pointer.
template <class T> T* Jako(QWidget* kontrolka)
{
    T* wynik = qobject_cast<T*>(kontrolka);
    if (!wynik)
        throw std::logic_error("TFGlowne: kontrolka " +
                               (kontrolka ? kontrolka->objectName().toStdString() : std::string("(brak)")) +
                               " nie pasuje do swojego wiersza tabeli ustawień");
    return wynik;
}

} // namespace

TFGlowne::TFGlowne(Zaleznosci zaleznosci, QWidget* rodzic)
    : QMainWindow(rodzic), m_z(std::move(zaleznosci)), m_ui(std::make_unique<Ui::TFGlowne>()),
      m_komunikaty(m_z.komunikaty), m_dialogi(m_z.dialogi), m_zegar(m_z.zegar),
      m_uruchamiacz(m_z.uruchamiacz), m_formaty(Formaty::Systemowe()),
      m_zapis(PlikUstawien::WKatalogu(m_z.katalogUstawien.isEmpty() ? m_z.katalogNarzedzia
                                                                    : m_z.katalogUstawien)),
      m_klient(m_z.klientFirebird)
{
    ui::ZaladujZasoby();
    m_ui->setupUi(this);

    // Fixed size, no maximise button; the client area is the form's 760 x 468.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(760, 468);
    menuBar()->setFixedHeight(27);
    setWindowIcon(ui::IkonaTraya());

    // The jobs: they run on a worker thread and reach the window through it.
    m_wykonawca = std::make_unique<WykonawcaZadan>(
        WykonawcaZadan::Zaleznosci{.katalogNarzedzia = m_z.katalogNarzedzia,
                                   .zegar = m_zegar,
                                   .uruchamiacz = m_uruchamiacz,
                                   .zip = m_zip,
                                   .klient = m_klient,
                                   .formaty = m_formaty,
                                   .zapisUstawien = m_zapis,
                                   .komunikaty = m_komunikaty,
                                   .widokZadania = *this,
                                   .widokPrzywracania = *this,
                                   .katalogUstawien = QFileInfo(m_zapis.plik().sciezka()).path()});
    connect(m_wykonawca.get(), &WykonawcaZadan::bladZadania, this,
            [this](const QString& tekst) { bladOgolny(tekst); });
    m_harmonogram = std::make_unique<Harmonogram>(m_zegar, *this, m_komunikaty);

    // The log memo shows the log as it is written.
    m_wykonawca->obserwujDziennik(
        [this](const QString& wpis) {
            m_ui->MLog->appendPlainText(KomunikatyOkienkowe::TekstDoWyswietlenia(wpis));
        },
        [this] { m_ui->MLog->clear(); });
    m_lista.obserwuj([this] { odswiezListe(); });

    polaczAkcje();
    przygotujPrzyciskiWyboru();

    // The tray icon with its menu, shown for as long as the window exists.
    m_pmTray = new QMenu(this);
    m_pmTray->setObjectName(QStringLiteral("PMTray"));
    m_pmTray->addAction(m_ui->aOtworz);
    m_pmTray->addAction(m_ui->aArchiwizuj);
    m_pmTray->addAction(m_ui->aAutomatArch);
    m_pmTray->addSeparator();
    m_pmTray->addAction(m_ui->aZamknij);
    m_tray = new QSystemTrayIcon(ui::IkonaTraya(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setContextMenu(m_pmTray);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason powod) {
        // While a dialog is open the menu cannot open over it: any click on the icon brings the tool,
        // the dialog in front, forward instead.
        if (powod == QSystemTrayIcon::DoubleClick || QApplication::activeModalWidget())
            m_ui->aOtworz->trigger();
    });
    connect(m_pmTray, &QMenu::aboutToShow, this, [this] {
        if (QApplication::activeModalWidget())
            QMetaObject::invokeMethod(m_pmTray, &QMenu::close, Qt::QueuedConnection);
    });
    // A tray that appears later (a panel started after the tool) takes the icon then; the offscreen
    // platform has none at all.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_tray->show();

    // Timer1 runs for the whole life of the window.
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(OKRES_TIMERA_MS);
    // A copy slot is open for one second: a coarse timer, allowed to fire 5% late, could step over it.
    m_timer1.setTimerType(Qt::PreciseTimer);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    if (m_z.timer)
        m_timer1.start();

    m_dodatki = std::make_unique<DodatkiOkna>(DodatkiOkna::Zaleznosci{.okno = *this,
                                                                      .aArchiwizuj = *m_ui->aArchiwizuj,
                                                                      .tray = *m_tray,
                                                                      .menuDane = *m_ui->MDane,
                                                                      .zegar = m_zegar,
                                                                      .formaty = m_formaty});
    m_pasek = std::make_unique<PasekStanu>(PasekStanu::Zaleznosci{.okno = *this,
                                                                  .pasek = *m_ui->PasekStanu,
                                                                  .aArchiwizuj = *m_ui->aArchiwizuj,
                                                                  .dodatki = *m_dodatki,
                                                                  .zegar = m_zegar,
                                                                  .formaty = m_formaty});
    connect(m_wykonawca.get(), &WykonawcaZadan::zakonczonoArchiwizacje, m_dodatki.get(),
            &DodatkiOkna::zakonczonoArchiwizacje);
}

TFGlowne::~TFGlowne()
{
    m_pasek.reset();
    m_dodatki.reset();
    // A job still running is stopped and waited for: it holds references to the window.
    m_wykonawca.reset();
    m_harmonogram.reset();
    m_lista.obserwuj({});
}

void TFGlowne::polaczAkcje()
{
    Ui::TFGlowne& u = *m_ui;
    const std::pair<QAction*, int> ikony[] = {
        {u.aDomyslne, 2}, {u.aZapiszDoPliku, 3}, {u.aAutomatArch, 4}, {u.aArchiwizuj, 1},
        {u.aZamknij, 5},  {u.aDodajDoListy, 7},  {u.aUsunZListy, 6},  {u.aPrzywrocBaze, 1},
        {u.aPomoc, 8},    {u.aOProgramie, 9},    {u.aPrzegladaj, 10}, {u.aOtworz, 0},
    };
    for (const auto& [akcja, numer] : ikony) {
        akcja->setIcon(ui::IkonaAkcji(numer));
        akcja->setIconVisibleInMenu(true);
        // Shortcuts work wherever the focus is in the window.
        addAction(akcja);
    }

    const std::pair<QAction*, void (TFGlowne::*)()> handlery[] = {
        {u.aDomyslne, &TFGlowne::aDomyslneExecute},
        {u.aZapiszDoPliku, &TFGlowne::aZapiszDoPlikuExecute},
        {u.aAutomatArch, &TFGlowne::aAutomatArchExecute},
        {u.aArchiwizuj, &TFGlowne::aArchiwizujExecute},
        {u.aZamknij, &TFGlowne::aZamknijExecute},
        {u.aDodajDoListy, &TFGlowne::aDodajDoListyExecute},
        {u.aUsunZListy, &TFGlowne::aUsunZListyExecute},
        {u.aPrzywrocBaze, &TFGlowne::aPrzywrocBazeExecute},
        {u.aPomoc, &TFGlowne::aPomocExecute},
        {u.aOProgramie, &TFGlowne::aOProgramieExecute},
        {u.aPrzegladaj, &TFGlowne::aPrzegladajExecute},
        {u.aOtworz, &TFGlowne::aOtworzExecute},
    };
    for (const auto& [akcja, handler] : handlery)
        connect(akcja, &QAction::triggered, this,
                [this, h = handler] { wykonaj([this, h] { (this->*h)(); }); });

    // The buttons show their action's caption and icon and follow its enabled state.
    u.BDodajDoListy->setDefaultAction(u.aDodajDoListy);
    u.BUsunZListy->setDefaultAction(u.aUsunZListy);
    u.cxButton3->setDefaultAction(u.aPrzegladaj);
    u.BArchiwizuj->setDefaultAction(u.aArchiwizuj);
    u.BAutomatArch->setDefaultAction(u.aAutomatArch);
    u.BDomyslne->setDefaultAction(u.aDomyslne);
    u.BZapiszDoPliku->setDefaultAction(u.aZapiszDoPliku);
    u.cxButton2->setDefaultAction(u.aPrzywrocBaze);
    u.BZamknij->setDefaultAction(u.aZamknij);
    ui::KlawiszePrzyciskow(this);
    u.ChAutoStart->setText(TekstAutostartu());

    // ChKopia1Click: the four slot check boxes and the retention check box.
    for (QCheckBox* pole : {u.CHKopia1, u.CHKopia2, u.CHKopia3, u.CHKopia4, u.CHCzyUsuwacKopie})
        connect(pole, &QCheckBox::toggled, this, [this] { ChKopia1Click(); });
}

void TFGlowne::przygotujPrzyciskiWyboru()
{
    const QIcon wielokropek = IkonaWielokropka(palette().color(QPalette::Text));
    const std::tuple<QLineEdit*, const char*, void (TFGlowne::*)()> przyciski[] = {
        {m_ui->EArchiwum, "EArchiwumPrzycisk", &TFGlowne::EArchiwumPropertiesButtonClick},
        {m_ui->FEKopia, "FEKopiaPrzycisk", &TFGlowne::FEKopiaPropertiesButtonClick},
        {m_ui->FEBaza, "FEBazaPrzycisk", &TFGlowne::FEBazaPropertiesButtonClick},
    };
    for (const auto& [pole, nazwa, handler] : przyciski) {
        QAction* przycisk = pole->addAction(wielokropek, QLineEdit::TrailingPosition);
        przycisk->setObjectName(QString::fromLatin1(nazwa));
        przycisk->setToolTip(QStringLiteral("Przeglądaj"));
        connect(przycisk, &QAction::triggered, this,
                [this, h = handler] { wykonaj([this, h] { (this->*h)(); }); });
    }
}

void TFGlowne::wykonaj(const std::function<void()>& krok)
{
    try {
        krok();
    } catch (const BladZapasnika& blad) {
        bladOgolny(blad.tekst());
    } catch (const std::exception& blad) {
        bladOgolny(QString::fromLocal8Bit(blad.what()));
    }
}

void TFGlowne::bladOgolny(const QString& tekst)
{
    m_komunikaty.pokaz(tekst, IkonaKomunikatu::Blad, TYTUL_APLIKACJI);
}

bool TFGlowne::trayDostepny() const
{
    return m_z.trayDostepny.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

// ---- Start-up

void TFGlowne::FormCreate()
{
    wykonaj([this] {
        m_ui->LKomunikat1->hide();
        m_ui->LKomunikat2->hide();
        m_ui->PCZakladki->setCurrentIndex(0);
        // A first start (no settings file yet) comes up with automatic archiving stopped, also when
        // the defaults could not be saved and there is still no file to read "Automat" from.
        const bool pierwszyStart = !QFileInfo::exists(m_zapis.plik().sciezka());
        OdczytajINI();
        StanKomponentow();
        const bool automat = !pierwszyStart && AutomatWlaczony(m_zapis.plik().czytajAutomat());
        ustawTrybAutomatyczny(automat);
        // The start-up path leaves "Zapisz ustawienia" enabled in the running state.
        przelaczBlokade(!automat, false);
        if (!automat)
            StanKomponentow();
        m_czyZamykasz = false;
        m_dodatki->poStarcie();
        m_pasek->odswiez();
    });
}

// ---- Settings

std::array<QWidget*, TABELA_USTAWIEN.size()> TFGlowne::kontrolkiUstawien() const
{
    // The control of each row of the settings table, in the table's order: a new setting is a row
    // there and its control here. The rows of section "Dodatkowe" have none on this form (nullptr at the
    // end): the additional options' dialog holds them.
    const Ui::TFGlowne& u = *m_ui;
    return {u.CHPn,
            u.CHWt,
            u.CHSr,
            u.CHCz,
            u.CHPt,
            u.CHSo,
            u.CHNi,
            u.CHKopia1,
            u.CHKopia2,
            u.CHKopia3,
            u.CHKopia4,
            u.DTPKopia1,
            u.DTPKopia2,
            u.DTPKopia3,
            u.DTPKopia4,
            u.ChBaza,
            u.ChRaport,
            u.ChPliki,
            u.ChAutoStart,
            u.ChPokazujWiadomosci,
            u.eAktualneHasloAdmina,
            u.EArchiwum,
            u.CHCzyUsuwacKopie,
            u.SEJakStareUsuwac,
            u.ChCzyMinimalizuj};
}

Ustawienia TFGlowne::ustawieniaZKontrolek() const
{
    Ustawienia s;
    const auto kontrolki = kontrolkiUstawien();
    for (std::size_t i = 0; i < TABELA_USTAWIEN.size(); ++i) {
        QWidget* k = kontrolki[i];
        if (!k && TABELA_USTAWIEN[i].sekcja == SEKCJA_DODATKOWE)
            continue;
        std::visit(Przypadki{
                       [&](const forma::Flaga& f) { f.pole(s) = Jako<QCheckBox>(k)->isChecked(); },
                       [&](const forma::Godzina& f) { f.pole(s) = Jako<QTimeEdit>(k)->time(); },
                       [&](const forma::Liczba& f) { f.pole(s) = Jako<QSpinBox>(k)->value(); },
                       [&](const forma::Tekst& f) { f.pole(s) = Jako<QLineEdit>(k)->text(); },
                       [&](const forma::Haslo& f) { f.pole(s) = Jako<QLineEdit>(k)->text(); },
                   },
                   TABELA_USTAWIEN[i].forma);
    }
    m_dodatki->doUstawien(s);
    return s;
}

void TFGlowne::ustawieniaDoKontrolek(const Ustawienia& s)
{
    const auto kontrolki = kontrolkiUstawien();
    for (std::size_t i = 0; i < TABELA_USTAWIEN.size(); ++i) {
        QWidget* k = kontrolki[i];
        if (!k && TABELA_USTAWIEN[i].sekcja == SEKCJA_DODATKOWE)
            continue;
        std::visit(Przypadki{
                       [&](const forma::Flaga& f) { Jako<QCheckBox>(k)->setChecked(f.pole(s)); },
                       [&](const forma::Godzina& f) {
                           Jako<QTimeEdit>(k)->setTime(f.pole(s).isValid() ? f.pole(s) : QTime(0, 0));
                       },
                       [&](const forma::Liczba& f) { Jako<QSpinBox>(k)->setValue(f.pole(s)); },
                       [&](const forma::Tekst& f) { Jako<QLineEdit>(k)->setText(f.pole(s)); },
                       [&](const forma::Haslo& f) { Jako<QLineEdit>(k)->setText(f.pole(s)); },
                   },
                   TABELA_USTAWIEN[i].forma);
    }
    m_dodatki->zUstawien(s);
}

void TFGlowne::OdczytajINI()
{
    Ustawienia ustawienia = ustawieniaZKontrolek();
    SciezkiPrzywracania sciezki;
    m_zapis.plik().OdczytajINI(ustawienia, m_lista, sciezki, trybAutomatyczny(), &m_komunikaty);
    ustawieniaDoKontrolek(ustawienia);
    m_ui->FEKopia->setText(sciezki.FEKopia);
    m_ui->FEBaza->setText(sciezki.FEBaza);
}

void TFGlowne::ZapiszDoINI()
{
    m_zapis.zapisz(ustawieniaZKontrolek(), trybAutomatyczny(), m_lista);
}

void TFGlowne::aDomyslneExecute()
{
    Ustawienia ustawienia = ustawieniaZKontrolek();
    zapasnik::aDomyslneExecute(ustawienia, m_komunikaty, [this, &ustawienia] {
        ustawieniaDoKontrolek(ustawienia);
        ZapiszDoINI();
    });
}

void TFGlowne::aZapiszDoPlikuExecute()
{
    zapasnik::aZapiszDoPlikuExecute(m_ui->ChAutoStart->isChecked(), m_z.sciezkaProgramu,
                                    [this] { ZapiszDoINI(); });
}

// ---- Automatic archiving

void TFGlowne::ustawTrybAutomatyczny(bool tryb)
{
    m_trybAutomatyczny = tryb;
    m_ui->aAutomatArch->setText(NapisAutomatArch(tryb));
}

void TFGlowne::przelaczBlokade(bool dostepne, bool zZapisem)
{
    Ui::TFGlowne& u = *m_ui;
    // The controls of the settings (all but the password, which stays usable), the archive folder's
    // caption and the list of programs.
    for (QWidget* kontrolka : kontrolkiUstawien())
        if (kontrolka && kontrolka != u.eAktualneHasloAdmina)
            kontrolka->setEnabled(dostepne);
    for (QWidget* kontrolka : {static_cast<QWidget*>(u.Label8), static_cast<QWidget*>(u.LBListaProgramow)})
        kontrolka->setEnabled(dostepne);
    // The folder's browse button goes with its field.
    if (QAction* przycisk = u.EArchiwum->findChild<QAction*>(QStringLiteral("EArchiwumPrzycisk")))
        przycisk->setEnabled(dostepne);
    u.aDomyslne->setEnabled(dostepne);
    u.aDodajDoListy->setEnabled(dostepne);
    u.aUsunZListy->setEnabled(dostepne);
    if (zZapisem)
        u.aZapiszDoPliku->setEnabled(dostepne);
}

void TFGlowne::StanKomponentow()
{
    Ui::TFGlowne& u = *m_ui;
    u.DTPKopia1->setEnabled(u.CHKopia1->isChecked());
    u.DTPKopia2->setEnabled(u.CHKopia2->isChecked());
    u.DTPKopia3->setEnabled(u.CHKopia3->isChecked());
    u.DTPKopia4->setEnabled(u.CHKopia4->isChecked());
    u.SEJakStareUsuwac->setEnabled(u.CHCzyUsuwacKopie->isChecked());
}

void TFGlowne::aAutomatArchExecute()
{
    zapasnik::aAutomatArchExecute(trybAutomatyczny(), m_lista.pusta(), m_komunikaty, *this);
}

void TFGlowne::Timer1Timer()
{
    wykonaj([this] { m_harmonogram->Timer1Timer(); });
}

bool TFGlowne::dzienTygodnia(int dzien) const
{
    const QCheckBox* dni[] = {m_ui->CHPn, m_ui->CHWt, m_ui->CHSr, m_ui->CHCz,
                              m_ui->CHPt, m_ui->CHSo, m_ui->CHNi};
    return dzien >= 1 && dzien <= 7 && dni[dzien - 1]->isChecked();
}

bool TFGlowne::kopiaWlaczona(int kopia) const
{
    const QCheckBox* kopie[] = {m_ui->CHKopia1, m_ui->CHKopia2, m_ui->CHKopia3, m_ui->CHKopia4};
    return kopia >= 1 && kopia <= LICZBA_KOPII && kopie[kopia - 1]->isChecked();
}

QTime TFGlowne::godzinaKopii(int kopia) const
{
    const QTimeEdit* godziny[] = {m_ui->DTPKopia1, m_ui->DTPKopia2, m_ui->DTPKopia3, m_ui->DTPKopia4};
    return kopia >= 1 && kopia <= LICZBA_KOPII ? godziny[kopia - 1]->time() : QTime();
}

bool TFGlowne::minimalizujPrzyStarcie() const
{
    return m_ui->ChCzyMinimalizuj->isChecked();
}

void TFGlowne::wykonajArchiwizuj()
{
    wykonaj([this] { archiwizuj(Uruchomienie::Harmonogram); });
}

void TFGlowne::ukryjDoTraya()
{
    // Without a tray there would be no way back to a hidden window: it is minimised instead.
    if (trayDostepny())
        hide();
    else
        showMinimized();
}

void TFGlowne::pokazCzasTiku(const QTime& czas)
{
    m_ui->DTPTimer->setTime(czas);
}

// ---- The archive job and the restore

ZlecenieArchiwizacji TFGlowne::zlecenieArchiwizacji(Uruchomienie uruchomienie) const
{
    // The job and the save before it take the same record: the settings are saved as the job sees them.
    const Ustawienia ustawienia = ustawieniaZKontrolek();
    ZlecenieArchiwizacji zlecenie = ZlecenieZUstawien(ustawienia, m_lista, uruchomienie, trybAutomatyczny());
    zlecenie.zapis = UstawieniaDoZapisu{ustawienia, trybAutomatyczny()};
    return zlecenie;
}

WejsciePrzywracania TFGlowne::wejsciePrzywracania() const
{
    return {m_ui->FEKopia->text(), m_ui->FEBaza->text(), m_ui->eAktualneHasloAdmina->text(),
            m_ui->EArchiwum->text()};
}

QString TFGlowne::katalogArchiwum() const
{
    return m_ui->EArchiwum->text();
}

void TFGlowne::archiwizuj(Uruchomienie uruchomienie)
{
    m_wykonawca->archiwizuj(zlecenieArchiwizacji(uruchomienie));
}

void TFGlowne::aArchiwizujExecute()
{
    archiwizuj(Uruchomienie::Okno);
}

void TFGlowne::aPrzywrocBazeExecute()
{
    m_wykonawca->przywroc(wejsciePrzywracania());
}

void TFGlowne::pokazPostep(const QString& tekst)
{
    m_ui->LKomunikat1->setText(tekst);
    m_ui->LKomunikat2->setText(tekst);
    m_ui->LKomunikat2->show();
    m_ui->LKomunikat1->show();
    m_ui->LKomunikat1->raise();
    m_ui->Panel1->repaint();
}

void TFGlowne::pokazPrzebieg(const PostepZadania& postep)
{
    m_pasek->pokazPostep(postep);
}

void TFGlowne::ukryjPostep()
{
    m_ui->LKomunikat1->hide();
    m_ui->LKomunikat2->hide();
}

void TFGlowne::ustawArchiwizujDostepne(bool dostepne)
{
    m_ui->aArchiwizuj->setEnabled(dostepne);
}

bool TFGlowne::archiwizujDostepne() const
{
    return m_ui->aArchiwizuj->isEnabled();
}

void TFGlowne::pokazZakladkeLogi()
{
    m_ui->PCZakladki->setCurrentIndex(2);
}

void TFGlowne::ustawPrzywrocDostepne(bool dostepne)
{
    m_ui->aPrzywrocBaze->setEnabled(dostepne);
}

// ---- The list of served programs

void TFGlowne::odswiezListe()
{
    QListWidget* lista = m_ui->LBListaProgramow;
    const int wybrany = wybranyProgram();
    const int bylo = lista->count();
    lista->clear();
    lista->addItems(m_lista.nazwy());
    // Adding keeps the selection; removing clears it.
    if (wybrany >= 0 && lista->count() > bylo && wybrany < lista->count())
        lista->setCurrentRow(wybrany);
}

int TFGlowne::wybranyProgram() const
{
    const QList<QListWidgetItem*> wybrane = m_ui->LBListaProgramow->selectedItems();
    return wybrane.isEmpty() ? -1 : m_ui->LBListaProgramow->row(wybrane.constFirst());
}

QString TFGlowne::katalogStartowyOD(const QString& katalog) const
{
    return katalog.isEmpty() ? m_katalogOD : katalog;
}

std::optional<QString> TFGlowne::wybierzPlikOD(const QString& filtr, const QString& katalog, bool musiIstniec)
{
    const std::optional<QString> plik =
        m_dialogi.wybierzPlik(this, filtr, katalogStartowyOD(katalog), musiIstniec);
    if (plik)
        m_katalogOD = QFileInfo(*plik).absolutePath();
    return plik;
}

void TFGlowne::aDodajDoListyExecute()
{
    zapasnik::aDodajDoListyExecute(m_lista, wybierzPlikOD(FILTR_KONFIG_OKNA, QString(), true), m_komunikaty);
}

void TFGlowne::aUsunZListyExecute()
{
    zapasnik::aUsunZListyExecute(m_lista, wybranyProgram(), m_komunikaty);
}

// ---- Browse buttons

void TFGlowne::EArchiwumPropertiesButtonClick()
{
    const QString tekst = m_ui->EArchiwum->text();
    QString start = m_katalogSB.isEmpty() ? QDir::rootPath() : m_katalogSB;
    if (!tekst.isEmpty() && QFileInfo(tekst).isDir())
        start = tekst;
    const std::optional<QString> folder = m_dialogi.wybierzFolder(this, TYTUL_WYBORU_FOLDERU, start);
    if (!folder)
        return;
    m_katalogSB = *folder;
    m_ui->EArchiwum->setText(
        QDir::toNativeSeparators(BezKoncowegoSeparatora(QFileInfo(*folder).absoluteFilePath())));
}

void TFGlowne::FEKopiaPropertiesButtonClick()
{
    const auto plik =
        wybierzPlikOD(FILTR_KOPII, Przywracanie::KatalogStartowyDialogu(m_ui->EArchiwum->text()), false);
    if (plik)
        m_ui->FEKopia->setText(QDir::toNativeSeparators(*plik));
}

void TFGlowne::FEBazaPropertiesButtonClick()
{
    const auto plik =
        wybierzPlikOD(FILTR_BAZY, Przywracanie::KatalogStartowyDialogu(m_ui->EArchiwum->text()), false);
    if (plik)
        m_ui->FEBaza->setText(QDir::toNativeSeparators(*plik));
}

// ---- Details, About, help

void TFGlowne::aPrzegladajExecute()
{
    if (m_lista.pusta()) {
        m_komunikaty.pokaz(KOMUNIKAT_PUSTA_LISTA, IkonaKomunikatu::Informacja);
        return;
    }
    // The window's own check, on the window's client: the jobs' check may be running meanwhile. It
    // connects as the jobs' check does once a job has set its user.
    SprawdzaniePolaczen sprawdzanie(m_klient);
    sprawdzanie.ustawUzytkownika(m_wykonawca->zajety() ? UZYTKOWNIK_ADMINISTRATORA
                                                       : m_wykonawca->sprawdzanie().uzytkownik());
    ui::TFSzczegoly okno({.sprawdzanie = sprawdzanie,
                          .komunikaty = m_komunikaty,
                          .pulpit = m_pulpitOkien,
                          .dane = {m_lista.KONFIG(), m_ui->eAktualneHasloAdmina->text()}},
                         this);
    okno.setObjectName(QStringLiteral("FSzczegoly"));
    ui::ModalneDlaRodzica(&okno);
    okno.exec();
}

void TFGlowne::aOProgramieExecute()
{
    ui::TFAbout::Pokaz(m_pulpitOkien, this);
}

void TFGlowne::aPomocExecute()
{
    const ui::WynikPomocy wynik =
        ui::OtworzPomoc(ui::KONTEKST_POMOCY_GLOWNY, this, m_z.pulpit, m_z.katalogNarzedzia);
    if (wynik != ui::WynikPomocy::Otwarto)
        m_komunikaty.pokaz(ui::KomunikatPomocy(wynik, ui::KONTEKST_POMOCY_GLOWNY, m_z.katalogNarzedzia),
                           IkonaKomunikatu::Blad);
}

// ---- Showing, hiding and closing

void TFGlowne::aOtworzExecute()
{
    m_ukryjPoMinimalizacji = false;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    else if (QWindow* natywne = windowHandle(); natywne && (natywne->windowStates() & Qt::WindowMinimized))
        natywne->setWindowStates(natywne->windowStates() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A dialog left open (the tray stays usable while one is) comes forward with the window.
    ui::PokazOknoModalne();
}

void TFGlowne::minimalizujAplikacje()
{
    m_minimalizacjaAplikacji = isVisible() && !isMinimized();
    m_z.pulpit.minimalizujAplikacje();
    m_minimalizacjaAplikacji = false;
}

void TFGlowne::changeEvent(QEvent* zdarzenie)
{
    QMainWindow::changeEvent(zdarzenie);
    // The minimise button hides the window: only the tray icon stays. Deferred, since a minimise
    // asked for in code shows the window again right after this event.
    if (zdarzenie->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        std::exchange(m_minimalizacjaAplikacji, false)) {
        return;
    }
    // A late notice of the minimise that hid the window to the tray: the hidden window is not minimised.
    if (zdarzenie->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        !isVisible() && trayDostepny() && windowHandle() && !windowHandle()->isVisible()) {
        overrideWindowState(windowState() & ~Qt::WindowMinimized);
        return;
    }
    // A restore asked for in code drops the hide. One from the window system does not: it is our own
    // restore's activation (or map) reaching the window manager after its minimise on a busy machine,
    // and the window would stay on the screen after the minimise button.
    if (zdarzenie->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) &&
        !zdarzenie->spontaneous())
        m_ukryjPoMinimalizacji = false;
    if (zdarzenie->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        trayDostepny()) {
        m_ukryjPoMinimalizacji = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!std::exchange(m_ukryjPoMinimalizacji, false) || !isVisible())
                    return;
                hide();
                // Only the widget's own state is cleared: clearing the window's (setWindowState) maps
                // the native window again, behind the back of a widget that is hidden and so never
                // paints it, and the window manager frames it as an empty black window. The native
                // window stays minimised until aOtworz brings it back.
                overrideWindowState(windowState() & ~Qt::WindowMinimized);
            },
            Qt::QueuedConnection);
    }
}

void TFGlowne::aZamknijExecute()
{
    m_czyZamykasz = true;
    close();
}

QString TekstAutostartu()
{
    const QString system = QString::fromStdString(platforma::NazwaSystemuAutostartu());
    return QStringLiteral("Uruchamiaj program przy starcie systemu") +
           (system.isEmpty() ? QString() : QLatin1Char(' ') + system);
}

bool TFGlowne::zamknijNaZadanie()
{
    return m_zamknieto || close();
}

void TFGlowne::closeEvent(QCloseEvent* zdarzenie)
{
    if (m_zamknieto) {
        zdarzenie->accept();
        return;
    }
    // The title-bar close button and Alt+F4 come from the window system: they run "Zamknij program",
    // once this close has been refused (a close asked for while one is being handled would be lost).
    if (zdarzenie->spontaneous()) {
        zdarzenie->ignore();
        QMetaObject::invokeMethod(
            this, [this] { m_ui->aZamknij->trigger(); }, Qt::QueuedConnection);
        return;
    }
    bool mozna = true;
    FormCloseQuery(mozna);
    if (!mozna) {
        zdarzenie->ignore();
        return;
    }
    FormClose();
    m_zamknieto = true;
    // A job still running stops at its next step; gbak is ended.
    m_wykonawca->przerwij();
    zdarzenie->accept();
    Q_EMIT koniecAplikacji();
}

void TFGlowne::FormCloseQuery(bool& mozna)
{
    if (!m_czyZamykasz)
        return;
    const QString pytanie = zadanieTrwa()
                                ? PYTANIE_KONIEC + QStringLiteral("\r\r") + UWAGA_KONIEC_W_TRAKCIE_ZADANIA
                                : PYTANIE_KONIEC;
    if (m_komunikaty.zapytaj(pytanie, TYTUL_KONIEC)) {
        // A settings file that cannot be written is reported; the user's decision to end stands.
        wykonaj([this] { ZapiszDoINI(); });
        m_zamknij = true;
    } else {
        m_zamknij = false;
    }
    mozna = m_zamknij;
}

void TFGlowne::FormClose()
{
    // The start-with-the-system entry, then the save; a failure of one does not skip the other.
    wykonaj([this] { UzgodnijAutostart(m_ui->ChAutoStart->isChecked(), m_z.sciezkaProgramu); });
    wykonaj([this] { ZapiszDoINI(); });
}

} // namespace zapasnik

// The main window as a model: its controls with their names, kinds, captions, places and limits, the
// menus and the tray menu sharing the actions, and the state it starts in.
#include "platform/Autostart.h"
#include "support/GlowneTestowe.h"
#include "support/SystemPlikow.h"
#include "support/System.h"

#include "schedule/AutomatArch.h"
#include "settings/PlikUstawien.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// One expected control of the main window, found by its object name. A `nullptr` text or a
// negative coordinate or size skips that particular check.
struct OpisKontrolki
{
    const char* nazwa;
    const char* klasa;
    const char* tekst;             // caption, title or text; nullptr: not compared
    int x, y, szerokosc, wysokosc; // -1: not compared
};

// GoogleTest uses this to print a parameter in failure messages. Only the name is printed, so a
// failing row is named rather than dumped byte by byte.
void PrintTo(const OpisKontrolki& opis, std::ostream* os)
{
    *os << opis.nazwa;
}

// Picks the visible caption by widget kind: a group box gives its title, a button (check boxes and
// tool buttons included) gives its text, and a label gives its text. Every other kind, such as a
// line edit or a list, gives an empty string, which is why table rows for those kinds use
// `nullptr`.
QString TekstKontrolki(const QWidget& w)
{
    if (auto* g = qobject_cast<const QGroupBox*>(&w))
        return g->title();
    if (auto* a = qobject_cast<const QAbstractButton*>(&w))
        return a->text();
    if (auto* l = qobject_cast<const QLabel*>(&w))
        return l->text();
    return {};
}

// Each table row runs with a new environment and a new window.
class KontrolkaGlownego : public ::testing::TestWithParam<OpisKontrolki>
{
protected:
    SrodowiskoGlownego srodowisko;
};

TEST_P(KontrolkaGlownego, MaNazweRodzajTekstIMiejsce)
{
    const OpisKontrolki& opis = GetParam();
    auto okno = srodowisko.utworzOkno(false);
    QWidget* w = Kontrolka<QWidget>(*okno, opis.nazwa);
    ASSERT_NE(w, nullptr);
    // `inherits` also accepts subclasses. On failure the real class name is printed next to the
    // expectation.
    EXPECT_TRUE(w->inherits(opis.klasa)) << w->metaObject()->className();
    if (opis.tekst) {
        EXPECT_EQ(TekstKontrolki(*w), QString::fromUtf8(opis.tekst));
    }
    // The geometry is relative to the parent widget. For example, CHPn's x of 12 is measured
    // inside GBDniTyg, not inside the window.
    const QRect g = w->geometry();
    if (opis.x >= 0) {
        EXPECT_EQ(g.x(), opis.x);
    }
    if (opis.y >= 0) {
        EXPECT_EQ(g.y(), opis.y);
    }
    if (opis.szerokosc >= 0) {
        EXPECT_EQ(g.width(), opis.szerokosc);
    }
    if (opis.wysokosc >= 0) {
        EXPECT_EQ(g.height(), opis.wysokosc);
    }
}

// clang-format off
const OpisKontrolki KONTROLKI[] = {
    {"PCZakladki", "QTabWidget", nullptr, 0, 0, 760, 373},
    {"cxGroupBox2", "QGroupBox", "Parametry połączenia", 13, 3, 350, 103},
    {"cxLabel2", "QLabel", "Programy do archiwizacji", 12, 18, -1, -1},
    {"LBListaProgramow", "QListWidget", nullptr, 12, 35, 210, 56},
    {"BDodajDoListy", "QToolButton", nullptr, 228, 34, 27, 25},
    {"BUsunZListy", "QToolButton", nullptr, 228, 65, 27, 25},
    {"cxButton3", "QToolButton", "Szczegóły", 261, 35, 75, 56},
    {"GBHarmonogramArch", "QGroupBox", "Harmonogram archiwizacji", 13, 112, 350, 199},
    {"GBDniTyg", "QGroupBox", "Dni tygodnia", 11, 19, 121, 168},
    {"CHPn", "QCheckBox", "Poniedziałek", 12, -1, 91, -1},
    {"CHWt", "QCheckBox", "Wtorek", 12, -1, 91, -1},
    {"CHSr", "QCheckBox", "Środa", 12, -1, 91, -1},
    {"CHCz", "QCheckBox", "Czwartek", 12, -1, 91, -1},
    {"CHPt", "QCheckBox", "Piątek", 12, -1, 91, -1},
    {"CHSo", "QCheckBox", "Sobota", 12, -1, 91, -1},
    {"CHNi", "QCheckBox", "Niedziela", 12, -1, 91, -1},
    {"GBGodzArch", "QGroupBox", "Godziny archiwizacji", 138, 19, 200, 168},
    {"CHKopia1", "QCheckBox", " Pierwsza kopia", 10, -1, 103, -1},
    {"CHKopia2", "QCheckBox", " Druga kopia", 10, -1, 103, -1},
    {"CHKopia3", "QCheckBox", " Trzecia kopia", 10, -1, 103, -1},
    {"CHKopia4", "QCheckBox", " Czwarta kopia", 10, -1, 103, -1},
    {"DTPKopia1", "QTimeEdit", nullptr, 119, -1, 78, -1},
    {"DTPKopia2", "QTimeEdit", nullptr, 119, -1, 78, -1},
    {"DTPKopia3", "QTimeEdit", nullptr, 119, -1, 78, -1},
    {"DTPKopia4", "QTimeEdit", nullptr, 119, -1, 78, -1},
    {"cxGroupBox1", "QGroupBox", "Lokalizacja archiwum i opcje archiwizacji", 369, 3, 384, 308},
    {"cxLabel10", "QLabel", "Aktualne hasło administratora serwera Firebird:", 17, 21, -1, -1},
    {"eAktualneHasloAdmina", "QLineEdit", nullptr, 16, 38, 233, -1},
    {"cxLabel1", "QLabel", "Katalog archiwum:", 17, 65, -1, -1},
    {"EArchiwum", "QLineEdit", nullptr, 16, 82, 349, -1},
    {"CHCzyUsuwacKopie", "QCheckBox", "Usuwaj kopie starsze niż", 16, 109, 141, -1},
    {"SEJakStareUsuwac", "QSpinBox", nullptr, 162, 109, 54, -1},
    {"Label8", "QLabel", "dni", 222, 112, -1, -1},
    {"ChBaza", "QCheckBox", "Archiwizuj bazę danych programu", 16, 136, -1, -1},
    {"ChRaport", "QCheckBox", "Archiwizuj raporty", 16, 163, -1, -1},
    {"ChPliki", "QCheckBox", "Archiwizuj pliki programu", 16, 190, -1, -1},
    {"ChCzyMinimalizuj", "QCheckBox", "Minimalizuj do Tray-a podczas uruchamiania programu", 16, 217, -1, -1},
    {"ChAutoStart", "QCheckBox", nullptr, 16, 243, -1, -1}, // its caption names the system: below
    {"ChPokazujWiadomosci", "QCheckBox", "Pokazuj komunikaty o błędach podczas automatycznej archiwizacji", 16, 268, -1, -1},
    {"BArchiwizuj", "QToolButton", "Archiwizuj teraz", 106, 317, 131, 25},
    {"BAutomatArch", "QToolButton", "Uruchom automatyczną archiwizację", 243, 317, 229, 25},
    {"BDomyslne", "QToolButton", "Ustawienia domyślne", 478, 317, 137, 25},
    {"BZapiszDoPliku", "QToolButton", "Zapisz ustawienia", 621, 317, 131, 25},
    {"cxGroupBox3", "QGroupBox", "Lokalizacja bazy i archiwum", 133, 5, 443, 242},
    {"Label7", "QLabel", "Plik kopii:", 20, 23, -1, -1},
    {"FEKopia", "QLineEdit", nullptr, 20, 36, 349, -1},
    {"Label10", "QLabel", "Plik bazy:", 20, 128, -1, -1},
    {"FEBaza", "QLineEdit", nullptr, 20, 141, 349, -1},
    {"cxButton2", "QToolButton", "Przywróć bazę", 274, 253, 137, 25},
    {"MLog", "QPlainTextEdit", nullptr, -1, -1, -1, -1},
    {"Panel1", "QFrame", nullptr, 0, 373, 760, 46},
    {"LKomunikat2", "QLabel", "Archiwizacja w toku ...", 14, 7, 603, 27},
    {"LKomunikat1", "QLabel", "Archiwizacja w toku ...", 13, 6, 602, 27},
    {"DTPTimer", "QTimeEdit", nullptr, 551, 12, -1, -1},
    {"BZamknij", "QToolButton", "Zamknij program", 623, 8, 131, 25},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Okno, KontrolkaGlownego, ::testing::ValuesIn(KONTROLKI),
                         [](const auto& info) { return std::string(info.param.nazwa); });

// Each test gets a new environment, so no settings file is left over from another test.
class OknoGlowne : public ::testing::Test
{
protected:
    SrodowiskoGlownego srodowisko;
};

TEST_F(OknoGlowne, JestNieruchomymOknemBezMaksymalizacjiZMenuNaGorze)
{
    auto okno = srodowisko.utworzOkno(false);
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Zapasnik"));
    // The form's 760 x 446 and the status bar under it.
    EXPECT_EQ(okno->size(), QSize(760, 468));
    // The minimum and maximum equal the size, so the window cannot be resized.
    EXPECT_EQ(okno->minimumSize(), QSize(760, 468));
    EXPECT_EQ(okno->maximumSize(), QSize(760, 468));
    const Qt::WindowFlags flagi = okno->windowFlags();
    EXPECT_FALSE(flagi.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flagi.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flagi.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(okno->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(okno->font().pointSize(), 8);
    okno->show();
    EXPECT_EQ(okno->menuBar()->height(), 27);
    // Worked numbers: the menu bar's 27 plus the central area's 419 give the form's 446. The
    // remaining 22 of the 468 go to the status bar.
    EXPECT_EQ(okno->centralWidget()->geometry(), QRect(0, 27, 760, 419));
}

TEST_F(OknoGlowne, F10NieUaktywniaMenu)
{
    auto okno = srodowisko.utworzOkno(false);
    okno->show();
    okno->activateWindow();
    // Waits until the window is active, so the key press reaches a field that really has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));
    QWidget* pole = Kontrolka<QWidget>(*okno, "eAktualneHasloAdmina");
    pole->setFocus();
    QTest::keyClick(pole, Qt::Key_F10);
    QCoreApplication::processEvents();
    // F10 must neither select a menu-bar entry nor open a popup, and the focus must stay in the
    // field.
    EXPECT_EQ(okno->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(pole->hasFocus());
}

TEST_F(OknoGlowne, OpcjaAutostartuNazywaWindowsTylkoTam)
{
    auto okno = srodowisko.utworzOkno(false);
    // The expected caption follows whatever the platform layer reports as the autostart system's
    // name, not the platform the test was built for.
    const bool windows = platforma::NazwaSystemuAutostartu() == "Windows";
    EXPECT_EQ(Kontrolka<QCheckBox>(*okno, "ChAutoStart")->text(),
              windows ? QStringLiteral("Uruchamiaj program przy starcie systemu Windows")
                      : QStringLiteral("Uruchamiaj program przy starcie systemu"));
}

TEST_F(OknoGlowne, MenuDanePomocIMenuTrayaDzielaAkcje)
{
    auto okno = srodowisko.utworzOkno(false);
    // Lists the actions by object name, with separators written as "-", so the position of each
    // separator is checked as well.
    auto napisy = [](const QMenu* menu) {
        QStringList wynik;
        for (const QAction* a : menu->actions())
            wynik << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return wynik;
    };
    const QList<QAction*> menu = okno->menuBar()->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("&Dane"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("&Pomoc"));
    EXPECT_EQ(napisy(menu[0]->menu()),
              QStringList({"aArchiwizuj", "aAutomatArch", "aDomyslne", "aZapiszDoPliku", "aPrzegladaj",
                           "aHistoria", "aOpcjeDodatkowe", "-", "aZamknij"}));
    EXPECT_EQ(napisy(menu[1]->menu()), QStringList({"aPomoc", "aOProgramie"}));
    ASSERT_NE(okno->PMTray(), nullptr);
    EXPECT_EQ(okno->PMTray()->objectName(), QStringLiteral("PMTray"));
    // The tray menu holds a subset of the Dane menu's actions, under the same object names, plus
    // "aOtworz" at the top.
    EXPECT_EQ(napisy(okno->PMTray()),
              QStringList({"aOtworz", "aArchiwizuj", "aAutomatArch", "-", "aZamknij"}));
    EXPECT_TRUE(Wnetrze(*okno).TrayIcon1()->toolTip().isEmpty());
    // The tray icon must offer exactly one size, 64 x 64.
    EXPECT_EQ(Wnetrze(*okno).TrayIcon1()->icon().availableSizes(), QList<QSize>({QSize(64, 64)}));
}

TEST_F(OknoGlowne, AkcjeMajaNapisySkrotyIIkony)
{
    auto okno = srodowisko.utworzOkno(false);
    // The add and remove actions have no text, since their buttons show only icons.
    const std::pair<const char*, const char*> akcje[] = {
        {"aDomyslne", "Ustawienia domyślne"},
        {"aZapiszDoPliku", "Zapisz ustawienia"},
        {"aAutomatArch", "Uruchom automatyczną archiwizację"},
        {"aArchiwizuj", "Archiwizuj teraz"},
        {"aZamknij", "Zamknij program"},
        {"aDodajDoListy", ""},
        {"aUsunZListy", ""},
        {"aPrzywrocBaze", "Przywróć bazę"},
        {"aPomoc", "Pomoc programu Zapasnik"},
        {"aOProgramie", "O programie"},
        {"aPrzegladaj", "Szczegóły"},
        {"aOtworz", "Otwórz"},
    };
    for (const auto& [nazwa, napis] : akcje) {
        QAction* a = Akcja(*okno, nazwa);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(napis)) << nazwa;
        EXPECT_FALSE(a->icon().isNull()) << nazwa;
        // "aPomoc" is the only action with a shortcut, F1. Every other action must have an empty
        // key sequence.
        EXPECT_EQ(a->shortcut(), std::string(nazwa) == "aPomoc" ? QKeySequence(Qt::Key_F1) : QKeySequence())
            << nazwa;
    }
    // With an application-wide context, F1 also works while another window of the program is
    // active.
    EXPECT_EQ(Akcja(*okno, "aPomoc")->shortcutContext(), Qt::ApplicationShortcut);

    // The buttons are bound to their actions.
    const std::pair<const char*, const char*> przyciski[] = {
        {"BDodajDoListy", "aDodajDoListy"},   {"BUsunZListy", "aUsunZListy"},   {"cxButton3", "aPrzegladaj"},
        {"BArchiwizuj", "aArchiwizuj"},       {"BAutomatArch", "aAutomatArch"}, {"BDomyslne", "aDomyslne"},
        {"BZapiszDoPliku", "aZapiszDoPliku"}, {"cxButton2", "aPrzywrocBaze"},   {"BZamknij", "aZamknij"},
    };
    // Each button must show exactly the action object found under the given name, not a copy with
    // the same text.
    for (const auto& [przycisk, akcja] : przyciski)
        EXPECT_EQ(Kontrolka<QToolButton>(*okno, przycisk)->defaultAction(), Akcja(*okno, akcja)) << przycisk;
}

TEST_F(OknoGlowne, PolaMajaGraniceFormatyIWyglad)
{
    auto okno = srodowisko.utworzOkno(false);
    auto* dni = Kontrolka<QSpinBox>(*okno, "SEJakStareUsuwac");
    // The spin box clamps its values: setting 3 yields 7 and setting 1000 yields 400.
    EXPECT_EQ(dni->minimum(), 7);
    EXPECT_EQ(dni->maximum(), 400);
    dni->setValue(3);
    EXPECT_EQ(dni->value(), 7);
    dni->setValue(1000);
    EXPECT_EQ(dni->value(), 400);

    for (const char* nazwa : {"DTPKopia1", "DTPKopia2", "DTPKopia3", "DTPKopia4"}) {
        auto* czas = Kontrolka<QTimeEdit>(*okno, nazwa);
        EXPECT_EQ(czas->displayFormat(), QStringLiteral("HH:mm:ss"));
        // In a window from `utworzOkno(false)` the times read 00:00. The start-up test shows them
        // as 07:30 and 15:00 after `utworzOkno()`.
        EXPECT_EQ(czas->time(), QTime(0, 0));
    }
    // `isVisibleTo` checks hidden state against the window, so it works even though the window is
    // never shown here.
    EXPECT_FALSE(Kontrolka<QTimeEdit>(*okno, "DTPTimer")->isVisibleTo(okno.get()));

    auto* haslo = Kontrolka<QLineEdit>(*okno, "eAktualneHasloAdmina");
    EXPECT_EQ(haslo->echoMode(), QLineEdit::Password);
    EXPECT_EQ(haslo->placeholderText(), QStringLiteral("hasło domyślne"));
    EXPECT_TRUE(haslo->text().isEmpty());

    auto* lista = Kontrolka<QListWidget>(*okno, "LBListaProgramow");
    EXPECT_EQ(lista->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(lista->isSortingEnabled());

    auto* log = Kontrolka<QPlainTextEdit>(*okno, "MLog");
    // The log keeps its light background colour and a scroll bar that is always present, and it
    // stays editable.
    EXPECT_EQ(log->palette().color(QPalette::Base), QColor(240, 255, 255));
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(log->isReadOnly());

    EXPECT_EQ(Kontrolka<QCheckBox>(*okno, "ChCzyMinimalizuj")->toolTip(),
              QStringLiteral("Funkcja jest aktywna, gdy jest uruchomiona automatyczna archiwizacja"));

    auto* napis = Kontrolka<QLabel>(*okno, "LKomunikat1");
    auto* cien = Kontrolka<QLabel>(*okno, "LKomunikat2");
    // The label and its shadow share the bold 14-point font and the centred alignment, so the two
    // overlap exactly, offset by one pixel.
    for (QLabel* etykieta : {napis, cien}) {
        EXPECT_TRUE(etykieta->font().bold());
        EXPECT_EQ(etykieta->font().pointSize(), 14);
        EXPECT_EQ(etykieta->alignment(), Qt::AlignCenter);
    }
    // The working label is not red: nothing is wrong while a job runs.
    EXPECT_EQ(napis->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // The shadow takes the window's own text colour.
    EXPECT_EQ(cien->palette().color(QPalette::WindowText), okno->palette().color(QPalette::WindowText));
    // The label stands in front of its shadow.
    const QObjectList kolejnosc = napis->parent()->children();
    // Among siblings, a later child is painted on top, so the label must come after its shadow in
    // the parent's child list.
    EXPECT_GT(kolejnosc.indexOf(napis), kolejnosc.indexOf(cien));

    auto* zakladki = Kontrolka<QTabWidget>(*okno, "PCZakladki");
    ASSERT_EQ(zakladki->count(), 3);
    EXPECT_EQ(zakladki->widget(0)->objectName(), QStringLiteral("TSArchiwum"));
    EXPECT_EQ(zakladki->widget(1)->objectName(), QStringLiteral("TSPrzywracanie"));
    EXPECT_EQ(zakladki->widget(2)->objectName(), QStringLiteral("TSLogi"));
    EXPECT_EQ(zakladki->tabText(0), QStringLiteral("Archiwizacja"));
    EXPECT_EQ(zakladki->tabText(1), QStringLiteral("Przywracanie"));
    EXPECT_EQ(zakladki->tabText(2), QStringLiteral("Logi"));

    // Each of the three path fields has a browse action, named after the field with the suffix
    // "Przycisk".
    for (const char* nazwa : {"EArchiwumPrzycisk", "FEKopiaPrzycisk", "FEBazaPrzycisk"})
        EXPECT_NE(Akcja(*okno, nazwa), nullptr);
}

TEST_F(OknoGlowne, ZakladkaPrzywracaniaObjasniaJedenascieLiniamiGranatowymi)
{
    auto okno = srodowisko.utworzOkno(false);
    // A y of -1 checks only the order. Fixed values pin the first and last line of each paragraph.
    const std::tuple<const char*, const char*, int> linie[] = {
        {"Label12", "Plik kopii to zarchiwizowana baza danych, której lokalizacją jest katalog", 58},
        {"Label13", "archiwum podany w zakładce Archiwizacja. Dla lepszej organizacji", -1},
        {"Label14", "w katagu archiwum program automatycznie tworzy katalog z datą", -1},
        {"Label15", "i godziną archiwizacji. Podczas przywracania kopii danych, należy", -1},
        {"Label16", "wskazać właściwy plik kopii danych.", 102},
        {"Label17", "Plik bazy to przywrócona po archiwizacji baza danych.", 165},
        {"Label18", "Domyślnie program wskazujena miejsce i nazwę przywróconej bazy.", -1},
        {"Label19", "Po przywróceniu bazy danych należy skopiować plik bazy na serwer.", -1},
        {"Label20", "Ze względu na bezpieczeństwo programu nie zaleca się podawać", -1},
        {"Label21", "bezpośrednio lokalizacji bazy na serwerze ze względu na możliwe", -1},
        {"Label22", "wystąpienie błędu przywracania bazy danych.", 221},
    };
    // Starting at 0 requires even the first line to sit below the top edge.
    int poprzednia = 0;
    for (const auto& [nazwa, tekst, y] : linie) {
        auto* etykieta = Kontrolka<QLabel>(*okno, nazwa);
        ASSERT_NE(etykieta, nullptr);
        EXPECT_EQ(etykieta->text(), QString::fromUtf8(tekst));
        EXPECT_EQ(etykieta->palette().color(QPalette::WindowText), QColor(0, 0, 128)) << nazwa;
        // The y positions must strictly increase, so no two lines overlap or swap places.
        EXPECT_GT(etykieta->y(), poprzednia) << nazwa;
        if (y >= 0) {
            EXPECT_EQ(etykieta->y(), y) << nazwa;
        }
        poprzednia = etykieta->y();
    }
    // Lines 1 to 5 stand between the backup file and "Plik bazy:", lines 6 to 11 below the database file.
    EXPECT_LT(Kontrolka<QLabel>(*okno, "Label16")->y(), Kontrolka<QLabel>(*okno, "Label10")->y());
    // The second paragraph starts below the database path field.
    EXPECT_GT(Kontrolka<QLabel>(*okno, "Label17")->y(), Kontrolka<QLineEdit>(*okno, "FEBaza")->y());
}

TEST_F(OknoGlowne, KolejnoscKlawiaturyIdzieGrupamiIPrzyciskami)
{
    auto okno = srodowisko.utworzOkno(false);
    const QStringList oczekiwana = {"LBListaProgramow",
                                    "BDodajDoListy",
                                    "BUsunZListy",
                                    "cxButton3",
                                    "eAktualneHasloAdmina",
                                    "EArchiwum",
                                    "CHCzyUsuwacKopie",
                                    "SEJakStareUsuwac",
                                    "ChBaza",
                                    "ChRaport",
                                    "ChPliki",
                                    "ChCzyMinimalizuj",
                                    "ChAutoStart",
                                    "ChPokazujWiadomosci",
                                    "CHPn",
                                    "CHWt",
                                    "CHSr",
                                    "CHCz",
                                    "CHPt",
                                    "CHSo",
                                    "CHNi",
                                    "CHKopia1",
                                    "DTPKopia1",
                                    "CHKopia2",
                                    "DTPKopia2",
                                    "CHKopia3",
                                    "DTPKopia3",
                                    "CHKopia4",
                                    "DTPKopia4",
                                    "BArchiwizuj",
                                    "BAutomatArch",
                                    "BDomyslne",
                                    "BZapiszDoPliku"};
    // The focus chain, read from the list box on, with only the named controls of the tab kept.
    QStringList kolejnosc;
    QWidget* w = Kontrolka<QWidget>(*okno, "LBListaProgramow");
    // Follows `nextInFocusChain`, which loops around. The 500-step cap stops the walk if it never
    // finds all the names, and the walk ends as soon as as many names as expected have been
    // collected.
    for (int krok = 0; w && krok < 500 && kolejnosc.size() < oczekiwana.size(); ++krok) {
        // Each name is kept only at its first visit, so a chain that wraps around cannot add a
        // name twice.
        if (oczekiwana.contains(w->objectName()) && !kolejnosc.contains(w->objectName()))
            kolejnosc << w->objectName();
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(kolejnosc, oczekiwana);
}

// ---- Start-up

TEST_F(OknoGlowne, PierwszyStartZapisujeDomyslneIJePokazuje)
{
    // A first start means there is no settings file beforehand. Creating the window writes one.
    ASSERT_FALSE(QFile::exists(srodowisko.plikUstawien()));
    auto okno = srodowisko.utworzOkno();
    ASSERT_TRUE(QFile::exists(srodowisko.plikUstawien()));
    const PlikUstawien plik(srodowisko.plikUstawien());
    // The first save stores automatic archiving as stopped ("N").
    EXPECT_EQ(plik.czytajAutomat(), QStringLiteral("N"));
    // No message is shown on a successful first start.
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());

    const Ustawienia domyslne;
    // The controls must read back exactly the default `Ustawienia`, for example 07:30 in slot 1
    // and 15:00 in slot 4.
    EXPECT_EQ(okno->ustawieniaZKontrolek(), domyslne);
    EXPECT_EQ(Kontrolka<QTimeEdit>(*okno, "DTPKopia1")->time(), QTime(7, 30));
    EXPECT_EQ(Kontrolka<QTimeEdit>(*okno, "DTPKopia4")->time(), QTime(15, 0));
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "ChAutoStart")->isChecked());
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "ChCzyMinimalizuj")->isChecked());
    EXPECT_EQ(Kontrolka<QLineEdit>(*okno, "EArchiwum")->text(), DomyslneArchiwum());
    EXPECT_EQ(Kontrolka<QLineEdit>(*okno, "FEKopia")->text(), SciezkiZArchiwum(DomyslneArchiwum()).FEKopia);
    EXPECT_EQ(Kontrolka<QLineEdit>(*okno, "FEBaza")->text(), SciezkiZArchiwum(DomyslneArchiwum()).FEBaza);
    EXPECT_EQ(Kontrolka<QListWidget>(*okno, "LBListaProgramow")->count(), 0);

    EXPECT_FALSE(okno->trybAutomatyczny());
    EXPECT_EQ(Akcja(*okno, "aAutomatArch")->text(), NAPIS_URUCHOM_AUTOMAT);
    EXPECT_TRUE(Akcja(*okno, "aDomyslne")->isEnabled());
    EXPECT_EQ(Kontrolka<QTabWidget>(*okno, "PCZakladki")->currentIndex(), 0);
    EXPECT_FALSE(Kontrolka<QLabel>(*okno, "LKomunikat1")->isVisibleTo(okno.get()));
    EXPECT_FALSE(Kontrolka<QLabel>(*okno, "LKomunikat2")->isVisibleTo(okno.get()));
    EXPECT_FALSE(Wnetrze(*okno).CzyZamykasz());
}

// The first save fails (the tool's folder cannot be written: here a read-only mount of it): the error is
// reported and the tool comes up as every first start does, automatic archiving stopped and usable.
TEST_F(OknoGlowne, NieudanyPierwszyZapisStartujeZZatrzymanaAutomatyczna)
{
    ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to make the tool's folder read-only (Wine does not enforce Windows "
                     "access rights)");
    const QString folder = srodowisko.katalogNarzedzia();
    const WynikMontowania montowanie = ZamontujTylkoDoOdczytu(folder);
    // When the mount is refused, the test is skipped instead of failing.
    if (montowanie == WynikMontowania::Odmowa)
        GTEST_SKIP() << "mounting is refused here: the test needs root's rights";
    const bool tylkoDoOdczytu = montowanie == WynikMontowania::Zamontowany;
    // The window is created only while the folder is read-only. The folder is unmounted before the
    // `ASSERT`s, because a failing `ASSERT` returns at once and would otherwise leave the mount in
    // place.
    auto okno = tylkoDoOdczytu ? srodowisko.utworzOkno() : nullptr;
    if (tylkoDoOdczytu)
        Odmontuj(folder);
    ASSERT_TRUE(tylkoDoOdczytu) << "the folder could not be made read-only";
    // The missing file confirms that the save really failed.
    ASSERT_FALSE(QFile::exists(srodowisko.plikUstawien()));
    EXPECT_FALSE(srodowisko.komunikaty.pokazane.isEmpty()) << "the failed save was not reported";
    EXPECT_FALSE(okno->trybAutomatyczny());
    EXPECT_EQ(Akcja(*okno, "aAutomatArch")->text(), NAPIS_URUCHOM_AUTOMAT);
    EXPECT_TRUE(Akcja(*okno, "aDomyslne")->isEnabled());
    // No control of the locked set is left disabled after the failed save.
    for (const char* nazwa : ZESTAW_BLOKADY)
        EXPECT_TRUE(Kontrolka<QWidget>(*okno, nazwa)->isEnabled()) << nazwa;
}

TEST_F(OknoGlowne, StartWczytujeUstawieniaIListeProgramow)
{
    const QString program = UtworzKonfigProgramu(srodowisko.narzedzia.filePath("Klon"), "KLON");
    // The settings are written before the window exists, so start-up reads them. Keys not given
    // here keep their defaults.
    srodowisko.zapiszUstawienia("[Harmonogram]\nPn=N\nSo=T\nCBKopia1=T\nCBKopia2=N\nEKopia2=11:15:30\n"
                                "[Opcje]\nPliki=N\nAutoStart=T\n"
                                "[Lokalizacja]\nArchiwum=/kopie\nCzy_Usuwac=N\nIle_Dni_Usuwac=30\n"
                                "[Parametry]\nAutomat=N\n[LISTA]\nPROGRAM0=" +
                                program.toUtf8() + "\n");
    auto okno = srodowisko.utworzOkno();
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "CHPn")->isChecked());
    EXPECT_TRUE(Kontrolka<QCheckBox>(*okno, "CHSo")->isChecked());
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "CHKopia2")->isChecked());
    EXPECT_EQ(Kontrolka<QTimeEdit>(*okno, "DTPKopia2")->time(), QTime(11, 15, 30));
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "ChPliki")->isChecked());
    EXPECT_TRUE(Kontrolka<QCheckBox>(*okno, "ChAutoStart")->isChecked());
    EXPECT_EQ(Kontrolka<QLineEdit>(*okno, "EArchiwum")->text(), QStringLiteral("/kopie"));
    EXPECT_EQ(Kontrolka<QSpinBox>(*okno, "SEJakStareUsuwac")->value(), 30);
    // The enabling rule has run: slot 2 and the day count follow their check boxes.
    EXPECT_FALSE(Kontrolka<QTimeEdit>(*okno, "DTPKopia2")->isEnabled());
    EXPECT_TRUE(Kontrolka<QTimeEdit>(*okno, "DTPKopia1")->isEnabled());
    EXPECT_FALSE(Kontrolka<QSpinBox>(*okno, "SEJakStareUsuwac")->isEnabled());
    auto* lista = Kontrolka<QListWidget>(*okno, "LBListaProgramow");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("Klon"));
    // The list holds the program's configuration path, while the list box shows only its name,
    // "Klon".
    EXPECT_EQ(okno->lista().KONFIG(), QStringList{program});
}

// The start-up state of automatic archiving from "Automat": on unless the value is exactly "N".
struct StanStartowy
{
    // The test name shown for this case.
    const char* nazwa;
    const char* wpis; // the [Parametry] section; nullptr: none
    // The expected state: automatic archiving running after start-up.
    bool automat;
};

// Prints only the case name in GoogleTest messages.
void PrintTo(const StanStartowy& stan, std::ostream* os)
{
    *os << stan.nazwa;
}

class StartAutomatu : public ::testing::TestWithParam<StanStartowy>
{
protected:
    SrodowiskoGlownego srodowisko;
};

// Actions that are disabled while automatic archiving runs and enabled otherwise.
const char* const AKCJE_BLOKADY[] = {"aDomyslne", "aDodajDoListy", "aUsunZListy", "EArchiwumPrzycisk"};
// Actions that stay enabled in both states.
const char* const AKCJE_POZA_BLOKADA[] = {"aArchiwizuj", "aPrzegladaj", "aPrzywrocBaze", "aZamknij",
                                          "aPomoc",      "aOProgramie", "aAutomatArch",  "aOtworz"};

TEST_P(StartAutomatu, UstawiaNapisIZestawKontrolek)
{
    // Slot 3 is unticked and the deletion of old copies is on, so the enabling rule has a visible
    // effect on DTPKopia3.
    QByteArray ustawienia =
        "[Harmonogram]\nCBKopia1=T\nCBKopia2=T\nCBKopia3=N\nCBKopia4=T\n[Lokalizacja]\nCzy_Usuwac=T\n";
    // A `nullptr` entry leaves out the [Parametry] section entirely.
    if (GetParam().wpis)
        ustawienia += GetParam().wpis;
    srodowisko.zapiszUstawienia(ustawienia);
    auto okno = srodowisko.utworzOkno();
    const bool automat = GetParam().automat;
    EXPECT_EQ(okno->trybAutomatyczny(), automat);
    EXPECT_EQ(Akcja(*okno, "aAutomatArch")->text(),
              automat ? NAPIS_ZATRZYMAJ_AUTOMAT : NAPIS_URUCHOM_AUTOMAT);
    // The button copies its action's text, so it changes together with the start and stop
    // captions.
    EXPECT_EQ(Kontrolka<QToolButton>(*okno, "BAutomatArch")->text(), Akcja(*okno, "aAutomatArch")->text());
    for (const char* nazwa : ZESTAW_BLOKADY) {
        // Switched off: the set is enabled and the enabling rule has run again (slot 3 is unticked).
        const bool oczekiwane = !automat && std::string(nazwa) != "DTPKopia3";
        EXPECT_EQ(Kontrolka<QWidget>(*okno, nazwa)->isEnabled(), oczekiwane) << nazwa;
    }
    for (const char* nazwa : AKCJE_BLOKADY)
        EXPECT_EQ(Akcja(*okno, nazwa)->isEnabled(), !automat) << nazwa;
    // Controls outside the locked set stay enabled whatever the state.
    for (const char* nazwa : POZA_BLOKADA)
        EXPECT_TRUE(Kontrolka<QWidget>(*okno, nazwa)->isEnabled()) << nazwa;
    for (const char* nazwa : AKCJE_POZA_BLOKADA)
        EXPECT_TRUE(Akcja(*okno, nazwa)->isEnabled()) << nazwa;
    // The start-up path leaves "Zapisz ustawienia" enabled in either state.
    EXPECT_TRUE(Akcja(*okno, "aZapiszDoPliku")->isEnabled());
}

// Only the exact value "N" starts with archiving stopped. A lower-case "n", an empty value and a
// missing key all start it running.
INSTANTIATE_TEST_SUITE_P(Okno, StartAutomatu,
                         ::testing::Values(StanStartowy{"N", "[Parametry]\nAutomat=N\n", false},
                                           StanStartowy{"T", "[Parametry]\nAutomat=T\n", true},
                                           StanStartowy{"MaleN", "[Parametry]\nAutomat=n\n", true},
                                           StanStartowy{"Pusty", "[Parametry]\nAutomat=\n", true},
                                           StanStartowy{"BrakKlucza", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

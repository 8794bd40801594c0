// The commands of the main window bound to the core: the program list, "Archiwizuj teraz", the
// settings commands, the browse buttons, the restore tab, "Szczegóły", "O programie" and help.
#include "support/GlowneTestowe.h"

#include "doubles/UruchamiaczTestowy.h"
#include "programs/ListaProgramow.h"
#include "restore/Przywracanie.h"
#include "settings/PlikUstawien.h"
#include "ui/OknoPomocy.h"
#include "ui/Pomoc.h"
#include "ui/USzczegoly.h"
#include "ui/Uabout.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Fixture whose window is built and set up by srodowisko.utworzOkno(); these tests read dialogs,
// messages and settings from the environment's doubles.
class KomendyGlownego : public ::testing::Test
{
protected:
    void SetUp() override { okno = srodowisko.utworzOkno(); }

    // Creates a config file of the given kind in a folder under the tool folder and returns the
    // file's path.
    QString program(const QString& folder, const QString& nazwa)
    {
        return UtworzKonfigProgramu(srodowisko.narzedzia.filePath(folder), nazwa);
    }
    // Queues the path as the next file-dialog answer, then runs the add command, which consumes
    // it. A queued std::nullopt plays the part of Cancel.
    void dodaj(const QString& plik)
    {
        srodowisko.dialogi.odpowiedzi.push_back(plik);
        Akcja(*okno, "aDodajDoListy")->trigger();
    }
    // Reads the visible names of LBListaProgramow in order, to compare with the parallel KONFIG
    // list of paths.
    QStringList pozycjeListy() const
    {
        QStringList wynik;
        auto* lista = Kontrolka<QListWidget>(*okno, "LBListaProgramow");
        for (int i = 0; i < lista->count(); ++i)
            wynik << lista->item(i)->text();
        return wynik;
    }
    // Sets the current row, which is the index that aUsunZListy removes.
    void wybierz(int indeks) { Kontrolka<QListWidget>(*okno, "LBListaProgramow")->setCurrentRow(indeks); }

    SrodowiskoGlownego srodowisko;
    std::unique_ptr<TFGlowne> okno;
};

// ---- The list of served programs

TEST_F(KomendyGlownego, DodawaniePokazujeNazweRodzajuINieZapisujeUstawien)
{
    // Adding a program must not save: the settings bytes are compared again at the end.
    const QByteArray przed = srodowisko.czytajUstawienia();
    const QString lipa = program("Lipa", "LIPA");
    dodaj(lipa);
    ASSERT_EQ(srodowisko.dialogi.zapytania.size(), 1);
    EXPECT_FALSE(srodowisko.dialogi.zapytania[0].folder);
    EXPECT_EQ(srodowisko.dialogi.zapytania[0].tytulLubFiltr, QStringLiteral("Pliki konfig.ini (konfig.ini)"));
    EXPECT_TRUE(srodowisko.dialogi.zapytania[0].musiIstniec);
    EXPECT_EQ(pozycjeListy(), QStringList{"Lipa"});
    EXPECT_EQ(okno->lista().KONFIG(), QStringList{lipa});
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);

    // The next file dialog starts where the last one ended.
    dodaj(program("Klon", "KL"));
    ASSERT_EQ(srodowisko.dialogi.zapytania.size(), 2);
    // The second dialog starts in the folder of the file that was chosen first.
    EXPECT_EQ(srodowisko.dialogi.zapytania[1].katalog, QFileInfo(lipa).absolutePath());
    EXPECT_EQ(pozycjeListy(), QStringList({"Lipa", "Klon"}));
}

// A file of kind X is refused with an error and not listed. A cancelled dialog then adds nothing
// and shows no second message.
TEST_F(KomendyGlownego, ZlyPlikJestOdrzucanyAAnulowanieNicNieZmienia)
{
    dodaj(program("Obcy", "X"));
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Wybrany plik nie jest poprawnym plikiem konfiguracyjnym."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    EXPECT_TRUE(pozycjeListy().isEmpty());

    srodowisko.dialogi.odpowiedzi.push_back(std::nullopt);
    Akcja(*okno, "aDodajDoListy")->trigger();
    EXPECT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(okno->lista().pusta());
}

TEST_F(KomendyGlownego, UsuwanieWskazanejPozycjiTrzymaListyRownolegle)
{
    const QString lipa = program("Lipa", "LI");
    const QString klon = program("Klon", "KL");
    // A second program of the same kind: one file is listed once.
    const QString lipa2 = program("Lipa 2", "LI");
    dodaj(lipa);
    dodaj(klon);
    dodaj(lipa2);
    // Two entries share the name "Lipa", so the removal below can only be correct if it goes by
    // index rather than by text.
    ASSERT_EQ(pozycjeListy(), QStringList({"Lipa", "Klon", "Lipa"}));

    // Nothing selected.
    Kontrolka<QListWidget>(*okno, "LBListaProgramow")->clearSelection();
    Akcja(*okno, "aUsunZListy")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst, QStringLiteral("Nie wskazano pozycji do usunięcia."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);

    // No keeps the entry.
    wybierz(1);
    // odpowiedzi holds the answers to the next questions; false answers No.
    srodowisko.komunikaty.odpowiedzi = {false};
    Akcja(*okno, "aUsunZListy")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 2);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[1].tekst,
              QStringLiteral("Czy na pewno usunąć wskazaną pozycję?"));
    EXPECT_TRUE(srodowisko.komunikaty.pokazane[1].pytanie);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[1].tytul, QStringLiteral("Zapasnik"));
    EXPECT_EQ(okno->lista().liczba(), 3);

    // Yes removes exactly the selected index from both.
    srodowisko.komunikaty.odpowiedzi = {true};
    Akcja(*okno, "aUsunZListy")->trigger();
    // Removing index 1 (Klon) leaves both Lipa entries, and KONFIG keeps lipa and lipa2 in the
    // same order, so both lists lost the same index.
    EXPECT_EQ(pozycjeListy(), QStringList({"Lipa", "Lipa"}));
    EXPECT_EQ(okno->lista().KONFIG(), QStringList({lipa, lipa2}));
    // Removing index 0 now leaves lipa2, which shows that the first Lipa was removed, not
    // whichever entry matched by name.
    wybierz(0);
    srodowisko.komunikaty.odpowiedzi = {true};
    Akcja(*okno, "aUsunZListy")->trigger();
    EXPECT_EQ(pozycjeListy(), QStringList{"Lipa"});
    EXPECT_EQ(okno->lista().KONFIG(), QStringList{lipa2});
}

// ---- "Archiwizuj teraz"

TEST_F(KomendyGlownego, ArchiwizacjaPustejListyOdmawiaBezZapisu)
{
    // CHSo is changed in the controls only; the unchanged bytes then show that the refusal happens
    // without saving the controls.
    const QByteArray przed = srodowisko.czytajUstawienia();
    Kontrolka<QCheckBox>(*okno, "CHSo")->setChecked(true);
    WykonajZadanie(*okno, "aArchiwizuj");
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Lista programów do archiwizacji jest pusta."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Informacja);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);
    // The command is enabled again after the refusal.
    EXPECT_TRUE(Akcja(*okno, "aArchiwizuj")->isEnabled());
}

// A job with a recorded gbak: the controls are taken when it is asked for, the labels show the
// program, the command is disabled meanwhile, the log reaches MLog, the settings are saved first.
class ArchiwizacjaZDublerem : public ::testing::Test
{
protected:
    // Builds the window with the recording launcher and loads the settings through FormCreate, as
    // in the automatic-mode tests.
    void SetUp() override
    {
        okno = std::make_unique<TFGlowne>(srodowisko.zaleznosci({.uruchamiacz = &uruchamiacz}));
        okno->FormCreate();
    }

    SrodowiskoGlownego srodowisko;
    UruchamiaczTestowy uruchamiacz;
    std::unique_ptr<TFGlowne> okno;
    // Set by the test and called from the launcher hook while the job is in progress.
    std::function<void()> sprawdzWTrakcie;
};

TEST_F(ArchiwizacjaZDublerem, ZadaniePokazujePostepIPiszeLog)
{
    QTemporaryDir archiwum;
    // Server, path and database file of the program; the connection check later sees them as
    // serwer:/dane/lipa.fdb.
    const QString lipa =
        UtworzKonfigProgramu(srodowisko.narzedzia.filePath("Lipa"), "LIPA", "serwer", "/dane", "lipa.fdb");
    // A file under the program's raporty folder; it is expected back as raporty.zip in the copy
    // folder.
    ZapiszPlik(srodowisko.narzedzia.filePath("Lipa/raporty/r1.txt"), "raport");
    srodowisko.dialogi.odpowiedzi.push_back(lipa);
    Akcja(*okno, "aDodajDoListy")->trigger();
    // The archive folder as the user gives it, in the system's own form.
    Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText(QDir::toNativeSeparators(archiwum.path()));
    Kontrolka<QLineEdit>(*okno, "eAktualneHasloAdmina")->setText("tajne");
    // With ChPliki unticked, no pliki_programu.zip may be made.
    Kontrolka<QCheckBox>(*okno, "ChPliki")->setChecked(false);

    bool sprawdzono = false;
    // The output the launcher returns as if it came from gbak; it must appear in MLog in this
    // order.
    uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: kopia\ngbak: koniec");
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) {
        // The hook is called while the job runs. NaWatkuOkna runs the checks on the window's
        // thread, where the widgets live.
        NaWatkuOkna(*okno, [&] { sprawdzWTrakcie(); });
    };
    sprawdzWTrakcie = [&] {
        sprawdzono = true;
        auto* czerwona = Kontrolka<QLabel>(*okno, "LKomunikat1");
        auto* cien = Kontrolka<QLabel>(*okno, "LKomunikat2");
        EXPECT_TRUE(czerwona->isVisibleTo(okno.get()));
        EXPECT_TRUE(cien->isVisibleTo(okno.get()));
        EXPECT_EQ(czerwona->text(), QStringLiteral("Trwa archiwizacja programu Lipa ..."));
        EXPECT_EQ(cien->text(), czerwona->text());
        EXPECT_FALSE(Akcja(*okno, "aArchiwizuj")->isEnabled());
        EXPECT_FALSE(Kontrolka<QToolButton>(*okno, "BArchiwizuj")->isEnabled());
        // The settings were saved before the job.
        EXPECT_TRUE(srodowisko.czytajUstawienia().contains("PROGRAM0=" + lipa.toUtf8()));
    };
    WykonajZadanie(*okno, "aArchiwizuj");
    // Fails if no launch happened, because the checks would then never have run.
    ASSERT_TRUE(sprawdzono);

    // The connection check ran with the administrator and the password from the field.
    ASSERT_EQ(srodowisko.klient.proby.size(), 1);
    EXPECT_EQ(srodowisko.klient.proby[0].polaczenie, QStringLiteral("serwer:/dane/lipa.fdb"));
    EXPECT_EQ(srodowisko.klient.proby[0].uzytkownik, QStringLiteral("SYSDBA"));
    EXPECT_EQ(srodowisko.klient.proby[0].haslo, QStringLiteral("tajne"));

    ASSERT_EQ(uruchamiacz.linie().size(), 1);
    // gbak of the tool's folder, named in the system's own form.
    EXPECT_EQ(uruchamiacz.zlecenia[0].program,
              QDir::toNativeSeparators(srodowisko.katalogNarzedzia() + QStringLiteral("/gbak/") +
                                       NazwaPlikuWykonywalnego(QStringLiteral("gbak"))));
    EXPECT_TRUE(uruchamiacz.zlecenia[0].argumenty.contains(QStringLiteral("serwer:/dane/lipa.fdb")));
    // The password reaches gbak through ISC_PASSWORD in the child's environment, not on its
    // command line.
    EXPECT_TRUE(uruchamiacz.zlecenia[0].srodowisko.contains(
        qMakePair(QStringLiteral("ISC_PASSWORD"), QStringLiteral("tajne"))));

    const QString kopia = archiwum.filePath(QStringLiteral("2024.03.05_07.00.00/LI"));
    // The copy folder is named from the fake clock's time, and KatalogKopii keeps it in native
    // separators.
    EXPECT_EQ(Wnetrze(*okno).stanZadan().KatalogKopii, QDir::toNativeSeparators(kopia));
    EXPECT_TRUE(QFile::exists(kopia + "/log_archiwum.txt"));
    EXPECT_TRUE(QFile::exists(kopia + "/raporty.zip"));
    EXPECT_FALSE(QFile::exists(kopia + "/pliki_programu.zip"));

    const QString log = Kontrolka<QPlainTextEdit>(*okno, "MLog")->toPlainText();
    // The log is framed by start and end lines, and gbak's output comes right before the
    // archive-file step.
    EXPECT_TRUE(log.startsWith(QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******\n"
                                              "Data rozpoczęcia: 05.03.2024\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("gbak: kopia\ngbak: koniec\nTworzę plik archiwalny: ")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("******* Zakończono zadanie archiwizacji danych *******")));

    // Once the job is over, both labels are hidden and the command is enabled again.
    EXPECT_FALSE(Kontrolka<QLabel>(*okno, "LKomunikat1")->isVisibleTo(okno.get()));
    EXPECT_FALSE(Kontrolka<QLabel>(*okno, "LKomunikat2")->isVisibleTo(okno.get()));
    EXPECT_TRUE(Akcja(*okno, "aArchiwizuj")->isEnabled());
}

TEST_F(ArchiwizacjaZDublerem, NieutworzonyKatalogKopiiZgloszonyIZwalniaKomende)
{
    const QString lipa = UtworzKonfigProgramu(srodowisko.narzedzia.filePath("Lipa"), "LI");
    srodowisko.dialogi.odpowiedzi.push_back(lipa);
    Akcja(*okno, "aDodajDoListy")->trigger();
    // The archive folder is a file: the copy folder cannot be made, which the log says, and nothing can
    // be written there, which an error box says.
    const QString plik = srodowisko.narzedzia.filePath("plik");
    ZapiszPlik(plik, "x");
    Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText(plik);
    WykonajZadanie(*okno, "aArchiwizuj");
    EXPECT_TRUE(Kontrolka<QPlainTextEdit>(*okno, "MLog")
                    ->toPlainText()
                    .contains(QStringLiteral("Nie można utworzyć katalogu kopii ")));
    ASSERT_FALSE(srodowisko.komunikaty.pokazane.isEmpty());
    const PokazanyKomunikat& blad = srodowisko.komunikaty.pokazane.back();
    EXPECT_EQ(blad.ikona, IkonaKomunikatu::Blad);
    EXPECT_EQ(blad.tytul, QStringLiteral("Zapasnik"));
    // The streamed text prints the message if the path is not in it.
    EXPECT_TRUE(blad.tekst.contains(QDir::toNativeSeparators(plik))) << blad.tekst.toStdString();
    EXPECT_TRUE(Akcja(*okno, "aArchiwizuj")->isEnabled());
    EXPECT_FALSE(Kontrolka<QLabel>(*okno, "LKomunikat1")->isVisibleTo(okno.get()));
}

// ---- Settings commands

TEST_F(KomendyGlownego, UstawieniaDomyslneNaNieNicNieZmieniajaNaTakPrzywracajaIZapisuja)
{
    // Controls moved away from their defaults, plus a typed password and autostart, before the
    // snapshot of the file.
    const QString lipa = program("Lipa", "LI");
    dodaj(lipa);
    Kontrolka<QCheckBox>(*okno, "CHPn")->setChecked(false);
    Kontrolka<QTimeEdit>(*okno, "DTPKopia2")->setTime(QTime(12, 0));
    Kontrolka<QSpinBox>(*okno, "SEJakStareUsuwac")->setValue(40);
    Kontrolka<QCheckBox>(*okno, "ChAutoStart")->setChecked(true);
    Kontrolka<QLineEdit>(*okno, "eAktualneHasloAdmina")->setText("haslo");
    const QByteArray przed = srodowisko.czytajUstawienia();

    // Answering No leaves the controls as they are and saves nothing.
    srodowisko.komunikaty.odpowiedzi = {false};
    Akcja(*okno, "aDomyslne")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Czy na pewno chcesz ustawić domyślne wartości archiwizacji?"));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tytul, QStringLiteral("Domyślne"));
    EXPECT_TRUE(srodowisko.komunikaty.pokazane[0].pytanie);
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "CHPn")->isChecked());
    EXPECT_EQ(srodowisko.czytajUstawienia(), przed);

    srodowisko.komunikaty.odpowiedzi = {true};
    Akcja(*okno, "aDomyslne")->trigger();
    // A default-constructed Ustawienia holds the default values; of the changed controls, only the
    // typed password (SYSDBA) is expected to survive.
    Ustawienia oczekiwane;
    oczekiwane.SYSDBA = QStringLiteral("haslo");
    EXPECT_EQ(okno->ustawieniaZKontrolek(), oczekiwane);
    // Restoring defaults leaves the program list alone.
    EXPECT_EQ(okno->lista().KONFIG(), QStringList{lipa});
    // Saved at once: a fresh load gives the defaults, the password and the list.
    Ustawienia wczytane;
    ListaProgramow lista;
    SciezkiPrzywracania sciezki;
    // Reading the file into fresh objects shows that the defaults were written at once.
    PlikUstawien(srodowisko.plikUstawien()).OdczytajINI(wczytane, lista, sciezki, false);
    EXPECT_EQ(wczytane, oczekiwane);
    EXPECT_EQ(lista.KONFIG(), QStringList{lipa});
}

// Saving writes the controls, and the autostart entry follows ChAutoStart: it exists and names the
// program path when ticked, and is removed when unticked.
TEST_F(KomendyGlownego, ZapiszUstawieniaZapisujeKontrolkiIUzgadniaAutostart)
{
    Kontrolka<QCheckBox>(*okno, "CHSo")->setChecked(true);
    Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText("/kopie zapasowe");
    Kontrolka<QCheckBox>(*okno, "ChAutoStart")->setChecked(true);
    Akcja(*okno, "aZapiszDoPliku")->trigger();
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());
    Ustawienia wczytane;
    ListaProgramow lista;
    SciezkiPrzywracania sciezki;
    PlikUstawien(srodowisko.plikUstawien()).OdczytajINI(wczytane, lista, sciezki, false);
    EXPECT_EQ(wczytane, okno->ustawieniaZKontrolek());
    EXPECT_TRUE(wczytane.So);
    ASSERT_TRUE(srodowisko.autostart.wpisIstnieje());
    EXPECT_TRUE(srodowisko.autostart.wpis().contains(srodowisko.sciezkaProgramu()));

    Kontrolka<QCheckBox>(*okno, "ChAutoStart")->setChecked(false);
    Akcja(*okno, "aZapiszDoPliku")->trigger();
    EXPECT_FALSE(srodowisko.autostart.wpisIstnieje());
}

TEST_F(KomendyGlownego, NiezapisywalnyPlikUstawienIdzieDoOgolnegoRaportuBledow)
{
    QFile::remove(srodowisko.plikUstawien());
    // A folder with the settings file's name makes the write fail; the error box carries the
    // general "Unable to write" text naming the path.
    ASSERT_TRUE(QDir().mkdir(srodowisko.plikUstawien())); // a folder where the file should be
    Akcja(*okno, "aZapiszDoPliku")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Unable to write to %1").arg(srodowisko.plikUstawien()));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Blad);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tytul, QStringLiteral("Zapasnik"));
}

// ---- Check boxes, browse buttons

TEST_F(KomendyGlownego, KliknieciePolaKopiiWlaczaIWylaczaJegoGodzine)
{
    // Slot 2 starts out ticked, so the first click unticks it and disables its time only. The
    // retention box does the same to the age spin box.
    QTest::mouseClick(Kontrolka<QCheckBox>(*okno, "CHKopia2"), Qt::LeftButton);
    EXPECT_FALSE(Kontrolka<QCheckBox>(*okno, "CHKopia2")->isChecked());
    EXPECT_FALSE(Kontrolka<QTimeEdit>(*okno, "DTPKopia2")->isEnabled());
    EXPECT_TRUE(Kontrolka<QTimeEdit>(*okno, "DTPKopia1")->isEnabled());
    QTest::mouseClick(Kontrolka<QCheckBox>(*okno, "CHKopia2"), Qt::LeftButton);
    EXPECT_TRUE(Kontrolka<QTimeEdit>(*okno, "DTPKopia2")->isEnabled());

    QTest::mouseClick(Kontrolka<QCheckBox>(*okno, "CHCzyUsuwacKopie"), Qt::LeftButton);
    EXPECT_FALSE(Kontrolka<QSpinBox>(*okno, "SEJakStareUsuwac")->isEnabled());
    QTest::mouseClick(Kontrolka<QCheckBox>(*okno, "CHCzyUsuwacKopie"), Qt::LeftButton);
    EXPECT_TRUE(Kontrolka<QSpinBox>(*okno, "SEJakStareUsuwac")->isEnabled());
}

// The folder dialog starts in the field's folder when that folder exists. Otherwise it starts at
// the root the first time, and later where the last choice ended.
TEST_F(KomendyGlownego, WyborFolderuArchiwumZaczynaWPoluAlboTamGdzieStal)
{
    QTemporaryDir pierwszy, drugi;
    auto* pole = Kontrolka<QLineEdit>(*okno, "EArchiwum");
    QAction* przycisk = Akcja(*okno, "EArchiwumPrzycisk");

    // A path that does not exist: the first time the dialog starts at the root.
    pole->setText(srodowisko.narzedzia.filePath("nie ma"));
    srodowisko.dialogi.odpowiedzi.push_back(pierwszy.path());
    przycisk->trigger();
    ASSERT_EQ(srodowisko.dialogi.zapytania.size(), 1);
    EXPECT_TRUE(srodowisko.dialogi.zapytania[0].folder);
    EXPECT_EQ(srodowisko.dialogi.zapytania[0].tytulLubFiltr, QStringLiteral("Wybierz folder"));
    EXPECT_EQ(srodowisko.dialogi.zapytania[0].katalog, QDir::rootPath());
    // The chosen path is shown with native separators.
    EXPECT_EQ(pole->text(), QDir::toNativeSeparators(pierwszy.path()));

    // An existing folder in the field: the dialog starts there. Cancel changes nothing.
    pole->setText(drugi.path());
    // No answer is queued for this dialog, and the field keeps its text.
    przycisk->trigger();
    EXPECT_EQ(srodowisko.dialogi.zapytania[1].katalog, drugi.path());
    EXPECT_EQ(pole->text(), drugi.path());

    // A path that does not exist again: where the dialog stood after its last choice.
    pole->setText(srodowisko.narzedzia.filePath("nadal nie ma"));
    przycisk->trigger();
    // The remembered place is still the folder chosen first; the cancelled dialog did not move it.
    EXPECT_EQ(srodowisko.dialogi.zapytania[2].katalog, pierwszy.path());
    EXPECT_EQ(pole->text(), srodowisko.narzedzia.filePath("nadal nie ma"));
    // Neither the folder is made nor the settings saved.
    EXPECT_FALSE(srodowisko.czytajUstawienia().contains(pierwszy.path().toUtf8()));
}

// Each restore button has its own filter: *.GDK for the copy and *.GDB for the database. The copy
// dialog does not require the file to exist, and choosing one file leaves the other field alone.
TEST_F(KomendyGlownego, PrzyciskiPrzywracaniaWybierajaPlikiZWlasnymFiltrem)
{
    QTemporaryDir archiwum;
    Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText(archiwum.path());
    auto* baza = Kontrolka<QLineEdit>(*okno, "FEBaza");
    const QString bazaPrzed = baza->text();
    const QString kopia = archiwum.filePath("2024.03.05_07.30.00/LI/lipa.GDK");
    srodowisko.dialogi.odpowiedzi.push_back(kopia);
    Akcja(*okno, "FEKopiaPrzycisk")->trigger();
    ASSERT_EQ(srodowisko.dialogi.zapytania.size(), 1);
    EXPECT_EQ(srodowisko.dialogi.zapytania[0].tytulLubFiltr, QStringLiteral("pliki *.GDK (*.GDK)"));
    EXPECT_EQ(srodowisko.dialogi.zapytania[0].katalog, archiwum.path());
    EXPECT_FALSE(srodowisko.dialogi.zapytania[0].musiIstniec);
    // The field shows the chosen file in the system's own form.
    EXPECT_EQ(Kontrolka<QLineEdit>(*okno, "FEKopia")->text(), QDir::toNativeSeparators(kopia));
    EXPECT_EQ(baza->text(), bazaPrzed);

    // With no archive folder the dialog starts where it last stood; Cancel leaves the field.
    Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText(QString());
    Akcja(*okno, "FEBazaPrzycisk")->trigger();
    EXPECT_EQ(srodowisko.dialogi.zapytania[1].tytulLubFiltr, QStringLiteral("pliki *.GDB (*.GDB)"));
    // With no archive folder set, the dialog starts in the folder of the copy file chosen last.
    EXPECT_EQ(srodowisko.dialogi.zapytania[1].katalog, QFileInfo(kopia).absolutePath());
    EXPECT_EQ(baza->text(), bazaPrzed);
}

// ---- The restore tab

TEST_F(KomendyGlownego, PrzywracanieBezPlikuKopiiTylkoOdmawia)
{
    // A copy path that does not exist: the command refuses with a plain message, stays on the
    // first tab and keeps the earlier log.
    Kontrolka<QLineEdit>(*okno, "FEKopia")->setText(srodowisko.narzedzia.filePath("brak.GDK"));
    Kontrolka<QPlainTextEdit>(*okno, "MLog")->setPlainText("poprzedni log");
    WykonajZadanie(*okno, "aPrzywrocBaze");
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Brak pliku kopii w podanej lokalizacji."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Brak);
    EXPECT_EQ(Kontrolka<QTabWidget>(*okno, "PCZakladki")->currentIndex(), 0);
    EXPECT_EQ(Kontrolka<QPlainTextEdit>(*okno, "MLog")->toPlainText(), QStringLiteral("poprzedni log"));
}

// After an archive job of the run the restore log goes into its copy folder; before any, into the archive
// folder. log_ostatni.txt lies beside the settings, not in the folder the tool was started from.
class PrzywracanieZOkna : public ArchiwizacjaZDublerem, public ::testing::WithParamInterface<bool>
{
};

// Runs once with and once without a copy folder from an earlier job. The current folder is a fresh
// temporary one, so any file written relative to it would show up at the end.
TEST_P(PrzywracanieZOkna, PrzywracaniePiszeLogIPokazujeZakladkeLogi)
{
    const bool poZadaniu = GetParam();
    QTemporaryDir robocze;
    QTemporaryDir archiwum;
    QTemporaryDir start;
    const QString poprzedni = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    const QString kopia = robocze.filePath("kopia.GDK");
    const QString baza = robocze.filePath("nowa baza.GDB");
    ZapiszPlik(kopia, "kopia");
    Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText(archiwum.path());
    if (poZadaniu)
        Wnetrze(*okno).stanZadan().KatalogKopii = robocze.path();
    ASSERT_EQ(Wnetrze(*okno).stanZadan().KatalogKopii.isEmpty(), !poZadaniu);
    Kontrolka<QLineEdit>(*okno, "FEKopia")->setText(kopia);
    Kontrolka<QLineEdit>(*okno, "FEBaza")->setText(baza);
    uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: odtworzono");
    // A folder the database server may use; gbak creates the file it is given last.
    QFile::setPermissions(robocze.path(), QFileDevice::Permissions(0x7777));
    // After the label checks on the window's thread, the hook writes the file gbak would create:
    // the last argument, with a "localhost:" prefix of 10 characters cut off to get a local path.
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        NaWatkuOkna(*okno, [&] {
            EXPECT_EQ(Kontrolka<QLabel>(*okno, "LKomunikat1")->text(),
                      QStringLiteral("Przywracanie danych w toku ..."));
            EXPECT_TRUE(Kontrolka<QLabel>(*okno, "LKomunikat1")->isVisibleTo(okno.get()));
        });
        const QString plik = z.argumenty.last();
        ZapiszPlik(plik.startsWith(QStringLiteral("localhost:")) ? plik.mid(10) : plik, "baza");
    };
    WykonajZadanie(*okno, "aPrzywrocBaze");
    // The previous folder is restored before any ASSERT can return early and leave the process
    // inside a deleted temporary folder.
    QDir::setCurrent(poprzedni);

    ASSERT_EQ(uruchamiacz.linie().size(), 1);
    // The restore line carries gbak's create and verbose switches.
    EXPECT_TRUE(uruchamiacz.linie()[0].contains(QStringLiteral("-c -v ")));
    EXPECT_TRUE(uruchamiacz.zlecenia[0].srodowisko.contains(
        qMakePair(QStringLiteral("ISC_PASSWORD"), QStringLiteral("budzikowy"))));
    EXPECT_TRUE(srodowisko.komunikaty.pokazane.isEmpty());
    const QString log = Kontrolka<QPlainTextEdit>(*okno, "MLog")->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******")));
    EXPECT_TRUE(log.contains(QStringLiteral("Przetwarzam plik archiwalny: ") + kopia +
                             QStringLiteral("\ngbak: odtworzono\n")));
    // After the restore the window switches to tab index 2.
    EXPECT_EQ(Kontrolka<QTabWidget>(*okno, "PCZakladki")->currentIndex(), 2);
    EXPECT_FALSE(Kontrolka<QLabel>(*okno, "LKomunikat1")->isVisibleTo(okno.get()));
    EXPECT_TRUE(Akcja(*okno, "aPrzywrocBaze")->isEnabled());
    // The restore log goes into robocze when KatalogKopii was set, and into the archive folder
    // otherwise.
    EXPECT_TRUE(QFile::exists((poZadaniu ? robocze : archiwum).filePath("log_przywracania.txt")));
    EXPECT_TRUE(QFile::exists(srodowisko.narzedzia.filePath("log_ostatni.txt")));
    // Nothing was written into the folder that was current during the job.
    EXPECT_EQ(QDir(start.path()).entryList(QDir::Files), QStringList());
}

INSTANTIATE_TEST_SUITE_P(KatalogKopii, PrzywracanieZOkna, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             // Names the two cases after the parameter, so a failure shows which
                             // folder case broke.
                             return std::string(i.param ? "po_zadaniu" : "przed_zadaniem");
                         });

// ---- "Szczegóły", "O programie", help

TEST_F(KomendyGlownego, SzczegolyPustejListyTylkoInformuja)
{
    // With an empty list, the details command only informs and never tries a connection.
    Akcja(*okno, "aPrzegladaj")->trigger();
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst,
              QStringLiteral("Lista programów do archiwizacji jest pusta."));
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].ikona, IkonaKomunikatu::Informacja);
    EXPECT_TRUE(srodowisko.klient.proby.isEmpty());
}

// Runs `akcja`, which opens a modal window; `wOknie` gets that window once it is shown, then it is
// closed. A window that never comes fails the test; one left open is closed after five seconds.
void WModalnym(QAction* akcja, const std::function<void(QWidget&)>& wOknie)
{
    bool pokazano = false;
    QTimer czekanie;
    QElapsedTimer czas;
    czas.start();
    QObject::connect(&czekanie, &QTimer::timeout, [&] {
        QWidget* modalne = QApplication::activeModalWidget();
        // pokazano makes sure wOknie runs only once, even if the timer fires again before the stop
        // takes effect.
        if (modalne && modalne->isVisible() && !pokazano) {
            pokazano = true;
            czekanie.stop();
            wOknie(*modalne);
            modalne->close();
        } else if (czas.elapsed() > 5000) {
            czekanie.stop();
            for (QWidget* okno : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(okno) && okno->isVisible())
                    okno->close();
        }
    });
    // The action blocks inside the modal window's event loop; the 10 ms timer keeps firing from
    // inside that loop, which is how the callback reaches the window.
    czekanie.start(10);
    akcja->trigger();
    EXPECT_TRUE(pokazano);
}

TEST_F(KomendyGlownego, SzczegolyPokazujaOknoPolaczenZeSprawdzeniemKazdegoProgramu)
{
    dodaj(UtworzKonfigProgramu(srodowisko.narzedzia.filePath("Lipa"), "LI", "srv", "/dane", "lipa.fdb"));
    okno->show();
    // The details window checks each listed program in the background. The loop pumps events for
    // up to 30 s until the report is ready, then once more so that the final text reaches
    // MSzczegoly.
    WModalnym(Akcja(*okno, "aPrzegladaj"), [&](QWidget& modalne) {
        EXPECT_TRUE(qobject_cast<ui::TFSzczegoly*>(&modalne) != nullptr) << modalne.metaObject()->className();
        auto& szczegoly = static_cast<ui::TFSzczegoly&>(modalne);
        QElapsedTimer czas;
        czas.start();
        while (!szczegoly.raportGotowy() && czas.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        EXPECT_TRUE(szczegoly.MSzczegoly()->toPlainText().contains("Lipa"));
    });
    // Exactly one connection was made, built as server:path/file from the config.
    EXPECT_EQ(srodowisko.klient.polaczenia(), QStringList{"srv:/dane/lipa.fdb"});
}

TEST_F(KomendyGlownego, OProgramiePokazujeOknoModalnie)
{
    okno->show();
    WModalnym(Akcja(*okno, "aOProgramie"), [&](QWidget& modalne) {
        EXPECT_TRUE(qobject_cast<ui::TFAbout*>(&modalne) != nullptr) << modalne.metaObject()->className();
    });
}

TEST_F(KomendyGlownego, F1OtwieraPomocZKazdejZakladki)
{
    const QString strona = ui::StronaPomocy(ui::KONTEKST_POMOCY_GLOWNY, srodowisko.katalogNarzedzia());
    okno->show();
    okno->activateWindow();
    // The window must be active so that the key clicks reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno.get()));

    // Without the help pages: the message names the missing page.
    QTest::keyClick(Kontrolka<QWidget>(*okno, "LBListaProgramow"), Qt::Key_F1);
    ASSERT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_EQ(srodowisko.komunikaty.pokazane[0].tekst, ui::KomunikatBrakuPomocy(strona));
    EXPECT_EQ(okno->findChild<ui::OknoPomocy*>(), nullptr);

    // With them: the tool's own help window, one however often F1 is pressed, at the table of contents;
    // nothing goes to the desktop's handler.
    ZapiszPlik(strona, "<html><head><title>Spis</title></head><body></body></html>");
    auto* zakladki = Kontrolka<QTabWidget>(*okno, "PCZakladki");
    const char* pola[] = {"eAktualneHasloAdmina", "FEKopia", "MLog"};
    // One field on each of the three tabs: every F1 press must leave exactly one visible
    // OknoPomocy, titled from the page's title and showing the page's local file.
    for (int i = 0; i < 3; ++i) {
        zakladki->setCurrentIndex(i);
        okno->activateWindow();
        QWidget* pole = Kontrolka<QWidget>(*okno, pola[i]);
        pole->setFocus();
        QTest::keyClick(pole, Qt::Key_F1);
        const QList<ui::OknoPomocy*> pomoc = okno->findChildren<ui::OknoPomocy*>();
        ASSERT_EQ(pomoc.size(), 1) << pola[i];
        EXPECT_TRUE(pomoc[0]->isVisible()) << pola[i];
        EXPECT_EQ(pomoc[0]->windowTitle(), QStringLiteral("Spis")) << pola[i];
        EXPECT_EQ(pomoc[0]->przegladarka()->source(), QUrl::fromLocalFile(strona)) << pola[i];
    }
    // Still only the first message, and an empty otwarteAdresy shows that no address was passed to
    // the desktop.
    EXPECT_EQ(srodowisko.komunikaty.pokazane.size(), 1);
    EXPECT_TRUE(srodowisko.otwarteAdresy.isEmpty());
    okno->findChild<ui::OknoPomocy*>()->close();
}

} // namespace

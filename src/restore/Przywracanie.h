// The restore: a database backup file (".GDK") turned back into a new database file by gbak in its
// create mode, with the course of the run in the log and the log saved to two text files.
#pragma once

#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Komunikaty.h"
#include "core/Przerwanie.h"
#include "core/ZapisDziennika.h"
#include "core/Zegar.h"
#include "platform/Polecenie.h"
#include "platform/WlascicielPliku.h"
#include "programs/StanZadan.h"
#include "programs/UruchamiaczPolecen.h"
#include "restore/DostepSerwera.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace zapasnik {

// What happens when a file already stands where the database is to be restored. It is replaced only
// with the user's consent, and kept beside it under a name with the time.
enum class ZastepowanieBazy
{
    Pytaj,  // the window asks (Yes/No, No preselected)
    Odmow,  // refused without a question (the command line without --zastap)
    Zastap, // replaced without a question (the command line with --zastap)
};

// What the restore works on, taken from the window when the command is given (or from the command
// line's arguments). One value per restore, so the file that is checked, deleted, handed to gbak and
// looked for afterwards is always the same one, whatever the user types while gbak runs.
struct WejsciePrzywracania
{
    QString kopia; // FEKopia: the backup file
    QString baza;  // FEBaza: the database file to create
    QString haslo; // eAktualneHasloAdmina (empty: the default password)
    // EArchiwum: the restore log goes there while no archive job of this run has set KatalogKopii.
    QString archiwum = {};
    ZastepowanieBazy zastepowanie = ZastepowanieBazy::Pytaj;
};

// The parts of the window that the restore drives.
class WidokPrzywracania
{
public:
    virtual ~WidokPrzywracania() = default;
    // Both progress labels (LKomunikat1, LKomunikat2) get the text and are shown.
    virtual void pokazPostep(const QString& tekst) = 0;
    // Both labels hidden; their text stays.
    virtual void ukryjPostep() = 0;
    // The "Logi" tab (index 2 of PCZakladki) becomes the active one.
    virtual void pokazZakladkeLogi() = 0;
    // The enabled state of the command aPrzywrocBaze: false while a restore runs, true again after it.
    virtual void ustawPrzywrocDostepne(bool dostepne) = 0;
};

// How one restore went, for callers that report it (the command line's exit code).
struct WynikPrzywracania
{
    enum class Przebieg
    {
        Wykonano,   // gbak was run and the closing lines were written
        BrakKopii,  // no backup file at the given path: nothing else happened
        TenSamPlik, // the database path names the backup itself: refused before any change
        Odmowa,     // the database path cannot be restored to (a database in use, another computer, a
                    // folder the server cannot use): refused with a message before any change
        BazaIstnieje, // a file stands at the database path and was not to be replaced: nothing changed
    };

    Przebieg przebieg = Przebieg::Wykonano;
    int kodNarzedzia = platforma::KOD_NIE_URUCHOMIONO; // what the runner returned for gbak
    bool odtworzono = false; // gbak finished with success and its database took the target's name
    QStringList bledyZapisu; // one text per log file that could not be saved
    QString zachowanaBaza;   // where the replaced database file was kept; empty when none was replaced

    bool udane() const { return przebieg == Przebieg::Wykonano && odtworzono; }
};

// How long gbak may go without output and without its database file growing before it is taken for
// stalled and ended.
inline constexpr std::chrono::milliseconds LIMIT_BEZCZYNNOSCI_PRZYWRACANIA = std::chrono::minutes(5);

class Przywracanie
{
public:
    struct Zaleznosci
    {
        const Zegar& zegar;
        UruchamiaczPolecen& uruchamiacz;
        Komunikaty& komunikaty;
        Dziennik& dziennik;
        WidokPrzywracania& widok;
        const StanZadan& stan; // KatalogKopii is read when the log is saved
        const Formaty& formaty;
        QString katalogNarzedzia; // the folder of the tool's executable (gbak is in its gbak subfolder)
        // Saves the log to a file. Tests point the root and the current folder elsewhere through it.
        const ZapisDziennika& zapisDziennika;
        // The local server's access to the target's folder.
        const SprawdzanieDostepuSerwera& dostepSerwera;
        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_PRZYWRACANIA;
        // Asked while gbak runs; true ends it (the tool is closing).
        const Przerwanie& przerwanie = BEZ_PRZERWANIA;
        // The tool's settings folder: "log_ostatni.txt" is saved there, and so is the restore log when
        // there is neither a copy folder nor an existing archive folder. Empty: the current folder.
        QString katalogUstawien = {};
    };

    explicit Przywracanie(Zaleznosci zaleznosci);

    // "Przywróć bazę": the restore job. A log file that cannot be saved is reported by throwing
    // BladZapasnika once the restore has finished (both saves tried, labels hidden, "Logi" shown).
    void aPrzywrocBazeExecute(WejsciePrzywracania wejscie);

    // The restore job; failures to save the log files are returned, not thrown.
    WynikPrzywracania PrzywrocKopie(WejsciePrzywracania wejscie);

    // The gbak run of a restore: the create switches and the two paths, each a whole argument.
    static ZlecenieUruchomienia ZlecenieOdtworzenia(const QString& katalogNarzedzia, const QString& haslo,
                                                    const QString& kopia, const QString& baza);

    // The database file that a database path names on this computer: a plain path, or one after the
    // name of the local server ("localhost:/dane/baza.fdb"), made absolute. Empty when the path names
    // a database on another computer ("serwer:/dane/baza.fdb").
    static QString PlikDocelowy(const QString& baza);

    // True when the two paths name the same file as the file system resolves them (links followed,
    // letter case ignored on Windows). `baza` need not exist yet; `kopia` must.
    static bool TenSamPlik(const QString& kopia, const QString& baza);

    // The folder a browse dialog of the "Przywracanie" tab starts in: the archive folder when it names
    // an existing folder, otherwise empty (the dialog stays where it last was).
    static QString KatalogStartowyDialogu(const QString& archiwum);

private:
    // A target accepted for a restore: its file (where a link at the given path leads) and the way gbak
    // creates the database.
    struct Cel
    {
        QString plik;
        bool przezDowiazanie = false; // the given path is a link to `plik`
        platforma::DostepSerwera dostep = platforma::DostepSerwera::Systemowy;
        // A file already at `plik`: the name beside it that it is kept under before it is replaced.
        // Empty when there is none.
        QString zachowanie = {};
    };

    std::optional<Cel> sprawdzCel(const WejsciePrzywracania& wejscie, WynikPrzywracania& wynik);
    bool czyWolnoZastapic(const WejsciePrzywracania& wejscie, const Cel& cel);
    void PrzywrocBazeSerwer(const WejsciePrzywracania& wejscie, const Cel& cel, WynikPrzywracania& wynik);
    void zapiszDziennik(const QString& plik, QStringList& bledy) const;

    Zaleznosci m_z;
};

// The restore texts shown to the user.
inline const QString TEKST_BRAK_KOPII = QStringLiteral("Brak pliku kopii w podanej lokalizacji.");
inline const QString TEKST_POSTEP_PRZYWRACANIA = QStringLiteral("Przywracanie danych w toku ...");
inline const QString TEKST_BRAK_BAZY =
    QStringLiteral("Zapasnik nie mógł utworzyć pliku bazy danych.\r\nJedną z przyczyn może być brak "
                   "zainstalowanej pełnej wersji programu Firebird.");
inline const QString TEKST_BAZA_TO_KOPIA = QStringLiteral(
    "Podany plik bazy jest plikiem kopii, z której mają zostać przywrócone dane.\r\n"
    "Przywracanie nie zostało rozpoczęte, aby nie utracić kopii. Podaj inną ścieżkę pliku bazy.");
inline const QString TEKST_BAZA_W_UZYCIU = QStringLiteral(
    "Podany plik bazy jest otwarty przez serwer Firebird: to baza, z której ktoś teraz korzysta.\r\n"
    "Przywracanie nie zostało rozpoczęte, aby jej nie zastąpić. Podaj inną ścieżkę pliku bazy.");
inline const QString TEKST_INNY_KOMPUTER = QStringLiteral(
    "Podany plik bazy leży na innym komputerze. Przywrócona baza powstaje na tym komputerze: podaj "
    "ścieżkę pliku bez nazwy serwera albo z nazwą localhost.\r\nPrzywracanie nie zostało rozpoczęte.");
inline const QString TEKST_DOWIAZANIE_BEZ_KONCA = QStringLiteral(
    "Podana ścieżka pliku bazy jest dowiązaniem, które nie prowadzi do żadnego pliku (dowiązania tworzą "
    "pętlę).\r\nPrzywracanie nie zostało rozpoczęte. Podaj ścieżkę pliku bazy.");
// %1: the given path, %2: the file it leads to.
inline const QString TEKST_BAZA_PRZEZ_DOWIAZANIE =
    QStringLiteral("Plik bazy %1 jest dowiązaniem: przywracana baza zastępuje plik, na który wskazuje: %2");
inline const QString TEKST_BAZA_TO_FOLDER = QStringLiteral(
    "Podana ścieżka pliku bazy wskazuje folder.\r\nPrzywracanie nie zostało rozpoczęte. Podaj ścieżkę "
    "pliku bazy.");
// %1: the folder.
inline const QString TEKST_BRAK_FOLDERU_BAZY =
    QStringLiteral("Folder pliku bazy nie istnieje:\r\n%1\r\nPrzywracanie nie zostało rozpoczęte.");
// %1: the folder.
inline const QString TEKST_SERWER_BEZ_DOSTEPU =
    QStringLiteral("Serwer Firebird nie mógłby otworzyć bazy danych w folderze:\r\n%1\r\n"
                   "Przywracanie nie zostało rozpoczęte. Wybierz folder, do którego serwer ma dostęp, "
                   "albo uruchom Zapasnik z uprawnieniami administratora.");
// A failed restore: the message starts with the reason (below) and ends with one of the two endings.
inline const QString TEKST_PRZYWRACANIE_NIEUDANE = QStringLiteral("Przywracanie nie powiodło się: %1.");
inline const QString TEKST_STARA_BAZA_BEZ_ZMIAN =
    QStringLiteral("Dotychczasowy plik bazy danych pozostał bez zmian.");
inline const QString TEKST_BAZA_NIE_POWSTALA = QStringLiteral("Plik bazy danych nie został utworzony.");
// %1: the database file, %2: the name it will be kept under.
inline const QString PYTANIE_ZASTAPIC_BAZE =
    QStringLiteral("Plik bazy %1 już istnieje.\r\nPrzywrócenie kopii zastąpi go; obecny plik zostanie "
                   "zachowany obok jako %2.\r\nCzy zastąpić plik bazy?");
// %1: the database file.
inline const QString TEKST_ZANIECHANO_PRZYWRACANIA =
    QStringLiteral("Przywracanie zaniechane: plik bazy %1 już istnieje i nie został zastąpiony.");
// %1: the kept file.
inline const QString TEKST_ZACHOWANO_BAZE = QStringLiteral("Dotychczasowy plik bazy zachowano jako: %1");
// The reasons besides gbak's own outcome (PowodGbak words that one).
inline const QString POWOD_PRZEKAZANIE =
    QStringLiteral("nie można przekazać przywróconego pliku serwerowi Firebird");
inline const QString POWOD_W_UZYCIU = QStringLiteral("serwer Firebird otworzył w tym czasie plik bazy");
// %1: the system's description.
inline const QString POWOD_ZASTAPIENIE = QStringLiteral("nie można zapisać pliku bazy pod jego nazwą (%1)");
// %1: the name the file was to be kept under, %2: the system's description.
inline const QString POWOD_ZACHOWANIE =
    QStringLiteral("nie można zachować dotychczasowego pliku bazy jako %1 (%2)");
inline const QString OPIS_NAZWA_ZAJETA = QStringLiteral("ta nazwa jest już zajęta");
// %1: gbak's error lines.
inline const QString TEKST_BLEDY_GBAK = QStringLiteral("Komunikat programu gbak:\r\n%1");
// %1: the file.
inline const QString TEKST_NIE_USUNIETO_TYMCZASOWEGO =
    QStringLiteral("Nie można usunąć pliku tymczasowego: %1");

} // namespace zapasnik

// The restore: a database backup file (".GDK") turned back into a new database file by gbak in its
// create mode, with the course of the run in the log and the log saved to two text files.
#pragma once

#include "archive/Archiwizacja.h"
#include "archive/UruchamiaczPolecen.h"
#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Komunikaty.h"
#include "core/Zegar.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace zapasnik {

// What the restore reads from the window when the command starts. It is read once per restore, so
// the file that is checked, deleted, handed to gbak and looked for afterwards is always the same one,
// whatever the user types while gbak runs.
struct WejsciePrzywracania
{
    QString kopia; // FEKopia: the backup file
    QString baza;  // FEBaza: the database file to create
    QString haslo; // eAktualneHasloAdmina (empty: the default password)
};

// The parts of the window that the restore drives.
class WidokPrzywracania
{
public:
    virtual ~WidokPrzywracania() = default;
    // Both progress labels (LKomunikat1, LKomunikat2) get the text and are shown; the message queue
    // is serviced once so that they are painted.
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
        Wykonano,   // the tool was run and the closing lines were written
        BrakKopii,  // no backup file at the given path: nothing else happened
        TenSamPlik, // the database path names the backup itself: refused before any change
        JuzTrwa,    // another restore was running: this call did nothing
    };

    Przebieg przebieg = Przebieg::Wykonano;
    bool bazaIstnieje = false;    // a database file exists at the target path after the run
    bool narzedzieDziala = false; // gbak was still running when the time limit passed
    QStringList bledyZapisu;      // one text per log file that could not be saved

    // The database file exists and gbak has finished with it.
    bool udane() const { return przebieg == Przebieg::Wykonano && bazaIstnieje && !narzedzieDziala; }
};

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
        // Saves the log to a file; empty: Dziennik::zapisz. Tests point the root and the current
        // folder elsewhere through it.
        std::function<void(const Dziennik& dziennik, const QString& plik)> zapiszDziennik = {};
    };

    using ZrodloWejscia = std::function<WejsciePrzywracania()>;

    Przywracanie(Zaleznosci zaleznosci, ZrodloWejscia wejscie);

    // "Przywróć bazę": the restore job. A log file that cannot be saved is reported by throwing
    // BladZapasnika once the restore has finished (both saves tried, labels hidden, "Logi" shown).
    void aPrzywrocBazeExecute();

    // The restore job; failures to save the log files are returned, not thrown. A call made while a
    // restore is running (from inside the runner's wait) returns JuzTrwa at once and changes nothing.
    WynikPrzywracania PrzywrocKopie();

    // False while a restore runs.
    bool dostepne() const { return !m_trwa; }

    // The gbak run of a restore: the create switches and the two paths, each a whole argument.
    static ZlecenieUruchomienia ZlecenieOdtworzenia(const QString& katalogNarzedzia, const QString& haslo,
                                                    const QString& kopia, const QString& baza);

    // True when the two paths name the same file as the file system resolves them (links followed,
    // letter case ignored on Windows). `baza` need not exist yet; `kopia` must.
    static bool TenSamPlik(const QString& kopia, const QString& baza);

    // The folder a browse dialog of the "Przywracanie" tab starts in: the archive folder when it names
    // an existing folder, otherwise empty (the dialog stays where it last was).
    static QString KatalogStartowyDialogu(const QString& archiwum);

private:
    struct WynikNarzedzia
    {
        bool bazaIstnieje = false;
        bool narzedzieDziala = false;
    };

    WynikNarzedzia PrzywrocBazeSerwer(const WejsciePrzywracania& wejscie);
    void zapiszDziennik(const QString& plik, QStringList& bledy) const;

    Zaleznosci m_z;
    ZrodloWejscia m_wejscie;
    bool m_trwa = false;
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
inline const QString TEKST_NARZEDZIE_DZIALA =
    QStringLiteral("Program gbak nie zakończył przywracania w wyznaczonym czasie i nadal pracuje.\r\n"
                   "Plik bazy danych może być jeszcze niekompletny: nie używaj go, dopóki program gbak "
                   "nie zakończy pracy.");

// "zapasnik --przywroc <kopia> <baza>": the same restore without a window. The log goes to `wyjscie`
// as it is written, the messages and the failures to save a log file to `bledy`. With no archive job
// in the process, the restore log is saved in the backup's own folder; "log_ostatni.txt" goes to the
// current folder. Returns 0 when the database file exists after the run and gbak has finished, 1
// otherwise (a missing backup, a refused restore, no file created, gbak still running at the limit).
// Runs gbak through SystemowyUruchamiacz with the system clock and time format.
int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, const QString& haslo,
                            const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy);

// The same with the runner, the clock and the formats given (and, optionally, the log saving).
struct ZaleznosciWierszaPolecen
{
    UruchamiaczPolecen& uruchamiacz;
    const Zegar& zegar;
    const Formaty& formaty;
    std::function<void(const Dziennik& dziennik, const QString& plik)> zapiszDziennik = {};
};
int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, const QString& haslo,
                            const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy,
                            const ZaleznosciWierszaPolecen& zaleznosci);

} // namespace zapasnik

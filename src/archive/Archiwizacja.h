// The archive job: for every listed served program a copy folder under the job stamp with the
// database backup, the two ZIP archives and the job's log.
#pragma once

#include "archive/BlokadaArchiwum.h"
#include "archive/OtwieranieBazy.h"
#include "archive/PisarzZip.h"
#include "archive/ZapisHistorii.h"
#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Komunikaty.h"
#include "core/Przerwanie.h"
#include "core/Zegar.h"
#include "programs/HistoriaKopii.h"
#include "programs/ListaProgramow.h"
#include "programs/StanZadan.h"
#include "programs/UruchamiaczPolecen.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zapasnik {

// The job refuses to start without an archive folder: an empty one would put the copies under the
// root of the file system.
inline const QString KOMUNIKAT_BRAK_ARCHIWUM =
    QStringLiteral("Nie wskazano katalogu archiwum. Zadanie archiwizacji nie zostało uruchomione.");
// The log's line for a job stopped from outside (the user, the system shutting down).
inline const QString TEKST_PRZERWANO =
    QStringLiteral("Zadanie przerwano na żądanie użytkownika lub systemu.");
// How long gbak may go without writing anything and without growing its backup file before it counts
// as stalled and is ended.
inline constexpr std::chrono::milliseconds LIMIT_BEZCZYNNOSCI_GBAK = std::chrono::minutes(5);

// What the job reads from the window (or the settings record) at the moment it starts.
struct WejscieArchiwizacji
{
    QString archiwum;        // EArchiwum
    QString haslo;           // eAktualneHasloAdmina (empty: the default password)
    bool baza = true;        // ChBaza
    bool raporty = true;     // ChRaport
    bool pliki = true;       // ChPliki
    bool usuwacKopie = true; // CHCzyUsuwacKopie
    int ileDni = 7;          // SEJakStareUsuwac
    // Every backup is restored into a temporary database, opened and deleted ("Weryfikuj").
    bool weryfikuj = false;
    // Who started the job, for the history.
    Uruchomienie uruchomienie = Uruchomienie::Okno;
    // The copies are sent to a second place after the job: retention names a kept copy not yet sent.
    bool wysylanie = false;
    // Files unchanged since the previous whole copy take their compressed data from its archives.
    bool niezmienioneZPoprzedniej = true;
};

// The failure of every program's copy when the archive folder is missing and so is the folder it goes
// in (a USB disk or a network mount not connected): the job makes nothing, so that no copy lands on the
// local disk instead. %1: the archive folder, %2: the folder above it.
inline const QString TEKST_BRAK_KATALOGU_ARCHIWUM =
    QStringLiteral("Nie ma katalogu archiwum %1 ani katalogu %2, w którym ma się on znajdować (czy dysk "
                   "z kopiami jest podłączony?). Kopii nie wykonano, aby nie zapisać jej w innym miejscu.");
// The failure of a program whose copy folder cannot be made. %1: the folder, %2: the system's reason.
inline const QString TEKST_NIE_UTWORZONO_KATALOGU_KOPII =
    QStringLiteral("Nie można utworzyć katalogu kopii %1: %2.");

// The log's line of a konfig.ini that the list holds more than once (an old settings file): the
// program is archived once, at its first entry. %1: the file.
inline const QString TEKST_POWTORZONY_NA_LISCIE =
    QStringLiteral("Plik %1 jest na liście programów więcej niż raz; program zarchiwizowano jeden raz.");

// The log's lines of the check of a backup by a test restore.
inline const QString TEKST_WERYFIKACJA_UDANA =
    QStringLiteral("Weryfikacja kopii: kopia odtwarza się poprawnie.");
inline const QString TEKST_WERYFIKACJA_NIEUDANA =
    QStringLiteral("Weryfikacja kopii: BŁĄD - kopii nie da się odtworzyć.");
// A check that could not be completed (the reason follows): the copy is neither verified nor condemned.
inline const QString TEKST_WERYFIKACJA_NIEUKONCZONA =
    QStringLiteral("Weryfikacja kopii: nie udało się ukończyć sprawdzenia kopii: ");
// The log's line of a job that catches up a copy slot missed while the tool was not running.
inline const QString TEKST_NADROBIENIE =
    QStringLiteral("Zadanie nadrabia kopię pominiętą, gdy program nie był uruchomiony.");
// The temporary database of that check is the backup's path with this added.
inline const QString ROZSZERZENIE_WERYFIKACJI = QStringLiteral(".weryfikacja.tmp");
// The log's line of a job that finds its archive folder taken by another archive job and waits for it;
// the folder follows.
inline const QString TEKST_CZEKAM_NA_ARCHIWUM =
    QStringLiteral("Czekam na zakończenie innego zadania archiwizacji w katalogu: ");
// How long the command line's job waits for another job in its archive folder, unless told otherwise.
inline constexpr std::chrono::minutes DOMYSLNY_LIMIT_CZEKANIA_NA_ARCHIWUM{60};

// The step of a program that a running job's progress names.
enum class KrokPostepu
{
    Baza,        // gbak (or the server) writes the backup
    Weryfikacja, // the backup is restored into a test database
    Raporty,     // the ZIP archive of the reports
    Pliki,       // the ZIP archive of the program's files
    Wysylanie,   // the copies are sent to the second place (program: the copy, programow: how many)
};

// Where a running job is: the program (1 to `programow`), its step and that step's bytes so far (the
// size of the file gbak writes, or the bytes the ZIP writer has written of its archive).
struct PostepZadania
{
    int program = 0;
    int programow = 0;
    KrokPostepu krok = KrokPostepu::Baza;
    quint64 bajty = 0;
    quint64 calosc = 0; // the step's bytes in all, where it is known beforehand (0: not known)

    bool operator==(const PostepZadania&) const = default;
};

// The progress labels and the state of the "Archiwizuj teraz" command, as the job sees them.
class WidokZadania
{
public:
    virtual ~WidokZadania() = default;
    virtual void pokazPostep(const QString& tekst) = 0; // both labels, visible, painted at once
    virtual void ukryjPostep() = 0;
    // The job's progress, when the program, the step or its bytes change: one call at a time, but
    // from the ZIP steps' thread too while they run beside the database step. Must return at once.
    virtual void pokazPrzebieg(const PostepZadania& postep) { (void)postep; }
    virtual void ustawArchiwizujDostepne(bool dostepne) = 0;
    virtual bool archiwizujDostepne() const = 0;
};

// How one job went, for callers that report it (the command line's exit code). The log's text does
// not depend on it.
struct WynikArchiwizacji
{
    bool uruchomiono = false; // false: refused (empty list, no archive folder) or ended before the job
    bool bezBledow = true;    // every backup made and named, every archive whole, every log written
    bool przerwano = false;   // stopped from outside before its end
    bool zajete = false;      // another job held the archive folder for the whole wait limit: nothing done
    QStringList bledy;        // what failed, one line each
};

// The steps of "Archiwizuj teraz" that belong to other subsystems, run before the job in this order.
class KrokiPrzedZadaniem
{
public:
    virtual ~KrokiPrzedZadaniem() = default;
    // The user and the password in force that the connection check uses.
    virtual void ustawParametryPolaczenia(const QString& uzytkownik, const QString& haslo) = 0;
    // The advisory connection check of every listed program (its messages shown, the job goes on).
    virtual void sprawdzPolaczenia() = 0;
    // The settings save; a failure throws BladZapasnika, which the command reports before its job.
    virtual void zapiszUstawienia() = 0;
};

class Archiwizacja
{
public:
    struct Zaleznosci
    {
        const Zegar& zegar;
        UruchamiaczPolecen& uruchamiacz;
        PisarzZip& zip;
        Komunikaty& komunikaty;
        Dziennik& dziennik;
        WidokZadania& widok;
        KrokiPrzedZadaniem& przedZadaniem;
        StanZadan& stan;
        const Formaty& formaty;
        // Makes the lock of the archive folder, which the job takes before it removes leftovers, takes
        // its stamp or writes anything there, and holds until its last history record.
        const TworzenieBlokadyArchiwum& blokadaArchiwum;
        QString katalogNarzedzia; // the folder of the tool's executable (gbak is in its gbak subfolder)
        // gbak is ended when for this long it writes nothing and its backup file does not grow.
        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_GBAK;
        // Asked between programs and steps and while gbak runs; true stops the job there.
        const Przerwanie& przerwanie = BEZ_PRZERWANIA;
        // Takes the history record of every program once its log is saved, with the job's archive folder
        // (BEZ_HISTORII: a job that keeps none). A BladZapasnika from it is reported like a log that
        // cannot be saved, and the job goes on.
        const ZapisHistorii& zapisHistorii = BEZ_HISTORII;
        // Opens the database restored by the check of a backup (BEZ_OTWIERANIA_BAZY: the restore alone
        // decides). A BladZapasnika from it makes the check one that could not be completed.
        const OtwieranieBazy& otwieranieBazy = BEZ_OTWIERANIA_BAZY;
        // A program's ZIP steps run on a thread of their own while its database step runs (gbak does
        // its work mostly in the server). The log, the messages and the failures still come in the
        // order of one step after another. `zegar` and `zip` are then used from that thread too.
        bool zipObokBazy = false;
        // The database step first asks the local server's service manager to write the backup into the
        // copy folder itself, much faster than gbak receiving every record; when the server is not on
        // this machine or cannot write there, gbak makes the backup as before.
        bool kopiaPrzezSerwer = false;
        // How long the job waits for another job's lock on its archive folder; none: as long as it takes.
        // The stop request ends the wait either way.
        std::optional<std::chrono::milliseconds> limitCzekaniaNaArchiwum = std::nullopt;
    };

    explicit Archiwizacja(Zaleznosci zaleznosci);

    // "Archiwizuj teraz": connection check, the empty-list refusal, the settings save, the job. The
    // inputs and the list are the job's own value, taken when it was asked for.
    WynikArchiwizacji aArchiwizujExecute(const WejscieArchiwizacji& wejscie, const ListaProgramow& lista);
    // The job itself.
    WynikArchiwizacji WykonajArchiwizacje(const WejscieArchiwizacji& wejscie, const ListaProgramow& lista);

    // The job stamp of a moment: 2024.03.05_07.30.00.
    static QString StempelZadania(const QDateTime& chwila);
    // The backup file's name without ".GDK": BAZA less its last four characters, or the kind code.
    static QString NazwaKopii(const QString& baza, const QString& kod);
    // The gbak run of one program's backup into `plikKopii` (the temporary name; see the job).
    ZlecenieUruchomienia zlecenieKopii(const QString& haslo, const QString& serwer,
                                       const QString& katalogBazy, const QString& baza,
                                       const QString& plikKopii) const;
    // The same backup made by the server's service manager, which writes `plikKopii` itself (a path on
    // the server's machine).
    ZlecenieUruchomienia zlecenieKopiiPrzezSerwer(const QString& haslo, const QString& serwer,
                                                  const QString& katalogBazy, const QString& baza,
                                                  const QString& plikKopii) const;

private:
    // One run of the job, told as its steps.
    class Zadanie;

    Zaleznosci m_z;
};

} // namespace zapasnik

// The job history: historia.csv in the archive folder, one record per program of every archive job
// (from the window, the schedule or the command line), and what monitoring reads from it.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zapasnik {

inline const QString PLIK_HISTORII = QStringLiteral("historia.csv");

// How one step of a program went.
enum class WynikKroku
{
    NieWykonano, // switched off, skipped, or never reached
    Wykonano,
    Blad,
};

// Who started the job.
enum class Uruchomienie
{
    Okno,          // "Archiwizuj teraz" in the window
    Harmonogram,   // a copy slot of automatic archiving
    WierszPolecen, // zapasnik --archiwizuj
    Nadrobienie,   // a slot missed while the tool was not running, caught up at start-up
};

struct WpisHistorii
{
    QString stempel;      // the job stamp, 2024.03.05_07.30.00
    QString kod;          // the kind code
    QString nazwa;        // the display name
    QString konfiguracja; // the program's konfig.ini, which tells two programs of one kind apart
    WynikKroku baza = WynikKroku::NieWykonano;
    WynikKroku raporty = WynikKroku::NieWykonano;
    WynikKroku pliki = WynikKroku::NieWykonano;
    WynikKroku weryfikacja = WynikKroku::NieWykonano;
    qint64 rozmiarKopii = 0; // bytes of the backup file, 0 when none was made
    qint64 czasSekund = 0;   // from the job's start to the end of this program
    Uruchomienie uruchomienie = Uruchomienie::Okno;
    // Something went wrong that the steps' columns do not show: the check of the backup could not be
    // completed (stopped, no room for its database...), so the copy is neither verified nor condemned.
    // Stored as the record's result "BŁĄD" beside steps that did not fail, so the file keeps its columns.
    bool bladPozaKrokami = false;
    // The copy's sending to the second place, from the newest sending record of its stamp and kind
    // (WpisWyslania): not done (no destination set, or not tried yet), sent and checked, or failed.
    WynikKroku wyslanie = WynikKroku::NieWykonano;
    QString powodWyslania; // why the sending failed

    // Every step that ran succeeded (the sending too, when it was tried) and nothing else went wrong.
    bool udany() const;
    bool operator==(const WpisHistorii&) const = default;
};

// What became of the sending of one copy folder (stamp/kind) to the second place. The sending comes
// after the job's program records are written, and a copy that could not be sent is sent by a later
// job, so its result is a record of its own appended to the history, never a change of the program's
// record: the file only ever grows, by the same safe append. The newest sending record of a copy
// stands for it.
struct WpisWyslania
{
    QString stempel;
    QString kod;
    bool wyslano = false; // sent and checked
    QString powod;        // why not
    bool operator==(const WpisWyslania&) const = default;
};

QString TekstWyniku(WynikKroku wynik);
QString TekstUruchomienia(Uruchomienie uruchomienie);

// The header line of the file.
QString NaglowekHistorii();
// One record as its CSV line (without the line end); fields with a separator, a quote or a line break
// are quoted, control characters become "?".
QString WierszHistorii(const WpisHistorii& wpis);
// One line back into a record; none for a line that is no record (damaged, the header, empty).
std::optional<WpisHistorii> WpisZWiersza(const QString& wiersz);

// A sending record as its CSV line: the stamp and the kind in their columns, the other columns of a
// program's record empty, "WYSŁANO" or "NIE WYSŁANO" in the result column and the reason after it.
QString WierszWyslania(const WpisWyslania& wpis);
std::optional<WpisWyslania> WpisWyslaniaZWiersza(const QString& wiersz);

// Appends `wpis` to historia.csv in `archiwum`, with the header when the file is new or empty; a
// damaged last line (no line end) is closed first so the record stands on a line of its own. Never
// writes through a link. Jobs that append at the same time (several processes) lose no record and mix
// no lines, and the record is on the disk when the call returns (platforma::DopiszWiersz). Throws
// BladZapasnika naming the file when it cannot be written.
void DopiszDoHistorii(const QString& archiwum, const WpisHistorii& wpis);
// The same for a sending record.
void DopiszWyslanieDoHistorii(const QString& archiwum, const WpisWyslania& wpis);

// The records of historia.csv in `archiwum`, in file order, each with the result of its copy's newest
// sending record; lines that are no record of either kind are skipped and counted in `pominiete` (when
// given). A missing or unreadable file gives no records.
QList<WpisHistorii> CzytajHistorie(const QString& archiwum, int* pominiete = nullptr);

// The moment of a job stamp (local time); invalid for a text that is no stamp.
QDateTime ChwilaStempla(const QString& stempel);

// True when the record stands for the program `konfiguracja` (paths compared as the history writes them).
bool CzyWpisProgramu(const WpisHistorii& wpis, const QString& konfiguracja);

// True when the record stands for a good copy: its database step succeeded and its check, if any,
// did not find the backup broken (a check that could not be completed leaves a good, unverified copy).
bool CzyDobraKopia(const WpisHistorii& wpis);

// True when the record's stamp is later than `teraz`: it was written while the clock was ahead (or the
// clock has gone back since), so it tells nothing sure about how old the copy is.
bool CzyZPrzyszlosci(const WpisHistorii& wpis, const QDateTime& teraz);

// The newest record of the program `konfiguracja` that stands for a good copy (CzyDobraKopia).
std::optional<WpisHistorii> OstatniaDobraKopia(const QList<WpisHistorii>& historia,
                                               const QString& konfiguracja);

} // namespace zapasnik

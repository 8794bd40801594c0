// Sending the finished copies to a second place through rclone: every copy folder (archive/stamp/kind)
// that holds a whole copy goes to the same stamp/kind path under the destination, is checked there
// against the local files, and only then counts as sent. What could not be sent waits for the next
// try, oldest first.
#pragma once

#include "core/Dziennik.h"
#include "core/Przerwanie.h"
#include "programs/UruchamiaczPolecen.h"
#include "settings/Ustawienia.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace zapasnik {

// Where the copies go, as the settings say it.
struct CelWysylania
{
    QString cel;          // rclone's remote and path, "nas:kopie/zapasnik"; empty: nothing is sent
    QString konfiguracja; // rclone's configuration file; empty: rclone's own
    QString haslo = {};   // the configuration's password, handed over in the environment only
    QString limitPasma = {}; // rclone's --bwlimit; empty: no limit
    int dniKopii = 0;     // how many days the remote copies are kept (RetencjaZdalna.h); 0: for good

    bool ustawiony() const { return !cel.trimmed().isEmpty(); }
};

CelWysylania CelZUstawien(const Ustawienia& u);

// One copy folder of the archive folder.
struct KopiaDoWyslania
{
    QString stempel;
    QString kod;
    bool operator==(const KopiaDoWyslania&) const = default;
};

// The remote name a copy folder has while it is being sent; it takes its own name once checked.
inline const QString ROZSZERZENIE_CZESCIOWEJ = QStringLiteral(".czesciowe");
// rclone is ended when for this long it writes nothing.
inline constexpr std::chrono::milliseconds LIMIT_BEZCZYNNOSCI_RCLONE = std::chrono::minutes(10);

// Sent and checked: its mark stands in the stamp folder (CzyKopiaWyslana).
bool CzyWyslana(const QString& archiwum, const KopiaDoWyslania& kopia);

// The copy folders of `archiwum` that wait to be sent, oldest first: each whole copy the history speaks
// of (a good record whose backup is still in its kind folder) without its mark of being sent.
QList<KopiaDoWyslania> KopieDoWyslania(const QString& archiwum);

// The destination with a trailing part: "nas:kopie" + "2024.03.05_07.30.00/KP".
QString SciezkaZdalna(const QString& cel, const QString& dalej);

struct WynikWysylania
{
    bool bezBledow = true; // every pending copy sent and checked (also when none was pending)
    int wyslane = 0;
    int oczekujace = 0; // how many were pending at the start
    QStringList bledy;  // what failed, one line each
};

// The log's lines of the sending step. %1 and %2 as each says.
inline const QString TEKST_WYSYLANIE_START = QStringLiteral("Wysyłanie kopii do drugiego miejsca: %1");
inline const QString TEKST_WYSYLANIE_NIC =
    QStringLiteral("Wszystkie kopie są już wysłane do drugiego miejsca.");
inline const QString TEKST_WYSYLANIE_KOPII = QStringLiteral("Wysyłanie kopii %1 (%2 bajtów)...");
inline const QString TEKST_WYSLANO_KOPIE = QStringLiteral("Wysłano i sprawdzono kopię %1: %2 bajtów w %3 s.");
inline const QString TEKST_NIE_WYSLANO = QStringLiteral(
    "BŁĄD: nie wysłano kopii %1: %2. Kopia zostaje na dysku i zostanie wysłana przy następnym zadaniu.");
// The history's reason for a copy not tried since an older one before it failed.
inline const QString TEKST_CZEKA_ZA_KOPIA = QStringLiteral("czeka za niewysłaną kopią %1");
inline const QString TEKST_WYSYLANIE_KONIEC = QStringLiteral("Wysyłanie kopii zakończone: wysłano %1 z %2.");
inline const QString TEKST_WYSYLANIE_BLAD =
    QStringLiteral("Wysyłanie kopii zakończone z błędem: wysłano %1 z %2; pozostałe czekają na wysłanie.");
inline const QString TEKST_BRAK_CELU_WYSYLANIA = QStringLiteral(
    "Nie ustawiono drugiego miejsca na kopie (KopiaZdalna w sekcji [Dodatkowe] pliku konfig.ini).");
inline const QString TEKST_BRAK_MIEJSCA = QStringLiteral("brak miejsca w miejscu docelowym");
// rclone found nowhere the tool looks for it (platforma::SciezkaRclone), those places named: "nie
// znaleziono programu rclone: nie ma go ani obok programu Zapasnik (/opt/zapasnik/rclone), ani w systemie
// (/usr/bin/rclone)"; on Windows "..., ani w folderach ze zmiennej PATH".
QString TekstBrakuRclone(const QString& katalogNarzedzia);

// How far the sending is: copy `kopia` of the `kopii` that wait, `wyslane` of its `calosc` bytes sent.
struct PostepWysylania
{
    int kopia = 0;
    int kopii = 0;
    quint64 wyslane = 0;
    quint64 calosc = 0;
    bool operator==(const PostepWysylania&) const = default;
};

// Where the sending shows its progress (the window's labels and status bar). Called on the sending's
// thread, about once a second while a copy is sent; must return at once.
class WidokWysylania
{
public:
    virtual ~WidokWysylania() = default;
    virtual void pokazWysylanie(const PostepWysylania& postep) = 0;
};

// Progress that shows nowhere: the command line's sending, the "Sprawdź" button.
class BezWidokuWysylania final : public WidokWysylania
{
public:
    void pokazWysylanie(const PostepWysylania&) override {}
};

inline BezWidokuWysylania BEZ_WIDOKU_WYSYLANIA{};

// rclone's statistics line ("--stats-one-line"): the bytes sent so far and of all, from
// "2024/03/05 07:30:00 NOTICE:     1.090 MiB / 3.815 MiB, 29%, 0 B/s, ETA -"; none for another line.
struct StatystykaRclone
{
    quint64 wyslane = 0;
    quint64 calosc = 0;
    bool operator==(const StatystykaRclone&) const = default;
};
std::optional<StatystykaRclone> StatystykaZLinii(const QString& linia);

// The log's line of a long sending, at most one for each further quarter of a copy.
inline const QString TEKST_POSTEP_WYSYLANIA = QStringLiteral("Wysyłanie kopii %1: wysłano %2 z %3 (%4%).");

class Wysylanie
{
public:
    struct Zaleznosci
    {
        UruchamiaczPolecen& uruchamiacz;
        Dziennik& dziennik;
        QString katalogNarzedzia = {}; // rclone is looked for beside the tool first
        // Asked between copies and while rclone runs; true stops the step there.
        const Przerwanie& przerwanie = BEZ_PRZERWANIA;
        // rclone's executable; empty: found as the system's lookup says (platforma::SciezkaRclone).
        QString rclone = {};
        // Where the progress shows (none: nowhere) and how long at least between its lines in the log.
        WidokWysylania& widok = BEZ_WIDOKU_WYSYLANIA;
        std::chrono::milliseconds odstepWpisowPostepu = std::chrono::minutes(1);
        // rclone is ended when for this long it neither writes nor sends a byte more.
        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_RCLONE;
    };

    Wysylanie(Zaleznosci zaleznosci, CelWysylania cel);

    // Sends every copy of `archiwum` that waits, oldest first, each checked; stops at the first that
    // fails (the rest wait for the next try). The log gets the step's lines.
    WynikWysylania wyslijOczekujace(const QString& archiwum);

    // The "Sprawdź" button: makes the destination's folder, writes a small file there and deletes it.
    // An empty text when all went well, else what is wrong, in plain words.
    QString sprawdzCel();

    const CelWysylania& cel() const { return m_cel; }
    // One rclone run with the shared options before `argumenty`; the output into `wyjscie`; `postep`
    // (when given) is asked while it runs and counts as its progress.
    int rclone(const QStringList& argumenty, QString* wyjscie, std::function<quint64()> postep = {});
    // Why rclone failed, in plain words, from its exit code and output.
    QString powod(int kod, const QString& wyjscie) const;

private:
    // The copy of a folder with rclone's statistics read as they come: the progress shown and now and
    // then logged, and a transfer that goes on never taken for a stalled one.
    int kopiuj(const QStringList& argumenty, const QString& nazwa, QString* wyjscie);
    // True when the destination tells its free room (rclone about) and it is below `bajty`.
    bool brakMiejsca(qint64 bajty);
    // Sends and checks one copy folder; the failure's reason, or an empty text.
    QString wyslij(const QString& archiwum, const KopiaDoWyslania& kopia);

    Zaleznosci m_z;
    CelWysylania m_cel;
    QString m_program;
    PostepWysylania m_postep; // of the copy being sent
};

} // namespace zapasnik

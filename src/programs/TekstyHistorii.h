// What the "Historia kopii" window shows of the job history: each record as the texts of its row, as
// people read them (a date, the result with what failed, the size in MB, how long the program took),
// and the colour of the row.
#pragma once

#include "programs/HistoriaKopii.h"

#include <QList>
#include <QString>

namespace zapasnik {

// The colour of a row, explained by the window's legend.
enum class KolorWpisu
{
    Zwykly,       // the steps that ran succeeded, the copy was not checked
    Blad,         // something failed
    Zweryfikowany // succeeded, and the copy restored in the check
};

struct WierszOknaHistorii
{
    QString data;    // "13.12.2026 17:30"
    QString program; // the display name
    QString kod;     // the kind code
    QString wynik;   // "udane", "udane, kopia zweryfikowana", "błąd: kopia bazy, archiwum raportów"
    QString rozmiar; // "12,3 MB", "-" when no backup was made
    QString czas;    // how long this program took, "2 min 14 s"
    QString baza;    // the steps, as the history file writes them
    QString raporty;
    QString pliki;
    QString weryfikacja;
    QString uruchomienie; // who started the job
    QString drugieMiejsce; // the copy's sending: "wysłano i sprawdzono", "nie wysłano: ...", or empty
    KolorWpisu kolor = KolorWpisu::Zwykly;
    bool operator==(const WierszOknaHistorii&) const = default;
};

// A job stamp as a date and time ("2024.03.05_07.30.00" -> "05.03.2024 07:30"); a text that is no stamp
// stays as it is.
QString TekstDatyZadania(const QString& stempel);
// A size in megabytes with one decimal ("12,3 MB"); a backup under 0,1 MB shows as 0,1 MB, none as "-".
QString TekstRozmiaruKopii(qint64 bajty);
// A duration: "14 s", "2 min 14 s", "1 godz. 5 min 0 s".
QString TekstCzasuTrwania(qint64 sekundy);
// The result of a record: "udane", with "kopia zweryfikowana" when its check passed, or "błąd:" with
// what failed.
QString TekstWynikuWpisu(const WpisHistorii& wpis);
KolorWpisu KolorWpisuHistorii(const WpisHistorii& wpis);
// The copy's sending to the second place: "wysłano i sprawdzono", "nie wysłano: " with the reason, or
// empty when it was not tried (no destination set).
QString TekstWyslania(const WpisHistorii& wpis);

// The rows of the window, newest job first (the records of one job in file order). A record's time is
// counted from the previous record of the same job, since each record holds the time from the job's start.
QList<WierszOknaHistorii> WierszeOknaHistorii(const QList<WpisHistorii>& historia);

} // namespace zapasnik

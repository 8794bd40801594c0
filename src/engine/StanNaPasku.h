// What the main window's status bar and the tray's tooltip tell at a glance: the last job's time and
// result, the next automatic copy slot, the age of the newest good copy, and where a running job is.
// No widgets: the window shows what this says, on the clock it is given.
#pragma once

#include "archive/Archiwizacja.h"
#include "core/Formaty.h"
#include "core/Zegar.h"
#include "programs/HistoriaKopii.h"
#include "programs/ListaProgramow.h"
#include "settings/Ustawienia.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zapasnik {

inline const QString TEKST_AUTOMAT_WYLACZONY = QStringLiteral("Automatyczna archiwizacja wyłączona");

struct TekstyStanu
{
    QString ostatnie;          // the last job's time and result
    std::optional<bool> udane; // that result; none while the history knows no job
    QString termin;            // the next automatic copy slot, or that there is none
    QString kopia;             // the age of the newest good copy
};

class StanNaPasku
{
public:
    StanNaPasku(const Zegar& zegar, const Formaty& formaty) : m_zegar(zegar), m_formaty(formaty) {}

    // The first copy slot of `harmonogram` (a ticked slot on a ticked weekday) after now; none when no
    // slot or no weekday is ticked.
    std::optional<QDateTime> nastepnyTermin(const Ustawienia& harmonogram) const;
    // That slot as the window names it, or that automatic archiving is off.
    QString tekstTerminu(bool automat, const Ustawienia& harmonogram) const;

    // Everything the status bar says. The last job is the newest in `historia` (none from the future);
    // the newest good copy is that of any program of `lista` whose backup is still in `archiwum`, and
    // the programs without one are named.
    TekstyStanu opisz(const QList<WpisHistorii>& historia, const QString& archiwum,
                      const ListaProgramow& lista, bool automat, const Ustawienia& harmonogram) const;

private:
    const Zegar& m_zegar;
    const Formaty& m_formaty;
};

// "Program 2 z 3: kopia bazy danych, 120 MB": where a running job is; while the copies are sent,
// "Wysyłanie kopii 2 z 3: 120 MB z 300 MB".
QString TekstPostepu(const PostepZadania& postep);
// A count of bytes as people read it: "512 kB", "120 MB", "2,4 GB".
QString TekstBajtow(quint64 bajty);
// How long ago, at `teraz`, `chwila` was: "przed chwilą", "5 min temu", "3 godz. temu", "4 dni temu".
QString TekstMinionegoCzasu(const QDateTime& chwila, const QDateTime& teraz);

} // namespace zapasnik

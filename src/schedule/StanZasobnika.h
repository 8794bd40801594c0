// What the tray shows of the jobs: a job in progress, a failed last job (until the next good one), the
// last job's date and result in the tooltip, a notice of a failed automatic job and, once a day, of
// programs whose newest good copy is too old. No widgets: the window paints what this decides.
#pragma once

#include "core/Formaty.h"
#include "core/Zegar.h"
#include "programs/HistoriaKopii.h"
#include "programs/ListaProgramow.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zapasnik {

struct Powiadomienie
{
    QString tytul;
    QString tekst;
};

enum class StanIkony
{
    Spoczynek,
    WToku,
    Nieudane,
};

class StanZasobnika
{
public:
    StanZasobnika(const Zegar& zegar, const Formaty& formaty) : m_zegar(zegar), m_formaty(formaty) {}

    void zadanieRozpoczete() { m_trwa = true; }
    // The job ended; `wpisy` are its records in the history (those of its stamp). A failed job started
    // by the schedule (or a catch-up) gives a notice.
    std::optional<Powiadomienie> zadanieZakonczone(const QList<WpisHistorii>& wpisy);
    // The same when the job's own result is known (`udane`): that decides the state, whatever became of
    // its records (a history that could not be written holds none, or a partial set); `uruchomienie`
    // is who asked for the job, `start` when it began (the time shown when it left no records).
    std::optional<Powiadomienie> zadanieZakonczone(bool udane, Uruchomienie uruchomienie,
                                                   const QDateTime& start, const QList<WpisHistorii>& wpisy);
    // The last job as the history tells it at start-up (no notice).
    void ostatnieZHistorii(const QList<WpisHistorii>& historia);
    // The history as it stands once a job has ended and its result is taken: what is read later is
    // measured against it (poOdczycieHistorii).
    void zapamietajHistorie(const QList<WpisHistorii>& historia);
    // The history read again while no job runs here: another process may have written to it since (the
    // copies that waited sent or not by "zapasnik --wyslij", a job of the command line). When the records
    // of the newest job differ from those last seen, the last job's state is theirs; while they stay as
    // they were, a job's own result stands (its history may not have been written). No notice. True
    // when the state changed.
    bool poOdczycieHistorii(const QList<WpisHistorii>& historia);

    // Once a day (the first call of each day that finds something): the programs of `lista` whose
    // newest good copy is older than `dni` days, or that have none. A copy counts only while its backup
    // is in `archiwum`, and not when its record is dated in the future. 0 days turns it off.
    std::optional<Powiadomienie> sprawdzWiekKopii(const QString& archiwum,
                                                  const QList<WpisHistorii>& historia,
                                                  const ListaProgramow& lista, int dni);

    StanIkony ikona() const;
    // The tooltip: the job in progress, or the last job's date and result; empty while none is known.
    QString podpowiedz() const;

private:
    const Zegar& m_zegar;
    const Formaty& m_formaty;
    bool m_trwa = false;
    std::optional<bool> m_ostatnieUdane;
    QDateTime m_ostatnie;
    QList<WpisHistorii> m_widziane; // the newest job's records when the history was last taken in
    QDate m_dzienAlarmu;
};

// The records of the newest job in `historia` (all those with its stamp) that is dated no later than
// `teraz`: a record from the future (a clock that was ahead) is no last job.
QList<WpisHistorii> WpisyOstatniegoZadania(const QList<WpisHistorii>& historia, const QDateTime& teraz);

} // namespace zapasnik

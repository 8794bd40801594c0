/*
 * Keeps the tray's picture of the jobs: whether one runs, the last job's time and result, and the
 * newest job's records as last seen. Start-up fills it from the history, and zadanieRozpoczete and
 * zadanieZakonczone bracket each job of this process. Later rereads take in another process's
 * records only when they differ from those remembered. ikona and podpowiedz render the state, and
 * sprawdzWiekKopii gives at most one age notice a day.
 */
#include "schedule/StanZasobnika.h"

#include "programs/KopieNaDysku.h"

namespace zapasnik {

namespace {

const QString TYTUL = QStringLiteral("Zapasnik");

// True for an empty list, so callers that treat no records as unknown check for emptiness first.
bool Udane(const QList<WpisHistorii>& wpisy)
{
    for (const WpisHistorii& w : wpisy)
        if (!w.udany())
            return false;
    return true;
}

} // namespace

QList<WpisHistorii> WpisyOstatniegoZadania(const QList<WpisHistorii>& historia, const QDateTime& teraz)
{
    QDateTime najnowsza;
    QString stempel;
    for (const WpisHistorii& w : historia) {
        if (CzyZPrzyszlosci(w, teraz))
            continue;
        const QDateTime chwila = ChwilaStempla(w.stempel);
        // With >= the later record in the list wins among equal moments, and its stamp picks the
        // job.
        if (!najnowsza.isValid() || chwila >= najnowsza) {
            najnowsza = chwila;
            stempel = w.stempel;
        }
    }
    // The second pass gathers every record sharing the chosen stamp, wherever it sits in the list.
    QList<WpisHistorii> wpisy;
    for (const WpisHistorii& w : historia)
        if (w.stempel == stempel)
            wpisy << w;
    return wpisy;
}

void StanZasobnika::ostatnieZHistorii(const QList<WpisHistorii>& historia)
{
    const QList<WpisHistorii> wpisy = WpisyOstatniegoZadania(historia, m_zegar.teraz());
    m_widziane = wpisy;
    // No records: the last job stays unknown, so the icon rests and the tooltip stays empty.
    if (wpisy.isEmpty())
        return;
    m_ostatnie = ChwilaStempla(wpisy.first().stempel);
    m_ostatnieUdane = Udane(wpisy);
}

void StanZasobnika::zapamietajHistorie(const QList<WpisHistorii>& historia)
{
    m_widziane = WpisyOstatniegoZadania(historia, m_zegar.teraz());
}

bool StanZasobnika::poOdczycieHistorii(const QList<WpisHistorii>& historia)
{
    // While a job of this process runs, its own end call decides the state, so rereads are
    // ignored.
    if (m_trwa)
        return false;
    const QList<WpisHistorii> wpisy = WpisyOstatniegoZadania(historia, m_zegar.teraz());
    // Unchanged records keep a job's own result, which may differ from a history it could not
    // write.
    if (wpisy == m_widziane)
        return false;
    m_widziane = wpisy;
    const std::optional<bool> udane = wpisy.isEmpty() ? std::nullopt : std::optional<bool>(Udane(wpisy));
    const QDateTime ostatnie = wpisy.isEmpty() ? QDateTime() : ChwilaStempla(wpisy.first().stempel);
    // Changed records that give the same time and result are remembered but need no repaint.
    if (udane == m_ostatnieUdane && ostatnie == m_ostatnie)
        return false;
    m_ostatnieUdane = udane;
    m_ostatnie = ostatnie;
    return true;
}

std::optional<Powiadomienie> StanZasobnika::zadanieZakonczone(const QList<WpisHistorii>& wpisy)
{
    if (wpisy.isEmpty()) {
        m_trwa = false;
        return std::nullopt;
    }
    return zadanieZakonczone(Udane(wpisy), wpisy.first().uruchomienie, ChwilaStempla(wpisy.first().stempel),
                             wpisy);
}

std::optional<Powiadomienie> StanZasobnika::zadanieZakonczone(bool udane, Uruchomienie uruchomienie,
                                                              const QDateTime& start,
                                                              const QList<WpisHistorii>& wpisy)
{
    m_trwa = false;
    // The records' stamp wins over start when there are records; start only dates a job that left
    // none.
    m_ostatnie = wpisy.isEmpty() ? start : ChwilaStempla(wpisy.first().stempel);
    m_ostatnieUdane = udane;
    // Only a failed job of the schedule or a catch-up gives a notice; any other failure only sets
    // the icon.
    if (udane || (uruchomienie != Uruchomienie::Harmonogram && uruchomienie != Uruchomienie::Nadrobienie))
        return std::nullopt;
    QStringList nieudane;
    for (const WpisHistorii& w : wpisy)
        if (!w.udany())
            nieudane << w.nazwa;
    const QString kiedy = m_formaty.tekstDatyICzasu(m_ostatnie);
    // A failure whose records are all good, or that left none, names no program.
    if (nieudane.isEmpty())
        return Powiadomienie{TYTUL, QStringLiteral("Automatyczna archiwizacja z %1 nie powiodła się. "
                                                   "Szczegóły w zakładce \"Logi\".")
                                        .arg(kiedy)};
    return Powiadomienie{TYTUL, QStringLiteral("Automatyczna archiwizacja z %1 nie powiodła się: %2. "
                                               "Szczegóły w zakładce \"Logi\".")
                                    .arg(kiedy, nieudane.join(QStringLiteral(", ")))};
}

std::optional<Powiadomienie> StanZasobnika::sprawdzWiekKopii(const QString& archiwum,
                                                             const QList<WpisHistorii>& historia,
                                                             const ListaProgramow& lista, int dni)
{
    const QDateTime teraz = m_zegar.teraz();
    // Zero or negative days turn the check off. A notice given today stops further checks until
    // the date changes, while a check that finds nothing leaves the day unset.
    if (dni <= 0 || m_dzienAlarmu == teraz.date())
        return std::nullopt;
    const KopieNaDysku kopie(archiwum);
    QStringList stare;
    for (int i = 0; i < lista.liczba(); ++i) {
        const std::optional<WpisHistorii> kopia =
            OcenKopie(historia, lista.KONFIG().at(i), teraz, kopie).kopia;
        // With dni 7, a copy 7 days and 1 second old is past 604800 seconds and counts as old.
        if (!kopia || ChwilaStempla(kopia->stempel).secsTo(teraz) > qint64(dni) * 86400)
            stare << lista.nazwy().value(i);
    }
    if (stare.isEmpty())
        return std::nullopt;
    m_dzienAlarmu = teraz.date();
    return Powiadomienie{TYTUL, QStringLiteral("Brak udanej kopii nowszej niż %1 dni: %2.")
                                    .arg(dni)
                                    .arg(stare.join(QStringLiteral(", ")))};
}

StanIkony StanZasobnika::ikona() const
{
    if (m_trwa)
        return StanIkony::WToku;
    // An unknown result shows rest, not failure.
    return m_ostatnieUdane.value_or(true) ? StanIkony::Spoczynek : StanIkony::Nieudane;
}

QString StanZasobnika::podpowiedz() const
{
    if (m_trwa)
        return TYTUL + QStringLiteral(" - archiwizacja w toku");
    if (!m_ostatnieUdane)
        return {}; // no job known: nothing to name
    return TYTUL + QStringLiteral(" - ostatnie zadanie: ") + m_formaty.tekstDatyICzasu(m_ostatnie) +
           (*m_ostatnieUdane ? QStringLiteral(", udane") : QStringLiteral(", NIEUDANE"));
}

} // namespace zapasnik

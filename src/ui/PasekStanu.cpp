/*
 * Keeps the main window's status-bar labels current. odswiez reads the archive folder's history,
 * lets StanNaPasku turn it into texts, and sets the last-job, newest-copy and next-slot labels and
 * the colour of the first. A one-second timer updates only the next-slot text on most ticks and
 * does a full odswiez every TIKI_ODSWIEZANIA ticks. While the archive action is disabled a job
 * counts as running: the state labels are hidden, a progress label shows instead, and the timer
 * does nothing until the action is enabled again, which triggers a fresh odswiez.
 */
#include "ui/PasekStanu.h"

#include "programs/HistoriaKopii.h"
#include "ui/DodatkiOkna.h"
#include "ui/Glowne.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

namespace zapasnik {

namespace {

// The history is read again this often (in one-second ticks), for the age of the newest copy.
constexpr int TIKI_ODSWIEZANIA = 60;
const QString TEKST_ZADANIE_W_TOKU = QStringLiteral("Zadanie w toku ...");
const QColor KOLOR_UDANE(0x1b, 0x7a, 0x1b);
const QColor KOLOR_NIEUDANE(0xc0, 0x00, 0x00);

QLabel* NowaEtykieta(QStatusBar& pasek, const char* nazwa)
{
    auto* etykieta = new QLabel(&pasek);
    etykieta->setObjectName(QLatin1String(nazwa));
    pasek.addWidget(etykieta);
    return etykieta;
}

} // namespace

// The labels are added in initialiser order, which is their left-to-right order on the bar; this
// object is parented to the main window, which deletes it.
PasekStanu::PasekStanu(const Zaleznosci& z)
    : QObject(&z.okno), m_okno(z.okno), m_pasek(z.pasek), m_dodatki(z.dodatki), m_aArchiwizuj(z.aArchiwizuj),
      m_stan(z.zegar, z.formaty), m_ostatnie(NowaEtykieta(z.pasek, "LOstatnieZadanie")),
      m_postep(NowaEtykieta(z.pasek, "LPostepZadania")), m_termin(NowaEtykieta(z.pasek, "LNastepnaKopia")),
      m_kopia(NowaEtykieta(z.pasek, "LNajnowszaKopia"))
{
    setObjectName(QStringLiteral("PasekStanu"));
    z.pasek.setSizeGripEnabled(false);
    m_postep->hide();
    connect(&m_aArchiwizuj, &QAction::changed, this, &PasekStanu::poZmianieArchiwizuj);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PasekStanu::tik);
    m_timer.start();
}

void PasekStanu::odswiez()
{
    // Any full refresh, whether from a tick or from a job's end, restarts the countdown to the
    // next one.
    m_tikiDoOdswiezenia = TIKI_ODSWIEZANIA;
    const QString archiwum = m_okno.katalogArchiwum();
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    const TekstyStanu t = m_stan.opisz(historia, archiwum, m_okno.lista(), m_okno.trybAutomatyczny(),
                                       m_okno.ustawieniaZKontrolek());
    // The tray tells the last job from the same reading (another process may have written to it).
    if (!m_trwa)
        m_dodatki.poOdczycieHistorii(historia);
    m_ostatnie->setText(t.ostatnie);
    // Green after a good job, red (and bold) after a failed one, as the bar's text otherwise.
    QPalette paleta = m_pasek.palette();
    // When t.udane holds no value (no job yet), the label keeps the bar's text colour, and because
    // an empty value does not equal false, the font stays normal.
    if (t.udane)
        paleta.setColor(QPalette::WindowText, *t.udane ? KOLOR_UDANE : KOLOR_NIEUDANE);
    m_ostatnie->setPalette(paleta);
    QFont czcionka = m_pasek.font();
    czcionka.setBold(t.udane == false);
    m_ostatnie->setFont(czcionka);
    m_kopia->setText(t.kopia);
    m_termin->setText(t.termin);
    if (!m_trwa)
        m_dodatki.ustawDopisekPodpowiedzi(t.termin);
}

void PasekStanu::pokazPostep(const PostepZadania& postep)
{
    if (!m_trwa)
        return; // a late report of a job that has ended
    m_postep->setText(TekstPostepu(postep));
    m_dodatki.ustawDopisekPodpowiedzi(m_postep->text());
}

void PasekStanu::tik()
{
    if (m_trwa)
        return;
    // The countdown starts at 0, so the first tick after construction already refreshes;
    // afterwards it starts at 60 and the 60th tick refreshes.
    if (--m_tikiDoOdswiezenia <= 0) {
        odswiez();
        return;
    }
    pokazTermin();
}

void PasekStanu::pokazTermin()
{
    const QString termin = m_stan.tekstTerminu(m_okno.trybAutomatyczny(), m_okno.ustawieniaZKontrolek());
    // An unchanged slot text leaves both the label and the tray's tooltip alone.
    if (termin == m_termin->text())
        return;
    m_termin->setText(termin);
    m_dodatki.ustawDopisekPodpowiedzi(termin);
}

void PasekStanu::poZmianieArchiwizuj()
{
    const bool trwa = !m_aArchiwizuj.isEnabled();
    // QAction::changed fires for any property change, such as text or icon, so only a change of
    // the enabled state is acted on; m_trwa changes only here.
    if (trwa == m_trwa)
        return;
    m_trwa = trwa;
    m_ostatnie->setVisible(!trwa);
    m_kopia->setVisible(!trwa);
    m_termin->setVisible(!trwa);
    m_postep->setVisible(trwa);
    if (trwa) {
        m_postep->setText(TEKST_ZADANIE_W_TOKU);
        // The tooltip's extra line is cleared until the first progress report arrives.
        m_dodatki.ustawDopisekPodpowiedzi(QString());
        return;
    }
    odswiez();
}

} // namespace zapasnik

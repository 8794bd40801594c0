/*
 * Extends the main window with two "Dane" menu actions, the extra settings it carries between the
 * record and the dialog, and the tray's job status. A one-second timer, started by poStarcie,
 * drives the catch-up of a missed slot and a periodic check of copy age. Job start and end are
 * read from the enabled state of the archiving action. Start records the moment. End gathers that
 * job's history records and turns them into the tray icon, the tooltip and possibly a
 * powiadomienie signal, which is shown as a tray balloon.
 */
#include "ui/DodatkiOkna.h"

#include "ui/DialogOpcjiDodatkowych.h"
#include "ui/Glowne.h"
#include "ui/Ikony.h"
#include "ui/OknoHistorii.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <utility>

namespace zapasnik {

namespace {

// The age of the copies is looked at every this many ticks (and after every job).
constexpr int TIKI_SPRAWDZANIA_WIEKU = 600;

// The tray icon with a dot in a corner: amber while a job runs, red after a failed one.
QIcon IkonaZeStanem(StanIkony stan)
{
    const QIcon podstawowa = ui::IkonaTraya();
    if (stan == StanIkony::Spoczynek)
        return podstawowa;
    QIcon wynik;
    // Several sizes so the tray can pick a sharp one; at 32 px, for example, the dot is 16 px wide
    // at (15, 15), one pixel from the lower right edges, with a 2 px white rim.
    for (int rozmiar : {16, 22, 24, 32, 48, 64}) {
        QPixmap obraz = podstawowa.pixmap(rozmiar, rozmiar);
        QPainter p(&obraz);
        p.setRenderHint(QPainter::Antialiasing);
        const int srednica = rozmiar / 2;
        p.setPen(QPen(Qt::white, std::max(1, rozmiar / 16)));
        p.setBrush(stan == StanIkony::WToku ? QColor(240, 170, 0) : QColor(215, 0, 0));
        p.drawEllipse(rozmiar - srednica - 1, rozmiar - srednica - 1, srednica, srednica);
        p.end();
        wynik.addPixmap(obraz);
    }
    return wynik;
}

} // namespace

DodatkiOkna::DodatkiOkna(const Zaleznosci& z)
    : QObject(&z.okno), m_okno(z.okno), m_zegar(z.zegar), m_stan(z.zegar, z.formaty), m_nadrabianie(z.zegar),
      m_aArchiwizuj(z.aArchiwizuj), m_aHistoria(new QAction(QStringLiteral("Historia kopii"), &z.okno)),
      m_aOpcje(new QAction(QStringLiteral("Opcje dodatkowe..."), &z.okno)), m_tray(z.tray)
{
    setObjectName(QStringLiteral("DodatkiOkna"));
    m_aHistoria->setObjectName(QStringLiteral("aHistoria"));
    m_aOpcje->setObjectName(QStringLiteral("aOpcjeDodatkowe"));
    connect(m_aHistoria, &QAction::triggered, this,
            [this] { m_okno.wykonaj([this] { aHistoriaExecute(); }); });
    connect(m_aOpcje, &QAction::triggered, this,
            [this] { m_okno.wykonaj([this] { aOpcjeDodatkoweExecute(); }); });
    // In "Dane", just before the separator above "Zamknij program".
    QAction* przed = nullptr;
    // The last separator is searched from the end; with none, `przed` stays null and insertAction
    // appends both actions at the end.
    const QList<QAction*> akcje = z.menuDane.actions();
    for (qsizetype i = akcje.size() - 1; i >= 0; --i)
        if (akcje.at(i)->isSeparator()) {
            przed = akcje.at(i);
            break;
        }
    z.menuDane.insertAction(przed, m_aHistoria);
    z.menuDane.insertAction(przed, m_aOpcje);

    connect(this, &DodatkiOkna::powiadomienie, this, [this](const Powiadomienie& p) {
        // Shown only while the tray icon is visible and the platform supports balloons, and for 15
        // seconds.
        if (m_tray.isVisible() && QSystemTrayIcon::supportsMessages())
            m_tray.showMessage(p.tytul, p.tekst, QSystemTrayIcon::Warning, 15000);
    });
    // Every change of the action arrives here, not only enable and disable; poZmianieArchiwizuj
    // acts only when the enabled state flips.
    connect(&m_aArchiwizuj, &QAction::changed, this, &DodatkiOkna::poZmianieArchiwizuj);
    // One tick a second: TIKI_SPRAWDZANIA_WIEKU of 600 gives an age check every ten minutes.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &DodatkiOkna::tik);
}

// zUstawien and doUstawien must list the same fields, or a value is lost on its way to the dialog
// or the file.
void DodatkiOkna::zUstawien(const Ustawienia& u)
{
    m_weryfikuj = u.Weryfikuj;
    m_nadrabiaj = u.Nadrabiaj;
    m_alarmPoDniach = u.AlarmPoDniach;
    m_kopiaZdalna = u.KopiaZdalna;
    m_konfiguracjaRclone = u.KonfiguracjaRclone;
    m_hasloRclone = u.HasloRclone;
    m_dniKopiiZdalnych = u.DniKopiiZdalnych;
    m_limitPasma = u.LimitPasma;
    m_niezmienioneZPoprzedniej = u.NiezmienioneZPoprzedniej;
}

void DodatkiOkna::doUstawien(Ustawienia& u) const
{
    u.Weryfikuj = m_weryfikuj;
    u.Nadrabiaj = m_nadrabiaj;
    u.AlarmPoDniach = m_alarmPoDniach;
    u.KopiaZdalna = m_kopiaZdalna;
    u.KonfiguracjaRclone = m_konfiguracjaRclone;
    u.HasloRclone = m_hasloRclone;
    u.DniKopiiZdalnych = m_dniKopiiZdalnych;
    u.LimitPasma = m_limitPasma;
    u.NiezmienioneZPoprzedniej = m_niezmienioneZPoprzedniej;
}

QString DodatkiOkna::archiwum() const
{
    return m_okno.katalogArchiwum();
}

void DodatkiOkna::poStarcie()
{
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum());
    m_stan.ostatnieZHistorii(historia);
    // A record dated in the future (a clock that was ahead) is no job since the missed slot.
    const QList<WpisHistorii> ostatnie = WpisyOstatniegoZadania(historia, m_zegar.teraz());
    m_nadrabianie.poStarcie(m_nadrabiaj, m_okno,
                            ostatnie.isEmpty() ? QDateTime() : ChwilaStempla(ostatnie.first().stempel));
    pokazStan();
    m_tikiDoSprawdzenia = 60; // the age of the copies a minute after start-up
    m_timer.start();
}

void DodatkiOkna::tik()
{
    if (m_nadrabianie.czasNadrobic(m_okno))
        m_okno.wykonaj([this] { m_okno.archiwizuj(Uruchomienie::Nadrobienie); });
    if (--m_tikiDoSprawdzenia <= 0) {
        m_tikiDoSprawdzenia = TIKI_SPRAWDZANIA_WIEKU;
        sprawdzWiek();
    }
}

void DodatkiOkna::sprawdzWiek()
{
    // 0 means never, and nothing is checked while a job runs.
    if (m_alarmPoDniach <= 0 || m_trwa)
        return;
    const QString katalog = archiwum();
    if (const auto p =
            m_stan.sprawdzWiekKopii(katalog, CzytajHistorie(katalog), m_okno.lista(), m_alarmPoDniach);
        p)
        Q_EMIT powiadomienie(*p);
}

void DodatkiOkna::poZmianieArchiwizuj()
{
    // A disabled archiving action means a job is running.
    const bool trwa = !m_aArchiwizuj.isEnabled();
    if (trwa == m_trwa)
        return;
    m_trwa = trwa;
    if (trwa) {
        QDateTime start = m_zegar.teraz();
        // Milliseconds are dropped so a record stamped within the job's first second still
        // compares as not earlier than the start.
        start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
        m_startZadania = start;
        m_nadrabianie.zadanieWykonane();
        m_stan.zadanieRozpoczete();
        pokazStan();
        return;
    }
    // The job's records: those of the newest stamp since the job started.
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum());
    QList<WpisHistorii> wpisy;
    for (const WpisHistorii& w : WpisyOstatniegoZadania(historia, m_zegar.teraz()))
        if (ChwilaStempla(w.stempel) >= m_startZadania)
            wpisy << w;
    // The end report is taken and cleared, so it serves this job only; without one, or when it
    // says nothing was started, the verdict comes from the records alone.
    const std::optional<KoniecArchiwizacji> koniec = std::exchange(m_koniec, std::nullopt);
    const std::optional<Powiadomienie> p =
        koniec && koniec->uruchomiono
            ? m_stan.zadanieZakonczone(koniec->udane, koniec->uruchomienie, m_startZadania, wpisy)
            : m_stan.zadanieZakonczone(wpisy);
    m_stan.zapamietajHistorie(historia);
    pokazStan();
    if (p)
        Q_EMIT powiadomienie(*p);
}

void DodatkiOkna::poOdczycieHistorii(const QList<WpisHistorii>& historia)
{
    // History read while a job runs is ignored, because the job's end reads it itself.
    if (!m_trwa && m_stan.poOdczycieHistorii(historia))
        pokazStan();
}

void DodatkiOkna::pokazStan()
{
    m_tray.setIcon(IkonaZeStanem(m_stan.ikona()));
    pokazPodpowiedz();
}

void DodatkiOkna::ustawDopisekPodpowiedzi(const QString& dopisek)
{
    // An unchanged note does not rebuild the tooltip.
    if (dopisek == m_dopisek)
        return;
    m_dopisek = dopisek;
    pokazPodpowiedz();
}

void DodatkiOkna::pokazPodpowiedz()
{
    QStringList linie{m_stan.podpowiedz(), m_dopisek};
    // Empty parts are dropped so the tooltip has no blank line.
    linie.removeAll(QString());
    m_tray.setToolTip(linie.join(QLatin1Char('\n')));
}

void DodatkiOkna::aHistoriaExecute()
{
    auto* okno = new OknoHistorii(archiwum(), &m_okno);
    okno->show();
}

void DodatkiOkna::aOpcjeDodatkoweExecute()
{
    // The record carries only this object's fields; after OK they come back and are saved through
    // m_okno.ZapiszDoINI, while Cancel changes nothing.
    Ustawienia u;
    doUstawien(u);
    DialogOpcjiDodatkowych dialog(u, &m_okno, QCoreApplication::applicationDirPath());
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.doUstawien(u);
    zUstawien(u);
    m_okno.ZapiszDoINI();
}

} // namespace zapasnik

// What the main window does beyond its own controls: the options of section "Dodatkowe", the menu
// items "Historia kopii" and "Opcje dodatkowe", the tray's state of the jobs and its notices, and the
// catch-up of a missed copy slot. The decisions are made by StanZasobnika and Nadrabianie
// (src/schedule); this binds them to the window, the tray and the history in the archive folder.
#pragma once

#include "core/Formaty.h"
#include "core/Zegar.h"
#include "engine/WykonawcaZadan.h"
#include "programs/HistoriaKopii.h"
#include "schedule/Nadrabianie.h"
#include "schedule/StanZasobnika.h"
#include "settings/Ustawienia.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace zapasnik {

class TFGlowne;

class DodatkiOkna : public QObject
{
    Q_OBJECT

public:
    struct Zaleznosci
    {
        TFGlowne& okno;
        QAction& aArchiwizuj;  // its enabled state tells a job's start and end
        QSystemTrayIcon& tray; // the state of the jobs and the notices
        QMenu& menuDane;       // "Dane": the two items go in before its last separator
        const Zegar& zegar;
        const Formaty& formaty;
    };

    explicit DodatkiOkna(const Zaleznosci& zaleznosci);

    // The options between the settings record and here (the window has no controls for them).
    void zUstawien(const Ustawienia& u);
    void doUstawien(Ustawienia& u) const;

    // After start-up (the settings and the automatic-archiving state in force): the tray's state from
    // the history, and a catch-up when one is due.
    void poStarcie();
    // One tick: the catch-up when its time has come, and now and then the age of the copies.
    void tik();

    // A line the tray's tooltip gives under the state of the jobs (the next copy slot, a running job's
    // progress); empty: none.
    void ustawDopisekPodpowiedzi(const QString& dopisek);
    // The history as the status bar has just read it (every minute, and after start-up and a job): the
    // tray's state and tooltip follow what it says of the last job when another process wrote to it.
    void poOdczycieHistorii(const QList<WpisHistorii>& historia);
    // An archive job's own result, told before its command is given back: the tray's state at the
    // job's end comes from it, not from what the history holds.
    void zakonczonoArchiwizacje(const KoniecArchiwizacji& koniec) { m_koniec = koniec; }

    const StanZasobnika& stanZasobnika() const { return m_stan; }
    const Nadrabianie& nadrabianie() const { return m_nadrabianie; }
    QAction* aHistoria() const { return m_aHistoria; }
    QAction* aOpcjeDodatkowe() const { return m_aOpcje; }

    void aHistoriaExecute();
    void aOpcjeDodatkoweExecute();

Q_SIGNALS:
    // A notice of the tray (a failed job, copies too old), shown as a tray message.
    void powiadomienie(const zapasnik::Powiadomienie& powiadomienie);

private:
    QString archiwum() const;
    void poZmianieArchiwizuj();
    void pokazStan();
    void pokazPodpowiedz();
    void sprawdzWiek();

    TFGlowne& m_okno;
    const Zegar& m_zegar;
    StanZasobnika m_stan;
    Nadrabianie m_nadrabianie;
    QAction& m_aArchiwizuj;
    QAction* m_aHistoria;
    QAction* m_aOpcje;
    QSystemTrayIcon& m_tray;
    QTimer m_timer;
    bool m_weryfikuj = false;
    bool m_nadrabiaj = false;
    int m_alarmPoDniach = 3;
    // The second place for the copies (sending through rclone).
    QString m_kopiaZdalna;
    QString m_konfiguracjaRclone;
    QString m_hasloRclone;
    int m_dniKopiiZdalnych = 0;
    QString m_limitPasma;
    bool m_niezmienioneZPoprzedniej = true;
    bool m_trwa = false;
    QDateTime m_startZadania;
    std::optional<KoniecArchiwizacji> m_koniec; // the result of the job that is ending
    int m_tikiDoSprawdzenia = 0;
    QString m_dopisek;
};

} // namespace zapasnik

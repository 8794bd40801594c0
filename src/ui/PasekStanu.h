// The main window's status bar: the last job's time and result (green or red), the next automatic copy
// slot, the age of the newest good copy, and while a job runs where it is. The texts come from
// StanNaPasku; this only shows them, gives the tray's tooltip its line too, and hands the tray each
// reading of the history, so that both tell the last job alike.
#pragma once

#include "core/Formaty.h"
#include "core/Zegar.h"
#include "engine/StanNaPasku.h"

#include <QObject>
#include <QTimer>

class QAction;
class QLabel;
class QStatusBar;

namespace zapasnik {

class DodatkiOkna;
class TFGlowne;

class PasekStanu : public QObject
{
    Q_OBJECT

public:
    struct Zaleznosci
    {
        TFGlowne& okno;
        QStatusBar& pasek;
        QAction& aArchiwizuj; // its enabled state tells a job's start and end
        DodatkiOkna& dodatki; // the tray's tooltip
        const Zegar& zegar;
        const Formaty& formaty;
    };

    explicit PasekStanu(const Zaleznosci& zaleznosci);

    // The state as the history tells it now (after start-up, after a job).
    void odswiez();
    // Where the running job is.
    void pokazPostep(const PostepZadania& postep);

private:
    void tik();
    void poZmianieArchiwizuj();
    void pokazTermin();

    TFGlowne& m_okno;
    QStatusBar& m_pasek;
    DodatkiOkna& m_dodatki;
    QAction& m_aArchiwizuj;
    StanNaPasku m_stan;
    QLabel* m_ostatnie;
    QLabel* m_postep;
    QLabel* m_termin;
    QLabel* m_kopia;
    QTimer m_timer;
    bool m_trwa = false;
    int m_tikiDoOdswiezenia = 0;
};

} // namespace zapasnik

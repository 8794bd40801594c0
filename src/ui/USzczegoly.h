// The connection details window: every served program with its server, its database location and
// the outcome of a fresh connection check, as coloured rich text, rebuilt at every opening.
#pragma once

#include "connection/RaportPolaczen.h"
#include "connection/SprawdzaniePolaczen.h"
#include "core/Komunikaty.h"
#include "core/Przerwanie.h"
#include "ui/Pulpit.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

class QAction;
class QTextEdit;
class QToolButton;

namespace Ui {
class TFSzczegoly;
}

namespace zapasnik::ui {

// What the report reads from the main window when the window opens.
struct DaneSzczegolow
{
    QStringList konfig; // KONFIG: the served programs' konfig.ini paths in list order
    QString poleHasla;  // the text of eAktualneHasloAdmina (empty: the default password)
};

class TFSzczegoly : public QDialog
{
    Q_OBJECT

public:
    struct Zaleznosci
    {
        // The check the report runs: the main window gives one of its own, on its Firebird client.
        SprawdzaniePolaczen& sprawdzanie;
        // The application's general error report: shows, as an error, a failure the check does not
        // recognise, which stops the report (what is written stays; the window stays open).
        Komunikaty& komunikaty;
        // The minimise button minimises the whole application through the desktop.
        const Pulpit& pulpit;
        // The list and the password field the report of every opening checks.
        DaneSzczegolow dane;
    };

    explicit TFSzczegoly(Zaleznosci zaleznosci, QWidget* rodzic = nullptr);
    // A report still being built stops at its next program and is waited for.
    ~TFSzczegoly() override;

    // The show event: clears MSzczegoly and builds the report program by program on a worker thread,
    // each run appended as it comes, the wait cursor shown until the report is done; BZamknij has
    // the focus from the start.
    void FormShow();
    // The report of the latest opening is complete (or stopped by an error).
    bool raportGotowy() const { return !m_watek || m_watek->isFinished(); }
    // Appends one run at the end of MSzczegoly, its weight and colour applied to the whole run;
    // "\r\n" (and a lone "\r") become line breaks.
    void dopiszFragment(const FragmentRaportu& fragment);
    void aZamknijExecute();

    QTextEdit* MSzczegoly() const;
    QToolButton* BZamknij() const;
    QAction* aZamknij() const;

Q_SIGNALS:
    // The report of an opening is complete (after its last run and its error report).
    void raportZakonczony();

protected:
    void showEvent(QShowEvent* zdarzenie) override;
    void changeEvent(QEvent* zdarzenie) override;

private:
    void zatrzymajRaport();
    void poRaporcie(const QString& blad);

    Ui::TFSzczegoly* m_ui;
    Zaleznosci m_z;
    std::unique_ptr<QThread> m_watek;
    FlagaPrzerwania m_przerwij;
    bool m_kursor = false;
};

} // namespace zapasnik::ui

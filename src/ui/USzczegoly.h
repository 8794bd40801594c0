// The connection details window: every served program with its server, its database location and
// the outcome of a fresh connection check, as coloured rich text, rebuilt at every opening.
#pragma once

#include "connection/RaportPolaczen.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QTextEdit;
class QToolButton;

namespace Ui {
class TFSzczegoly;
}

namespace zapasnik {
class KlientFirebird;
class SprawdzaniePolaczen;
} // namespace zapasnik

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
    explicit TFSzczegoly(QWidget* rodzic = nullptr);
    ~TFSzczegoly() override;

    // The connection the checks use: the main window's one, whose user name and last error text it
    // shares with the pre-job test. Without it the window makes its own, with the system's fbclient.
    void ustawSprawdzanie(SprawdzaniePolaczen* sprawdzanie) { m_sprawdzanie = sprawdzanie; }
    // Asked at every opening for the list and the password field.
    void ustawDostawceDanych(std::function<DaneSzczegolow()> dostawca) { m_dostawca = std::move(dostawca); }
    // The application's general error report: gets the text of a failure the check does not
    // recognise, which stops the report (what is written stays; the window stays open).
    // Default: an error message box.
    void ustawBladOgolny(std::function<void(const QString&)> blad) { m_bladOgolny = std::move(blad); }
    // The minimise button minimises the whole application (default: MinimalizujAplikacje, Pulpit.h).
    void ustawMinimalizacjeAplikacji(std::function<void()> minimalizuj)
    {
        m_minimalizujAplikacje = std::move(minimalizuj);
    }

    // The show event: clears MSzczegoly and builds the report program by program, the wait cursor
    // shown while the checks run; then processes pending events once and focuses BZamknij.
    void FormShow();
    // Appends one run at the end of MSzczegoly, its weight and colour applied to the whole run;
    // "\r\n" (and a lone "\r") become line breaks.
    void DopiszFragment(const FragmentRaportu& fragment);
    void aZamknijExecute();

    QTextEdit* MSzczegoly() const;
    QToolButton* BZamknij() const;
    QAction* aZamknij() const;

protected:
    void showEvent(QShowEvent* zdarzenie) override;
    void changeEvent(QEvent* zdarzenie) override;

private:
    SprawdzaniePolaczen& sprawdzanie();

    Ui::TFSzczegoly* m_ui;
    SprawdzaniePolaczen* m_sprawdzanie = nullptr;
    std::unique_ptr<KlientFirebird> m_wlasnyKlient;
    std::unique_ptr<SprawdzaniePolaczen> m_wlasneSprawdzanie;
    std::function<DaneSzczegolow()> m_dostawca;
    std::function<void(const QString&)> m_bladOgolny;
    std::function<void()> m_minimalizujAplikacje;
};

} // namespace zapasnik::ui

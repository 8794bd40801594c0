// The help pages in a window of the tool ("Pomoc programu Zapasnik"), so they show on a machine without
// a web browser. Links between the pages open in the window; links to the outside (web addresses,
// e-mail) go to the desktop's handler.
#pragma once

#include "ui/Pulpit.h"

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace zapasnik::ui {

class OknoPomocy : public QWidget
{
    Q_OBJECT

public:
    // Shows the help window of `rodzic` at the page `strona` (a file), made on first use and brought
    // forward when it is open already. The links that leave the help pages go to `pulpit`, which
    // outlives the window.
    static OknoPomocy* Pokaz(QWidget* rodzic, const QString& strona, const Pulpit& pulpit);

    OknoPomocy(QWidget* rodzic, const Pulpit& pulpit);

    void otworzStrone(const QString& strona);
    QTextBrowser* przegladarka() const { return m_przegladarka; }

private:
    void linkKlikniety(const QUrl& adres);

    const Pulpit& m_pulpit;
    QTextBrowser* m_przegladarka;
};

// True when the link `adres` of a help page leads to another place of the help pages (a relative link,
// a file or an anchor) rather than out of them.
bool CzyLinkWewnetrzny(const QUrl& adres);

} // namespace zapasnik::ui

// The About window: product name and version, the maker's contact data with a clickable web address
// and e-mail address, and the legal notice. A modal window, destroyed on every close.
#pragma once

#include "ui/Pulpit.h"

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QLabel;

namespace Ui {
class TFAbout;
}

namespace zapasnik::ui {

// The version shown in the window.
inline const QString WERSJA_PROGRAMU = QStringLiteral(ZAPASNIK_WERSJA);

class TFAbout : public QDialog
{
    Q_OBJECT

public:
    // The window opens its links and minimises the application through `pulpit`, which outlives it.
    explicit TFAbout(const Pulpit& pulpit, QWidget* rodzic = nullptr);
    ~TFAbout() override; // FormDestroy: clears FAbout

    // aOProgramieExecute: creates the window on `pulpit` when FAbout refers to none, hands it to
    // `przedPokazaniem` (when given), and shows it modally; returns when it closes, the window destroyed
    // and FAbout cleared.
    static void Pokaz(const Pulpit& pulpit, QWidget* rodzic = nullptr,
                      const std::function<void(TFAbout&)>& przedPokazaniem = {});

    void FormShow();
    void Label16Click(); // the web link
    void Label30Click(); // the e-mail link
    void aZamknijExecute();

    // The e-mail link's text: "mailto:" + address + "?subject=Program " + name + " - " + version, as
    // it is, without percent-encoding.
    QString tekstOdnosnikaPoczty() const;

    QAction* aZamknij() const;
    QLabel* etykieta(const char* nazwa) const;

protected:
    void showEvent(QShowEvent* zdarzenie) override;
    void changeEvent(QEvent* zdarzenie) override;
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    Ui::TFAbout* m_ui;
    const Pulpit& m_pulpit;
};

// The current About window, or none: set by Pokaz (or by the start-up, which may create one
// beforehand), cleared when the window is destroyed.
inline TFAbout* FAbout = nullptr;

} // namespace zapasnik::ui

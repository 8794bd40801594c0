#include "ui/KlawiszePrzyciskow.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace zapasnik::ui {

namespace {

bool Enter(const QEvent* zdarzenie)
{
    if (zdarzenie->type() != QEvent::KeyPress)
        return false;
    const auto* klawisz = static_cast<const QKeyEvent*>(zdarzenie);
    const auto modyfikatory = klawisz->modifiers() & ~Qt::KeypadModifier;
    return (klawisz->key() == Qt::Key_Return || klawisz->key() == Qt::Key_Enter) &&
           modyfikatory == Qt::NoModifier;
}

class FiltrKlawiszy final : public QObject
{
public:
    FiltrKlawiszy(QWidget* okno, QAbstractButton* domyslny)
        : QObject(okno), m_okno(okno), m_domyslny(domyslny)
    {
    }

    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override
    {
        if (auto* przycisk = qobject_cast<QToolButton*>(obiekt))
            pilnujFokusu(przycisk, zdarzenie);
        if (!Enter(zdarzenie))
            return false;
        if (auto* przycisk = qobject_cast<QToolButton*>(obiekt); przycisk && przycisk->hasFocus()) {
            if (przycisk->isEnabled())
                przycisk->animateClick();
            return true;
        }
        // Enter that reached the window itself: no control took it.
        if (obiekt == m_okno && m_domyslny && m_domyslny->isEnabled() && m_domyslny->isVisible()) {
            m_domyslny->animateClick();
            return true;
        }
        return false;
    }

private:
    // A focused button that disables itself (a command that has started its job) would hand the focus
    // to the next control, and a second press of the key that started it would run that control (a
    // command that changes the mode). The focus goes to the window instead, where a key presses
    // nothing, and comes back when the button is enabled again, unless it has been moved meanwhile.
    void pilnujFokusu(QToolButton* przycisk, const QEvent* zdarzenie)
    {
        if (zdarzenie->type() == QEvent::FocusOut && !przycisk->isEnabled()) {
            // Sent while Qt moves the focus on; the window takes it once the move is done.
            m_wylaczony = przycisk;
            return;
        }
        if (zdarzenie->type() != QEvent::EnabledChange)
            return;
        if (!przycisk->isEnabled() && m_wylaczony == przycisk) {
            m_okno->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (przycisk->isEnabled() && m_wylaczony == przycisk) {
            m_wylaczony = nullptr;
            if (m_okno->focusWidget() == m_okno || !m_okno->focusWidget())
                przycisk->setFocus(Qt::OtherFocusReason);
        }
    }

    QWidget* m_okno;
    QPointer<QAbstractButton> m_domyslny;
    QPointer<QToolButton> m_wylaczony; // the button whose focus the window holds
};

} // namespace

void KlawiszePrzyciskow(QWidget* okno, QAbstractButton* domyslny)
{
    auto* filtr = new FiltrKlawiszy(okno, domyslny);
    okno->installEventFilter(filtr);
    for (QToolButton* przycisk : okno->findChildren<QToolButton*>())
        przycisk->installEventFilter(filtr);
}

} // namespace zapasnik::ui

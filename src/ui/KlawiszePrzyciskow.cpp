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
    QWidget* m_okno;
    QPointer<QAbstractButton> m_domyslny;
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

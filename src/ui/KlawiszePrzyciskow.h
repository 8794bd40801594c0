// Enter and the space bar press the focused button of a window, tool buttons included (they answer
// only the space bar by themselves), and Enter that no control takes presses a dialog's default
// button, as with push buttons. The look of the buttons does not change.
#pragma once

class QAbstractButton;
class QWidget;

namespace zapasnik::ui {

// For `okno` and every button in it now; `domyslny` (may be null) answers Enter in the window.
void KlawiszePrzyciskow(QWidget* okno, QAbstractButton* domyslny = nullptr);

} // namespace zapasnik::ui

// The step after an archive job: the finished copies sent to the second place, when one is set.
#pragma once

#include "archive/Archiwizacja.h"
#include "remote/Wysylanie.h"

namespace zapasnik {

// Sends what waits in `archiwum` (the job's own copies and any an earlier job could not send) when `cel`
// is set and the job ran to its end; a failure is a failed step of the job: its line joins the job's
// failures. Nothing happens without a destination, or after a job that was refused, stopped or found
// its archive folder taken.
// Its progress shows as the job's (`widok`): the status bar's line and both labels, hidden at its end.
void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     WidokZadania& widok, WynikArchiwizacji& wynik);

// The sending's progress as a job's: the status bar's line and the labels (TekstPostepu).
class WidokWysylaniaZadania final : public WidokWysylania
{
public:
    explicit WidokWysylaniaZadania(WidokZadania& widok) : m_widok(widok) {}
    void pokazWysylanie(const PostepWysylania& postep) override;

private:
    WidokZadania& m_widok;
};

} // namespace zapasnik

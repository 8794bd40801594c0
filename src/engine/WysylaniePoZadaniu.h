// The step after an archive job: the finished copies sent to the second place, when one is set.
#pragma once

#include "archive/Archiwizacja.h"
#include "core/Zegar.h"
#include "remote/Wysylanie.h"

namespace zapasnik {

// Sends what waits in `archiwum` (the job's own copies and any an earlier job could not send) when `cel`
// is set and the job ran to its end; a failure is a failed step of the job: its line joins the job's
// failures. Nothing happens without a destination, or after a job that was refused, stopped or found
// its archive folder taken. After a sending without failures the remote copies older than the remote
// days go (UsunStareKopieZdalne, `zegar` tells the day); a failure there is a failed step too.
// Its progress shows where `zaleznosci` say (as the job's: WidokWysylaniaZadania); `widok`'s progress
// line is hidden at its end.
void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     const Zegar& zegar, WidokZadania& widok, WynikArchiwizacji& wynik);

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

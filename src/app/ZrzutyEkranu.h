// Pictures of the windows for the documentation: with ZAPASNIK_ZRZUTY=<folder> the tool starts as
// usual (without the single-instance guard and the timer), saves pictures of its windows into the
// folder and ends. Used by scripts/screenshots.sh.
#pragma once

#include <QString>

namespace zapasnik {

class TFGlowne;

inline constexpr const char* ZMIENNA_ZRZUTOW = "ZAPASNIK_ZRZUTY";

// The folder named by ZAPASNIK_ZRZUTY, empty when the variable is not set.
QString FolderZrzutow();

// Saves glowne_archiwizacja.png, glowne_przywracanie.png, glowne_logi.png, o_programie.png,
// szczegoly.png (only with a non-empty program list), historia_kopii.png, opcje_dodatkowe.png and
// menu_traya.png into `folder`. With a
// non-empty program list an archive job runs before the picture of the "Logi" tab, so that it shows
// a log; glowne_postep.png shows the window while that job runs (its progress in the status bar, once
// the backup's bytes are told) and glowne_stan.png after it. Returns 0 when every picture was saved,
// 1 otherwise.
int ZrobZrzuty(TFGlowne& okno, const QString& folder);

} // namespace zapasnik

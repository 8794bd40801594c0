#include "engine/WysylaniePoZadaniu.h"

namespace zapasnik {

void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     WynikArchiwizacji& wynik)
{
    if (!cel.ustawiony() || !wynik.uruchomiono || wynik.przerwano || wynik.zajete || archiwum.isEmpty())
        return;
    const WynikWysylania wyslane = Wysylanie(std::move(zaleznosci), cel).wyslijOczekujace(archiwum);
    if (!wyslane.bezBledow) {
        wynik.bezBledow = false;
        wynik.bledy << wyslane.bledy;
    }
}

} // namespace zapasnik

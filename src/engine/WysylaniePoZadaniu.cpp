#include "engine/WysylaniePoZadaniu.h"

#include "remote/RetencjaZdalna.h"

namespace zapasnik {

void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     const Zegar& zegar, WynikArchiwizacji& wynik)
{
    if (!cel.ustawiony() || !wynik.uruchomiono || wynik.przerwano || wynik.zajete || archiwum.isEmpty())
        return;
    Dziennik& dziennik = zaleznosci.dziennik;
    Wysylanie wysylanie(std::move(zaleznosci), cel);
    const WynikWysylania wyslane = wysylanie.wyslijOczekujace(archiwum);
    if (!wyslane.bezBledow) {
        wynik.bezBledow = false;
        wynik.bledy << wyslane.bledy;
        return;
    }
    const WynikRetencjiZdalnej usuniete = UsunStareKopieZdalne(wysylanie, dziennik, cel.dniKopii, zegar.teraz());
    if (!usuniete.bezBledow) {
        wynik.bezBledow = false;
        wynik.bledy << usuniete.bledy;
    }
}

} // namespace zapasnik

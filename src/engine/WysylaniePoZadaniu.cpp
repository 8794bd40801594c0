#include "engine/WysylaniePoZadaniu.h"

#include "engine/StanNaPasku.h"

namespace zapasnik {

void WidokWysylaniaZadania::pokazWysylanie(const PostepWysylania& postep)
{
    const PostepZadania przebieg{.program = postep.kopia,
                                 .programow = postep.kopii,
                                 .krok = KrokPostepu::Wysylanie,
                                 .bajty = postep.wyslane,
                                 .calosc = postep.calosc};
    m_widok.pokazPrzebieg(przebieg);
    m_widok.pokazPostep(TekstPostepu(przebieg));
}

void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     WidokZadania& widok, WynikArchiwizacji& wynik)
{
    if (!cel.ustawiony() || !wynik.uruchomiono || wynik.przerwano || wynik.zajete || archiwum.isEmpty())
        return;
    WidokWysylaniaZadania widokWysylania(widok);
    zaleznosci.widok = &widokWysylania;
    const WynikWysylania wyslane = Wysylanie(std::move(zaleznosci), cel).wyslijOczekujace(archiwum);
    widok.ukryjPostep();
    if (!wyslane.bezBledow) {
        wynik.bezBledow = false;
        wynik.bledy << wyslane.bledy;
    }
}

} // namespace zapasnik

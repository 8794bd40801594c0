/*
 * Sends a finished archive job's copies to the remote destination, then removes old remote copies,
 * and adds any failure of either to the job's result. WidokWysylaniaZadania turns the sending's
 * progress into a job step, so the job's view shows it.
 */
#include "engine/WysylaniePoZadaniu.h"

#include "engine/StanNaPasku.h"
#include "remote/RetencjaZdalna.h"

namespace zapasnik {

void WidokWysylaniaZadania::pokazWysylanie(const PostepWysylania& postep)
{
    // The copy number and count go where a job puts its program number and count, and the sent and
    // total bytes where it puts a step's bytes, so TekstPostepu writes the sending like any other
    // step.
    const PostepZadania przebieg{.program = postep.kopia,
                                 .programow = postep.kopii,
                                 .krok = KrokPostepu::Wysylanie,
                                 .bajty = postep.wyslane,
                                 .calosc = postep.calosc};
    m_widok.pokazPrzebieg(przebieg);
    m_widok.pokazPostep(TekstPostepu(przebieg));
}

void WyslijPoZadaniu(const CelWysylania& cel, const QString& archiwum, Wysylanie::Zaleznosci zaleznosci,
                     const Zegar& zegar, WidokZadania& widok, WynikArchiwizacji& wynik)
{
    if (!cel.ustawiony() || !wynik.uruchomiono || wynik.przerwano || wynik.zajete || archiwum.isEmpty())
        return;
    // Taken before `zaleznosci` is moved into Wysylanie on the next line, after which the struct
    // is moved-from.
    Dziennik& dziennik = zaleznosci.dziennik;
    Wysylanie wysylanie(std::move(zaleznosci), cel);
    const WynikWysylania wyslane = wysylanie.wyslijOczekujace(archiwum);
    widok.ukryjPostep();
    // Old remote copies are removed only after a sending without failures. A failed sending ends
    // the step here, with its lines added to the job's failures.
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

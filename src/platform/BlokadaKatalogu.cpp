// The wait for a folder's lock, the same on every system: attempts a fraction of a second apart, with
// the caller's stop request asked between them.
#include "platform/BlokadaKatalogu.h"

#include <algorithm>
#include <thread>

namespace zapasnik::platforma {

namespace {

constexpr std::chrono::milliseconds ODSTEP_PROB{100};

} // namespace

WynikBlokady BlokadaKatalogu::czekaj(std::optional<std::chrono::milliseconds> limit,
                                     const std::function<bool()>& przerwano, std::string* opis)
{
    using Zegar = std::chrono::steady_clock;
    const auto poczatek = Zegar::now();
    for (;;) {
        const WynikBlokady wynik = sprobuj(opis);
        if (wynik != WynikBlokady::Zajeta)
            return wynik;
        if (przerwano && przerwano())
            return WynikBlokady::Przerwana;
        const auto minelo = Zegar::now() - poczatek;
        if (limit && minelo >= *limit)
            return WynikBlokady::Zajeta;
        auto przerwa = std::chrono::duration_cast<Zegar::duration>(ODSTEP_PROB);
        if (limit)
            przerwa = std::min(przerwa, std::chrono::duration_cast<Zegar::duration>(*limit) - minelo);
        std::this_thread::sleep_for(przerwa);
    }
}

} // namespace zapasnik::platforma

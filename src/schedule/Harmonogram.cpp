#include "schedule/Harmonogram.h"

namespace zapasnik {

bool CzyGodzinaKopii(const QTime& godzina, const QTime& tick)
{
    if (!godzina.isValid() || !tick.isValid())
        return false;
    // Milliseconds since midnight. For 23:59:59 the end lies past the day's last millisecond, so the
    // window simply closes with the day.
    const int poczatek = godzina.msecsSinceStartOfDay();
    const int t = tick.msecsSinceStartOfDay();
    return poczatek <= t && t <= poczatek + SZEROKOSC_OKNA_KOPII_MS;
}

Harmonogram::Harmonogram(const Zegar& zegar, WidokHarmonogramu& widok, Komunikaty& komunikaty)
    : m_zegar(zegar), m_widok(widok), m_komunikaty(komunikaty)
{
}

void Harmonogram::Timer1Timer()
{
    m_czasTiku = m_zegar.teraz().time();
    m_widok.pokazCzasTiku(m_czasTiku);

    krokStartowy();

    if (!m_widok.trybAutomatyczny())
        return;

    // The weekday is read afresh for every d: a job that runs past midnight moves it on.
    for (int d = 1; d <= 7; ++d) {
        if (m_zegar.teraz().date().dayOfWeek() == d && m_widok.dzienTygodnia(d))
            SprawdzGodzinyKopii();
    }
}

void Harmonogram::krokStartowy()
{
    if (m_krokStartowy || !m_widok.minimalizujPrzyStarcie())
        return;
    // The flag goes first: the warning's own message loop handles further ticks.
    m_krokStartowy = true;
    if (m_widok.trybAutomatyczny())
        m_widok.ukryjDoTraya();
    else
        m_komunikaty.pokaz(OSTRZEZENIE_AUTOMAT_WYLACZONY, IkonaKomunikatu::Ostrzezenie, TYTUL_APLIKACJI);
}

void Harmonogram::SprawdzGodzinyKopii()
{
    for (int k = 1; k <= LICZBA_KOPII; ++k) {
        if (!m_widok.kopiaWlaczona(k))
            continue;
        // The tick time is read for every slot: ticks handled during an earlier job have moved it on.
        if (CzyGodzinaKopii(m_widok.godzinaKopii(k), m_czasTiku) && m_widok.archiwizujDostepne())
            m_widok.wykonajArchiwizuj();
    }
}

} // namespace zapasnik

/*
 * Turns a finished gbak run into a WynikGbak, and that result into a failure sentence in the
 * wording of the job that ran it. OcenGbak sorts the runner's return code into an outcome.
 * PowodGbak picks a Wzorce set through WzorceZadania and fills %1 with the exit code, the
 * executable's path or the idle limit written by TekstOkresu. A runner that threw is a default
 * PrzebiegGbak, whose BladUruchomienia outcome takes the last template of the set.
 */
#include "programs/TekstyGbak.h"

#include "platform/Polecenie.h"

#include <QDir>

namespace zapasnik {

namespace {

// One job's wording of the failed outcomes. %1 is the exit code in `kod`, the idle limit as text in
// `zatrzymany` and the program's path in `nieUruchomiono` (the restore names no path).
struct Wzorce
{
    const char* bezPliku;
    const char* kod;
    const char* nieUruchomiono;
    const char* zatrzymany;
    const char* przerwany;
    const char* bladUruchomienia;
};

// The initializers follow the field order of Wzorce: no file, exit code, not started, stopped when
// idle, interrupted, runner error.
constexpr Wzorce WZORCE_KOPII{
    "gbak zakończył pracę bez błędu, ale nie zapisał pliku kopii.",
    "gbak zakończył pracę z kodem %1.",
    "nie można uruchomić programu %1.",
    "gbak przez %1 nie wypisał niczego ani nie powiększył pliku kopii, więc został zatrzymany.",
    "gbak zatrzymano, bo zadanie przerwano.",
    "błąd podczas uruchamiania gbak.",
};

constexpr Wzorce WZORCE_WERYFIKACJI{
    "gbak zakończył odtwarzanie bez błędu, ale nie zapisał bazy tymczasowej.",
    "gbak zakończył odtwarzanie kopii z kodem %1.",
    "nie można uruchomić programu %1.",
    "gbak przez %1 nie wypisał niczego ani nie powiększył bazy tymczasowej, więc został zatrzymany.",
    "gbak zatrzymano, bo zadanie przerwano.",
    "błąd podczas uruchamiania gbak.",
};

// The restore's "not started" text has no %1, so PowodGbak leaves it unfilled.
constexpr Wzorce WZORCE_PRZYWRACANIA{
    "program gbak nie utworzył pliku bazy danych",
    "program gbak zakończył pracę z błędem (kod %1)",
    "nie można uruchomić programu gbak",
    "program gbak przez %1 nie zrobił żadnych postępów i został zatrzymany",
    "przywracanie zostało przerwane",
    "błąd podczas pracy programu gbak",
};

const Wzorce& WzorceZadania(ZadanieGbak zadanie)
{
    // Kopia, and any value the switch does not list, falls through to the backup wording.
    switch (zadanie) {
    case ZadanieGbak::Weryfikacja:
        return WZORCE_WERYFIKACJI;
    case ZadanieGbak::Przywracanie:
        return WZORCE_PRZYWRACANIA;
    case ZadanieGbak::Kopia:
        break;
    }
    return WZORCE_KOPII;
}

} // namespace

PrzebiegGbak OcenGbak(const ZlecenieUruchomienia& zlecenie, int kod, bool zapisanoPlik)
{
    PrzebiegGbak p;
    p.kod = kod;
    p.program = zlecenie.program;
    p.limitBezczynnosci = zlecenie.limitBezczynnosci;
    // The runner's special codes are tested before the generic non-zero test, so they never show
    // up as gbak's own exit code. Only exit code 0 looks at zapisanoPlik.
    if (kod == platforma::KOD_NIE_URUCHOMIONO)
        p.wynik = WynikGbak::NieUruchomiono;
    else if (kod == platforma::KOD_ZATRZYMANY)
        p.wynik = WynikGbak::Zatrzymany;
    else if (kod == platforma::KOD_PRZERWANY)
        p.wynik = WynikGbak::Przerwany;
    else if (kod != 0)
        p.wynik = WynikGbak::Kod;
    else
        p.wynik = zapisanoPlik ? WynikGbak::Udany : WynikGbak::BezPliku;
    return p;
}

QString PowodGbak(ZadanieGbak zadanie, const PrzebiegGbak& przebieg)
{
    const Wzorce& w = WzorceZadania(zadanie);
    switch (przebieg.wynik) {
    case WynikGbak::Udany:
        return {};
    case WynikGbak::BezPliku:
        return QString::fromUtf8(w.bezPliku);
    case WynikGbak::Kod:
        return QString::fromUtf8(w.kod).arg(przebieg.kod);
    case WynikGbak::NieUruchomiono: {
        const QString wzorzec = QString::fromUtf8(w.nieUruchomiono);
        // QString::arg on a text with no placeholder warns at run time, so the path is substituted
        // only when the template asks for it.
        return wzorzec.contains(QStringLiteral("%1"))
                   ? wzorzec.arg(QDir::toNativeSeparators(przebieg.program))
                   : wzorzec;
    }
    case WynikGbak::Zatrzymany:
        // For example, an idle limit of 300000 ms reads as "5 min".
        return QString::fromUtf8(w.zatrzymany).arg(TekstOkresu(przebieg.limitBezczynnosci));
    case WynikGbak::Przerwany:
        return QString::fromUtf8(w.przerwany);
    case WynikGbak::BladUruchomienia:
        break;
    }
    return QString::fromUtf8(w.bladUruchomienia);
}

QString TekstOkresu(std::chrono::milliseconds okres)
{
    const qint64 ms = okres.count();
    // The largest unit that divides the period exactly is chosen: 90000 ms gives "90 s", 1500
    // gives "1500 ms", and 0 gives "0 min" because 0 divides by 60000.
    if (ms % 60000 == 0)
        return QStringLiteral("%1 min").arg(ms / 60000);
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

} // namespace zapasnik

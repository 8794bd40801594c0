/*
 * Takes the archive folder's lock before sending copies: a free lock is taken at once, a held one
 * is waited on after a log line, and the outcome becomes a ZajecieDoWysylania whose flags tell the
 * caller whether to send.
 */
#include "engine/BlokadaWysylania.h"

#include "archive/Archiwizacja.h"
#include "programs/TekstyGbak.h"

#include <QDir>
#include <QFileInfo>

namespace zapasnik {

ZajecieDoWysylania ZajmijArchiwumDoWysylania(const QString& archiwum, const TworzenieBlokadyArchiwum& tworzenie,
                                             std::optional<std::chrono::milliseconds> limit,
                                             const Przerwanie& przerwanie, Dziennik& dziennik)
{
    ZajecieDoWysylania wynik;
    // A missing or empty path returns the defaults: wolno true, no lock, nothing logged.
    if (archiwum.isEmpty() || !QFileInfo(archiwum).isDir())
        return wynik;
    wynik.blokada = tworzenie.utworz(archiwum);
    QString opis;
    platforma::WynikBlokady stan = wynik.blokada->sprobuj(&opis);
    if (stan == platforma::WynikBlokady::Zajeta) {
        dziennik.dodaj(TEKST_CZEKAM_NA_ARCHIWUM + QDir::toNativeSeparators(archiwum));
        stan = wynik.blokada->czekaj(limit, przerwanie, &opis);
    }
    // The lock object is dropped in every outcome but Wzieta, so only a taken lock lives on in the
    // result.
    switch (stan) {
    case platforma::WynikBlokady::Wzieta:
        return wynik;
    case platforma::WynikBlokady::Przerwana:
        wynik.blokada.reset();
        wynik.wolno = false;
        wynik.przerwano = true;
        return wynik;
    case platforma::WynikBlokady::Zajeta:
        wynik.blokada.reset();
        wynik.wolno = false;
        wynik.zajete = true;
        wynik.blad = TEKST_WYSYLANIE_ZAJETE.arg(QDir::toNativeSeparators(archiwum),
                                                TekstOkresu(limit.value_or(std::chrono::milliseconds(0))));
        dziennik.dodaj(wynik.blad);
        return wynik;
    case platforma::WynikBlokady::Blad:
        break;
    }
    // Blad falls through to here: the failure is logged, yet wolno stays true, so the sending goes
    // on unlocked.
    wynik.blokada.reset();
    wynik.blad = QStringLiteral("Nie można zablokować katalogu archiwum %1 przed innymi zadaniami archiwizacji: "
                                "%2. Kopie są wysyłane bez tej ochrony.")
                     .arg(QDir::toNativeSeparators(archiwum), opis);
    dziennik.dodaj(wynik.blad);
    return wynik;
}

} // namespace zapasnik

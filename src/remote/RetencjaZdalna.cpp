/*
 * Deletes stamp folders at the remote destination that are older than the retention period, but
 * keeps every folder that holds the newest checked copy of some kind. The folders are listed with
 * CzytajKopieZdalne and protected through NajnowszeSprawdzone. Each remaining old folder is purged
 * with rclone. Each decision is written to the Dziennik, and the result collects the removed
 * stamps and the error sentences.
 */
#include "remote/RetencjaZdalna.h"

#include "programs/HistoriaKopii.h"

#include <QMultiMap>

namespace zapasnik {

int DniKopiiZdalnych(const Ustawienia& u)
{
    // A positive value of the remote setting wins. Otherwise the local deletion period is used
    // when deletion is on, and 0 turns retention off.
    if (u.DniKopiiZdalnych > 0)
        return u.DniKopiiZdalnych;
    return u.Czy_Usuwac ? u.Ile_Dni_Usuwac : 0;
}

WynikRetencjiZdalnej UsunStareKopieZdalne(Wysylanie& wysylanie, Dziennik& dziennik, int dni,
                                          const QDateTime& teraz)
{
    WynikRetencjiZdalnej wynik;
    if (dni <= 0 || !wysylanie.cel().ustawiony())
        return wynik;
    KopieZdalne kopie;
    if (const QString blad = CzytajKopieZdalne(wysylanie, kopie); !blad.isEmpty()) {
        dziennik.dodaj(TEKST_NIE_ODCZYTANO_KOPII_ZDALNYCH.arg(blad));
        wynik.bezBledow = false;
        wynik.bledy << QStringLiteral("Nie odczytano listy kopii w drugim miejscu: %1").arg(blad);
        return wynik;
    }
    // Which kinds each stamp folder keeps.
    QMultiMap<QString, QString> chronione;
    // The map is turned around from kind to stamp into stamp to kinds: if LI and DA both have
    // their newest copy in one folder, that folder gets two entries.
    const QMap<QString, QString> najnowsze = NajnowszeSprawdzone(kopie, teraz);
    for (auto it = najnowsze.cbegin(); it != najnowsze.cend(); ++it)
        chronione.insert(it.value(), it.key());

    const QDateTime granica = teraz.addDays(-dni);
    for (const QString& stempel : kopie.stemple) {
        // Only folders strictly older than the limit go. With dni = 30, a stamp exactly 30 days
        // before teraz is kept.
        if (!(ChwilaStempla(stempel) < granica))
            continue;
        if (chronione.contains(stempel)) {
            QStringList rodzaje = chronione.values(stempel);
            rodzaje.sort();
            dziennik.dodaj(TEKST_ZACHOWANO_KOPIE_ZDALNA.arg(stempel).arg(dni).arg(rodzaje.join(QStringLiteral(", "))));
            continue;
        }
        QString wyjscie;
        const int kod =
            wysylanie.rclone({QStringLiteral("purge"), SciezkaZdalna(wysylanie.cel().cel, stempel)}, &wyjscie);
        if (kod == 0) {
            dziennik.dodaj(TEKST_USUNIETO_KOPIE_ZDALNA.arg(stempel));
            wynik.usuniete << stempel;
            continue;
        }
        // A failure marks the whole run as failed, but the later folders are still tried unless
        // the code is negative.
        const QString powod = wysylanie.powod(kod, wyjscie);
        dziennik.dodaj(TEKST_NIE_USUNIETO_KOPII_ZDALNEJ.arg(stempel, powod));
        wynik.bezBledow = false;
        wynik.bledy << QStringLiteral("Nie usunięto starej kopii zdalnej %1: %2").arg(stempel, powod);
        // The server gone away: the next folders would fail alike.
        if (kod < 0)
            break;
    }
    return wynik;
}

} // namespace zapasnik

/*
 * Builds the connection report one program at a time and, for the command line, prints it as plain
 * text. ZbudujRaportPolaczen walks the konfig paths, emits each program's name, server and
 * database path as blue runs, then checks it through SprawdzaniePolaczen and emits a green or red
 * outcome. SprawdzPolaczeniaTekstowo sets the user and password field on a local check, writes
 * every run to the output stream as plain text, and turns the outcome or a thrown error into exit
 * code 0 or 1.
 */
#include "connection/RaportPolaczen.h"

#include "core/Konsola.h"

#include "programs/ListaProgramow.h"
#include "core/Blad.h"
#include "programs/Haslo.h"

#include <exception>

namespace zapasnik {

namespace {

const QString KONIEC_WIERSZA = QStringLiteral("\r\n");

} // namespace

bool ZbudujRaportPolaczen(const QStringList& konfig, SprawdzaniePolaczen& sprawdzanie,
                          const std::function<void(const FragmentRaportu&)>& ujscie,
                          const Przerwanie& przerwanie)
{
    bool wszystkie = true;
    for (const QString& plik : konfig) {
        if (przerwanie.czyPrzerwano())
            return false;
        const QString nazwa = NazwaWyswietlana(plik);
        const PolozenieBazy polozenie = CzytajPolozenieBazy(plik);
        // The name and location go out before the check, so they stay delivered even if
        // SprawdzPolaczenie throws.
        ujscie({nazwa + KONIEC_WIERSZA, true, KOLOR_NIEBIESKI});
        ujscie({QStringLiteral("Serwer: "), true, KOLOR_NIEBIESKI});
        ujscie({polozenie.serwer + KONIEC_WIERSZA, false, KOLOR_NIEBIESKI});
        ujscie({QStringLiteral("Lokalizacja bazy: "), true, KOLOR_NIEBIESKI});
        ujscie({polozenie.sciezka + KONIEC_WIERSZA, false, KOLOR_NIEBIESKI});
        if (sprawdzanie.SprawdzPolaczenie(polozenie.serwer, polozenie.sciezka)) {
            ujscie({TEKST_POLACZENIE_NAWIAZANE + KONIEC_WIERSZA + KONIEC_WIERSZA, true, KOLOR_ZIELONY});
        } else {
            // One failure makes the result false, but the loop still reports the remaining
            // programs.
            wszystkie = false;
            ujscie({TEKST_POLACZENIE_NIENAWIAZANE + KONIEC_WIERSZA, true, KOLOR_CZERWONY});
            // Read right after the failed check, before the next check clears it.
            ujscie({sprawdzanie.ostatniBlad() + KONIEC_WIERSZA + KONIEC_WIERSZA, true, KOLOR_CZERWONY});
        }
    }
    return wszystkie;
}

int SprawdzPolaczeniaTekstowo(const QStringList& konfig, const QString& poleHasla, KlientFirebird& klient,
                              QTextStream& wyjscie, QTextStream& bledy, const Przerwanie& przerwanie)
{
    if (konfig.isEmpty()) {
        bledy << KOMUNIKAT_PUSTA_LISTA << '\n';
        bledy.flush();
        return 1;
    }
    SprawdzaniePolaczen sprawdzanie(klient);
    sprawdzanie.ustawUzytkownika(UZYTKOWNIK_ADMINISTRATORA);
    sprawdzanie.ustawPoleHasla(poleHasla);
    try {
        const bool wszystkie = ZbudujRaportPolaczen(
            konfig, sprawdzanie,
            [&](const FragmentRaportu& f) {
                // Flushing after each run writes every line out as soon as it is made, and keeps
                // it written if a later check throws.
                wyjscie << TekstZwykly(f.tekst);
                wyjscie.flush();
            },
            przerwanie);
        return wszystkie ? 0 : 1;
    } catch (const BladZapasnika& blad) {
        // Writes out the runs already made before the error message goes to the error stream.
        wyjscie.flush();
        bledy << TekstZwykly(blad.tekst()) << '\n';
    } catch (const std::exception& blad) {
        wyjscie.flush();
        bledy << QString::fromLocal8Bit(blad.what()) << '\n';
    }
    bledy.flush();
    return 1;
}

} // namespace zapasnik

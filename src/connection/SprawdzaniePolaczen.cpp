#include "connection/SprawdzaniePolaczen.h"

#include "core/Blad.h"

#include "programs/Haslo.h"
#include "programs/ListaProgramow.h"
#include "programs/RodzajProgramu.h"

namespace zapasnik {

bool SprawdzaniePolaczen::SprawdzPolaczenie(const QString& serwer, const QString& sciezkaBazy)
{
    m_ostatniBlad.clear();
    const QString polaczenie = serwer + QLatin1Char(':') + sciezkaBazy;
    const WynikPolaczenia wynik = m_klient.polacz(polaczenie, m_uzytkownik, HasloWUzyciu(m_poleHasla));
    if (wynik.nawiazane)
        return true;

    switch (wynik.kod) {
    case KOD_ZLY_FORMAT_BAZY:
        m_ostatniBlad = QStringLiteral("Na komputerze \"") + serwer + QStringLiteral("\" plik \"") +
                        sciezkaBazy + QStringLiteral("\" nie jest poprawnym plikiem bazy danych.");
        return false;
    case KOD_BLAD_WE_WY:
        m_ostatniBlad = QStringLiteral("Na komputerze \"") + serwer +
                        QStringLiteral("\" nie można odnaleźć pliku \"") + sciezkaBazy +
                        QStringLiteral("\".");
        return false;
    case KOD_BAZA_NIEDOSTEPNA:
    case KOD_BLAD_SIECI:
    case KOD_ODMOWA_POLACZENIA:
        m_ostatniBlad = TEKST_SERWER_NIE_ODPOWIADA;
        return false;
    case KOD_ZLE_LOGOWANIE:
        m_ostatniBlad = TEKST_ZLE_HASLO;
        return false;
    default:
        // Whatever else kept this database out of reach (a database shut down, a refusal of the
        // server) is this program's failure alone, explained by its code and the client's text.
        m_ostatniBlad = QStringLiteral("Nie udało się połączyć z bazą danych \"%1\" (kod błędu Firebird %2).")
                            .arg(polaczenie)
                            .arg(wynik.kod);
        if (!wynik.komunikat.isEmpty())
            m_ostatniBlad += QLatin1Char('\r') + wynik.komunikat;
        return false;
    }
}

QString KomunikatBrakuPolaczenia(const QString& nazwaProgramu)
{
    return QStringLiteral("Archiwizacja bazy programu ") + nazwaProgramu +
           QStringLiteral(" nie została wykonana.") + QStringLiteral("\r\n") +
           QStringLiteral("Sprawdź konfigurację programu Zapasnik.");
}

void CzyJestPolaczenieZbaza(const QStringList& konfig, const WarunkiTestuPolaczen& warunki,
                            SprawdzaniePolaczen& sprawdzanie, Komunikaty& komunikaty,
                            const Przerwanie& przerwanie)
{
    sprawdzanie.ustawPoleHasla(warunki.poleHasla);
    const bool testowac = !warunki.automatycznaArchiwizacja || warunki.pokazujWiadomosci;
    bool klientNiedostepny = false;
    for (const QString& plik : konfig) {
        if (przerwanie.czyPrzerwano())
            break;
        const QString nazwa = NazwaWyswietlana(plik);
        const PolozenieBazy polozenie = CzytajPolozenieBazy(plik);
        if (!testowac)
            continue;
        bool polaczono = false;
        if (!klientNiedostepny) {
            try {
                polaczono = sprawdzanie.SprawdzPolaczenie(polozenie.serwer, polozenie.sciezka);
            } catch (const BladZapasnika& blad) {
                // No test can be made (the client library cannot be loaded): said once, and every
                // program is then one whose test failed; the job goes on, as after any failed test.
                komunikaty.pokaz(blad.tekst(), IkonaKomunikatu::Blad);
                klientNiedostepny = true;
            }
        }
        if (!polaczono)
            komunikaty.pokaz(KomunikatBrakuPolaczenia(nazwa), IkonaKomunikatu::Blad);
    }
}

} // namespace zapasnik

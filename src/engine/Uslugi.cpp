/*
 * Runs the tool's jobs over one log and one shared job state. The restore is built once, in the
 * constructor. Each archive job gets a fresh Archiwizacja, whose pre-job steps are bound to that
 * one request through Kroki. After a job that ran fully, the copies are sent once the archive
 * folder's lock is taken. A standalone sending clears the log first.
 */
#include "engine/Uslugi.h"

#include "engine/BlokadaWysylania.h"

#include "core/Blad.h"
#include "engine/WysylaniePoZadaniu.h"
#include "programs/Haslo.h"

namespace zapasnik {

// The steps before "Archiwizuj teraz", over the job's value: the check's user, the check of every
// listed program with the conditions of the moment the job was asked for, and the settings save.
class Uslugi::Kroki final : public KrokiPrzedZadaniem
{
public:
    // Holds references only, so it must not outlive the archiwizuj call that creates it, along
    // with its request.
    Kroki(Uslugi& u, const ZlecenieArchiwizacji& zlecenie) : m_u(u), m_zlecenie(zlecenie) {}

    void ustawParametryPolaczenia(const QString& uzytkownik, const QString&) override
    {
        // The password is taken from the value by the check itself (an empty one: the default).
        m_u.m_sprawdzanie.ustawUzytkownika(uzytkownik);
    }
    void sprawdzPolaczenia() override
    {
        CzyJestPolaczenieZbaza(m_zlecenie.lista.KONFIG(), m_zlecenie.warunki, m_u.m_sprawdzanie,
                               m_u.m_z.komunikaty, m_u.m_z.przerwanie);
    }
    void zapiszUstawienia() override
    {
        // Nothing is saved when the request carries no `zapis`.
        if (m_zlecenie.zapis)
            m_u.m_z.zapisUstawien.zapisz(m_zlecenie.zapis->ustawienia, m_zlecenie.zapis->automat,
                                         m_zlecenie.lista);
    }

private:
    Uslugi& m_u;
    const ZlecenieArchiwizacji& m_zlecenie;
};

// m_z must be declared before m_sprawdzanie and m_otwieranieBazy, which are built from its
// moved-in client.
Uslugi::Uslugi(Zaleznosci zaleznosci)
    : m_z(std::move(zaleznosci)), m_sprawdzanie(m_z.klient), m_otwieranieBazy(m_z.klient)
{
    // The restore shares the same log and state as the archive jobs.
    m_przywracanie = std::make_unique<Przywracanie>(
        Przywracanie::Zaleznosci{.zegar = m_z.zegar,
                                 .uruchamiacz = m_z.uruchamiacz,
                                 .komunikaty = m_z.komunikaty,
                                 .dziennik = m_dziennik,
                                 .widok = m_z.widokPrzywracania,
                                 .stan = m_stan,
                                 .formaty = m_z.formaty,
                                 .katalogNarzedzia = m_z.katalogNarzedzia,
                                 .zapisDziennika = m_z.zapisDziennika,
                                 .dostepSerwera = m_z.dostepSerwera,
                                 .limitBezczynnosci = m_z.limitBezczynnosciPrzywracania,
                                 .przerwanie = m_z.przerwanie,
                                 .katalogUstawien = m_z.katalogUstawien});
}

WynikArchiwizacji Uslugi::archiwizuj(const ZlecenieArchiwizacji& zlecenie)
{
    Kroki kroki(*this, zlecenie);
    // Every job from this service puts its zip next to the database and copies through the server.
    Archiwizacja archiwizacja(Archiwizacja::Zaleznosci{
        .zegar = m_z.zegar,
        .uruchamiacz = m_z.uruchamiacz,
        .zip = m_z.zip,
        .komunikaty = m_z.komunikaty,
        .dziennik = m_dziennik,
        .widok = m_z.widokZadania,
        .przedZadaniem = kroki,
        .stan = m_stan,
        .formaty = m_z.formaty,
        .blokadaArchiwum = m_z.blokadaArchiwum,
        .katalogNarzedzia = m_z.katalogNarzedzia,
        .limitBezczynnosci = m_z.limitBezczynnosci,
        .przerwanie = m_z.przerwanie,
        .zapisHistorii = m_zapisHistorii,
        .otwieranieBazy = m_otwieranieBazy,
        .zipObokBazy = true,
        .kopiaPrzezSerwer = true,
        .limitCzekaniaNaArchiwum = m_z.limitCzekaniaNaArchiwum});
    WynikArchiwizacji wynik = archiwizacja.aArchiwizujExecute(zlecenie.wejscie, zlecenie.lista);
    // Sending follows only a job that ran, was not stopped, and did not find its folder busy.
    if (zlecenie.zdalne.ustawiony() && wynik.uruchomiono && !wynik.przerwano && !wynik.zajete) {
        // The sending takes its turn in the archive folder as the job did.
        const ZajecieDoWysylania zajecie =
            ZajmijArchiwumDoWysylania(zlecenie.wejscie.archiwum, m_z.blokadaArchiwum,
                                      m_z.limitCzekaniaNaArchiwum, m_z.przerwanie, m_dziennik);
        // A failed wait for the folder becomes one of the job's errors; the job's own result is
        // kept.
        if (!zajecie.blad.isEmpty()) {
            wynik.bezBledow = false;
            wynik.bledy << zajecie.blad;
        }
        wynik.przerwano = wynik.przerwano || zajecie.przerwano;
        WidokWysylaniaZadania widokWysylania(m_z.widokZadania);
        // Sending happens only once the lock is granted. WyslijPoZadaniu then adds its outcome to
        // `wynik`.
        if (zajecie.wolno)
            WyslijPoZadaniu(zlecenie.zdalne, zlecenie.wejscie.archiwum, zaleznosciWysylania(widokWysylania),
                            m_z.zegar, m_z.widokZadania, wynik);
    }
    return wynik;
}

WynikWysylania Uslugi::wyslij(const CelWysylania& cel, const QString& archiwum)
{
    // Cleared first so that the log holds only this sending.
    m_dziennik.wyczysc();
    return Wysylanie(zaleznosciWysylania(), cel).wyslijOczekujace(archiwum);
}

Wysylanie::Zaleznosci Uslugi::zaleznosciWysylania(WidokWysylania& widok)
{
    return {.uruchamiacz = m_z.uruchamiacz,
            .dziennik = m_dziennik,
            .katalogNarzedzia = m_z.katalogNarzedzia,
            .przerwanie = m_z.przerwanie,
            .widok = widok};
}

Uslugi::~Uslugi() = default;

} // namespace zapasnik

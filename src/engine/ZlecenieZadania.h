// What a job needs, taken in one moment by whoever asks for it: the window on its own thread when the
// command is given, the command line from the settings file. The job and the steps before it work on
// this value alone, so the connection check, the settings save and the job all see the same inputs,
// whatever the window's fields say meanwhile.
#pragma once

#include "archive/Archiwizacja.h"
#include "connection/SprawdzaniePolaczen.h"
#include "programs/ListaProgramow.h"
#include "remote/Wysylanie.h"
#include "restore/Przywracanie.h"
#include "settings/PlikUstawien.h"
#include "settings/Ustawienia.h"

#include <mutex>
#include <optional>

namespace zapasnik {

// The settings saved before an archive job, with the job's list.
struct UstawieniaDoZapisu
{
    Ustawienia ustawienia;
    bool automat = false; // automatic archiving running
};

// "Archiwizuj teraz" as it was asked for.
struct ZlecenieArchiwizacji
{
    WejscieArchiwizacji wejscie; // the fields, the check of the backups, who started the job
    ListaProgramow lista;        // the served programs of that moment (no observer)
    WarunkiTestuPolaczen warunki;
    // None: nothing is saved (the command line reads the settings file and never writes it).
    std::optional<UstawieniaDoZapisu> zapis = std::nullopt;
    // Where the finished copies are sent after the job (not set: nowhere).
    CelWysylania zdalne = {};
};

// The archive job of a settings record: the window's (with the record of its fields) and the command
// line's (the record of the settings file) are the same value. `automat`: automatic archiving runs.
inline ZlecenieArchiwizacji ZlecenieZUstawien(const Ustawienia& u, const ListaProgramow& lista,
                                              Uruchomienie uruchomienie, bool automat);

// A copy of a list's entries, without its observer.
inline ListaProgramow KopiaListy(const ListaProgramow& lista)
{
    ListaProgramow kopia;
    for (int i = 0; i < lista.liczba(); ++i)
        kopia.dodaj(lista.nazwy().at(i), lista.KONFIG().at(i));
    return kopia;
}

inline ZlecenieArchiwizacji ZlecenieZUstawien(const Ustawienia& u, const ListaProgramow& lista,
                                              Uruchomienie uruchomienie, bool automat)
{
    return {.wejscie = {u.Archiwum, u.SYSDBA, u.Baza, u.Raporty, u.Pliki, u.Czy_Usuwac, u.Ile_Dni_Usuwac,
                        u.Weryfikuj, uruchomienie, CelZUstawien(u).ustawiony(), u.NiezmienioneZPoprzedniej},
            .lista = KopiaListy(lista),
            .warunki = {u.SYSDBA, automat, u.PokazujWiadomosci},
            .zdalne = CelZUstawien(u)};
}

// konfig.ini written by one save at a time: the window saves on its own thread, the save before a job
// runs on the job's thread, so the file's writing never holds the window.
class ZapisUstawien
{
public:
    explicit ZapisUstawien(PlikUstawien plik) : m_plik(std::move(plik)) {}
    ZapisUstawien(const ZapisUstawien&) = delete;
    ZapisUstawien& operator=(const ZapisUstawien&) = delete;

    const PlikUstawien& plik() const { return m_plik; }

    // PlikUstawien::ZapiszDoINI after any save still under way; throws as it does.
    void zapisz(const Ustawienia& ustawienia, bool automat, const ListaProgramow& lista) const
    {
        const std::lock_guard<std::mutex> kolejnosc(m_kolejnosc);
        m_plik.ZapiszDoINI(ustawienia, automat, lista);
    }

private:
    PlikUstawien m_plik;
    mutable std::mutex m_kolejnosc;
};

} // namespace zapasnik

// What the jobs read on the command line: the settings record loaded from konfig.ini, and the paths
// of a restore given as arguments. The command line reads the settings file and never writes it.
#pragma once

#include "engine/ZrodloZadan.h"
#include "settings/Ustawienia.h"

namespace zapasnik {

class ZrodloUstawien final : public ZrodloZadan
{
public:
    explicit ZrodloUstawien(const Ustawienia& ustawienia, WejsciePrzywracania przywracanie = {})
        : m_u(ustawienia), m_przywracanie(std::move(przywracanie))
    {
    }

    WejscieArchiwizacji wejscieArchiwizacji() const override
    {
        return {m_u.Archiwum,       m_u.SYSDBA,    m_u.Baza,
                m_u.Raporty,        m_u.Pliki,     m_u.Czy_Usuwac,
                m_u.Ile_Dni_Usuwac, m_u.Weryfikuj, Uruchomienie::WierszPolecen};
    }
    WejsciePrzywracania wejsciePrzywracania() const override { return m_przywracanie; }
    // Without a window automatic archiving is not running.
    WarunkiTestuPolaczen warunkiTestuPolaczen() const override
    {
        return {m_u.SYSDBA, false, m_u.PokazujWiadomosci};
    }
    std::function<void()> przygotujZapisUstawien() override { return {}; }

private:
    const Ustawienia& m_u;
    WejsciePrzywracania m_przywracanie;
};

} // namespace zapasnik

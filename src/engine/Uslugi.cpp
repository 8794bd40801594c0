#include "engine/Uslugi.h"

#include "core/Blad.h"
#include "programs/Haslo.h"

namespace zapasnik {

// The steps before "Archiwizuj teraz": the check's user, the check of every listed program with
// what the surroundings say at that moment, and the settings save.
class Uslugi::Kroki final : public KrokiPrzedZadaniem
{
public:
    explicit Kroki(Uslugi& u) : m_u(u) {}

    void UstawParametryPolaczenia(const QString& uzytkownik, const QString&) override
    {
        // The password is read from the field by the check itself (an empty field: the default).
        m_u.m_sprawdzanie.ustawUzytkownika(uzytkownik);
    }
    void SprawdzPolaczenia() override
    {
        CzyJestPolaczenieZbaza(m_u.m_z.lista.KONFIG(), m_u.m_z.zrodlo.warunkiTestuPolaczen(),
                               m_u.m_sprawdzanie, m_u.m_z.komunikaty, {}, m_u.m_z.przerwano);
    }
    void ZapiszUstawienia() override
    {
        if (const std::function<void()> zapis = m_u.m_z.zrodlo.przygotujZapisUstawien())
            zapis();
    }

private:
    Uslugi& m_u;
};

Uslugi::Uslugi(Zaleznosci zaleznosci)
    : m_z(std::move(zaleznosci)), m_sprawdzanie(m_z.klient), m_kroki(std::make_unique<Kroki>(*this))
{
    m_archiwizacja = std::make_unique<Archiwizacja>(
        Archiwizacja::Zaleznosci{
            .zegar = m_z.zegar,
            .uruchamiacz = m_z.uruchamiacz,
            .zip = m_z.zip,
            .komunikaty = m_z.komunikaty,
            .dziennik = m_dziennik,
            .widok = m_z.widokZadania,
            .przedZadaniem = *m_kroki,
            .stan = m_stan,
            .formaty = m_z.formaty,
            .katalogNarzedzia = m_z.katalogNarzedzia,
            .limitBezczynnosci = m_z.limitBezczynnosci,
            .przerwano = m_z.przerwano,
            .zapiszHistorie = DopiszDoHistorii,
            .otworzBaze = [this](const QString& plik,
                                 const QString& haslo) { return OtworzBaze(plik, haslo); },
            .zipObokBazy = true,
            .kopiaPrzezSerwer = true,
            .blokadaArchiwum = m_z.blokadaArchiwum,
            .limitCzekaniaNaArchiwum = m_z.limitCzekaniaNaArchiwum},
        [this] { return m_z.zrodlo.wejscieArchiwizacji(); }, m_z.lista);
    m_przywracanie = std::make_unique<Przywracanie>(
        Przywracanie::Zaleznosci{.zegar = m_z.zegar,
                                 .uruchamiacz = m_z.uruchamiacz,
                                 .komunikaty = m_z.komunikaty,
                                 .dziennik = m_dziennik,
                                 .widok = m_z.widokPrzywracania,
                                 .stan = m_stan,
                                 .formaty = m_z.formaty,
                                 .katalogNarzedzia = m_z.katalogNarzedzia,
                                 .zapiszDziennik = m_z.zapiszDziennik,
                                 .limitBezczynnosci = m_z.limitBezczynnosciPrzywracania,
                                 .dostepSerwera = m_z.dostepSerwera,
                                 .przerwano = m_z.przerwano,
                                 .katalogUstawien = m_z.katalogUstawien},
        [this] { return m_z.zrodlo.wejsciePrzywracania(); });
}

Uslugi::~Uslugi() = default;

QString Uslugi::OtworzBaze(const QString& plik, const QString& haslo)
{
    // A client that cannot be used at all throws: that says nothing of the database.
    const WynikPolaczenia wynik = m_z.klient.polacz(plik, UZYTKOWNIK_ADMINISTRATORA, haslo);
    return wynik.nawiazane             ? QString()
           : wynik.komunikat.isEmpty() ? QStringLiteral("nie można otworzyć bazy.")
                                       : wynik.komunikat;
}

} // namespace zapasnik

// The keys of the settings file described once: where each value stands in the file, which field of
// `Ustawienia` holds it and in which form it is written and read back. The load and the save both walk
// this table in its order, which is the order of the keys in the file.
#pragma once

#include "settings/Ustawienia.h"

#include <array>
#include <string_view>
#include <variant>

namespace zapasnik {

// One field of the record, or one element of one of its per-slot arrays.
template <typename T> class PoleUstawien
{
public:
    using Tablica = std::array<T, LICZBA_GODZIN_KOPII>;

    constexpr PoleUstawien(T Ustawienia::*pole) : m_pole(pole) {}
    constexpr PoleUstawien(Tablica Ustawienia::*tablica, std::size_t indeks)
        : m_tablica(tablica), m_indeks(indeks)
    {
    }

    T& operator()(Ustawienia& u) const { return m_pole ? u.*m_pole : (u.*m_tablica)[m_indeks]; }
    const T& operator()(const Ustawienia& u) const { return m_pole ? u.*m_pole : (u.*m_tablica)[m_indeks]; }

private:
    T Ustawienia::*m_pole = nullptr;
    Tablica Ustawienia::*m_tablica = nullptr;
    std::size_t m_indeks = 0;
};

// The forms of a stored value. Each says how the field becomes the text of its key and how that text
// (or its absence) becomes the field again.
namespace forma {

// "T" when set, "N" when clear. Only exactly "T" reads as set; any other text gives clear, and an
// absent key gives `gdyBrak`.
struct Flaga
{
    PoleUstawien<bool> pole;
    bool gdyBrak = false;
};

// The stored time form (TekstGodziny). An empty, absent or unreadable text gives midnight.
struct Godzina
{
    PoleUstawien<QTime> pole;
};

// A decimal integer. A value outside [najmniej, najwiecej] is brought to the nearer bound; an empty,
// absent or unreadable text leaves the field as it was.
struct Liczba
{
    PoleUstawien<int> pole;
    int najmniej;
    int najwiecej;
};

// The text as it stands. An absent key gives an empty text.
struct Tekst
{
    PoleUstawien<QString> pole;
};

// The scrambled password (ZapisHasla, HasloZZapisu); an empty or absent value gives an empty password.
struct Haslo
{
    PoleUstawien<QString> pole;
};

} // namespace forma

// Visits a value form with one lambda per form: std::visit(Przypadki{...}, wiersz.forma).
template <typename... F> struct Przypadki : F...
{
    using F::operator()...;
};

using FormaWartosci = std::variant<forma::Flaga, forma::Godzina, forma::Liczba, forma::Tekst, forma::Haslo>;

struct WierszUstawien
{
    std::string_view sekcja;
    std::string_view klucz;
    FormaWartosci forma;
    // Written only when the value differs from the default or the key already stands in the file, so
    // a file without these keys stays as it is while they keep their defaults.
    bool tylkoGdyInna = false;
};

inline constexpr std::string_view SEKCJA_HARMONOGRAM = "Harmonogram";
inline constexpr std::string_view SEKCJA_OPCJE = "Opcje";
inline constexpr std::string_view SEKCJA_LOKALIZACJA = "Lokalizacja";
inline constexpr std::string_view SEKCJA_DODATKOWE = "Dodatkowe";

// A new setting is a field in `Ustawienia` and one row here, at the place its key takes in the file;
// the load and the save need no other change. (Only a value form that no row has used so far also needs
// its case in the load and the save, in PlikUstawien.cpp.) "Automat" in [Parametry] and the program
// list in [LISTA] follow these keys in the file; they are not fields of the record.
inline constexpr std::array TABELA_USTAWIEN{
    WierszUstawien{SEKCJA_HARMONOGRAM, "Pn", forma::Flaga{&Ustawienia::Pn}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "Wt", forma::Flaga{&Ustawienia::Wt}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "Sr", forma::Flaga{&Ustawienia::Sr}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "Cz", forma::Flaga{&Ustawienia::Cz}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "Pt", forma::Flaga{&Ustawienia::Pt}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "So", forma::Flaga{&Ustawienia::So}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "Ni", forma::Flaga{&Ustawienia::Ni}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "CBKopia1", forma::Flaga{{&Ustawienia::CBKopia, 0}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "CBKopia2", forma::Flaga{{&Ustawienia::CBKopia, 1}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "CBKopia3", forma::Flaga{{&Ustawienia::CBKopia, 2}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "CBKopia4", forma::Flaga{{&Ustawienia::CBKopia, 3}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "EKopia1", forma::Godzina{{&Ustawienia::EKopia, 0}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "EKopia2", forma::Godzina{{&Ustawienia::EKopia, 1}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "EKopia3", forma::Godzina{{&Ustawienia::EKopia, 2}}},
    WierszUstawien{SEKCJA_HARMONOGRAM, "EKopia4", forma::Godzina{{&Ustawienia::EKopia, 3}}},
    WierszUstawien{SEKCJA_OPCJE, "Baza", forma::Flaga{&Ustawienia::Baza}},
    WierszUstawien{SEKCJA_OPCJE, "Raporty", forma::Flaga{&Ustawienia::Raporty}},
    WierszUstawien{SEKCJA_OPCJE, "Pliki", forma::Flaga{&Ustawienia::Pliki}},
    WierszUstawien{SEKCJA_OPCJE, "AutoStart", forma::Flaga{&Ustawienia::AutoStart}},
    // Files from before this key existed show the messages.
    WierszUstawien{SEKCJA_OPCJE, "PokazujWiadomosci", forma::Flaga{&Ustawienia::PokazujWiadomosci, true}},
    WierszUstawien{SEKCJA_LOKALIZACJA, "SYSDBA", forma::Haslo{&Ustawienia::SYSDBA}},
    WierszUstawien{SEKCJA_LOKALIZACJA, "Archiwum", forma::Tekst{&Ustawienia::Archiwum}},
    WierszUstawien{SEKCJA_LOKALIZACJA, "Czy_Usuwac", forma::Flaga{&Ustawienia::Czy_Usuwac}},
    WierszUstawien{SEKCJA_LOKALIZACJA, "Ile_Dni_Usuwac",
                   forma::Liczba{&Ustawienia::Ile_Dni_Usuwac, NAJMNIEJ_DNI, NAJWIECEJ_DNI}},
    WierszUstawien{SEKCJA_LOKALIZACJA, "Minimalizuj", forma::Flaga{&Ustawienia::Minimalizuj}},
    WierszUstawien{SEKCJA_DODATKOWE, "Weryfikuj", forma::Flaga{&Ustawienia::Weryfikuj}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "Nadrabiaj", forma::Flaga{&Ustawienia::Nadrabiaj}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "AlarmPoDniach",
                   forma::Liczba{&Ustawienia::AlarmPoDniach, 0, NAJWIECEJ_DNI_ALARMU}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "KopiaZdalna", forma::Tekst{&Ustawienia::KopiaZdalna}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "KonfiguracjaRclone", forma::Tekst{&Ustawienia::KonfiguracjaRclone},
                   true},
    WierszUstawien{SEKCJA_DODATKOWE, "HasloRclone", forma::Haslo{&Ustawienia::HasloRclone}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "DniKopiiZdalnych",
                   forma::Liczba{&Ustawienia::DniKopiiZdalnych, 0, NAJWIECEJ_DNI}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "LimitPasma", forma::Tekst{&Ustawienia::LimitPasma}, true},
    WierszUstawien{SEKCJA_DODATKOWE, "NiezmienioneZPoprzedniej",
                   forma::Flaga{&Ustawienia::NiezmienioneZPoprzedniej, true}, true},
};

namespace szczegoly {

constexpr bool TeSameNazwy(std::string_view a, std::string_view b)
{
    const auto mala = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (mala(a[i]) != mala(b[i]))
            return false;
    return true;
}

constexpr bool KluczeNiepowtarzalne()
{
    for (std::size_t i = 0; i < TABELA_USTAWIEN.size(); ++i)
        for (std::size_t j = i + 1; j < TABELA_USTAWIEN.size(); ++j)
            if (TeSameNazwy(TABELA_USTAWIEN[i].sekcja, TABELA_USTAWIEN[j].sekcja) &&
                TeSameNazwy(TABELA_USTAWIEN[i].klucz, TABELA_USTAWIEN[j].klucz))
                return false;
    return true;
}

} // namespace szczegoly

// The file matches names without regard to letter case: two rows of one key would share one value.
static_assert(szczegoly::KluczeNiepowtarzalne(), "a key of the settings file stands twice in the table");

} // namespace zapasnik

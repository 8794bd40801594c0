// The list of served programs: display names (the list box LBListaProgramow) and konfig.ini paths
// (KONFIG) as two parallel sequences, with the add and remove commands' logic.
#pragma once

#include "core/Komunikaty.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zapasnik {

inline const QString KOMUNIKAT_ZLY_PLIK =
    QStringLiteral("Wybrany plik nie jest poprawnym plikiem konfiguracyjnym.");
inline const QString KOMUNIKAT_BRAK_WYBORU = QStringLiteral("Nie wskazano pozycji do usunięcia.");
inline const QString PYTANIE_USUNAC = QStringLiteral("Czy na pewno usunąć wskazaną pozycję?");
inline const QString KOMUNIKAT_PUSTA_LISTA = QStringLiteral("Lista programów do archiwizacji jest pusta.");
// The add command's refusal of a konfig.ini already listed. %1: the file.
inline const QString KOMUNIKAT_JUZ_NA_LISCIE =
    QStringLiteral("Plik %1 jest już na liście programów do archiwizacji.");
inline const QString FILTR_KONFIG = QStringLiteral("Pliki konfig.ini|konfig.ini");

class ListaProgramow
{
public:
    int liczba() const { return int(m_konfig.size()); }
    bool pusta() const { return m_konfig.isEmpty(); }
    const QStringList& nazwy() const { return m_nazwy; }   // LBListaProgramow
    const QStringList& KONFIG() const { return m_konfig; } // konfig.ini paths

    // True when `sciezka` names the same konfig.ini as a listed path (KluczPliku).
    bool zawiera(const QString& sciezka) const;

    void dodaj(const QString& nazwa, const QString& sciezka);
    void usun(int indeks);
    void wyczysc();

    // Called after every change, so that a window can show the names.
    void obserwuj(std::function<void()> poZmianie) { m_poZmianie = std::move(poZmianie); }

private:
    void zmieniono();

    QStringList m_nazwy;
    QStringList m_konfig;
    std::function<void()> m_poZmianie;
};

// What follows the path of a listed program whose konfig.ini is not there (a network drive not
// connected yet, a file deleted).
inline const QString DOPISEK_BRAK_PLIKU = QStringLiteral(" (brak pliku konfig.ini)");

// A konfig.ini's path as the file system tells two paths apart: absolute and clean, and without letter
// case where the system's file names have none (Windows). Equal keys: the same file.
QString KluczPliku(const QString& sciezka);

// The display name shown for a listed program: its kind's name; for a code not in the table the code
// itself, or the file's path when even the code is empty, so the entry can still be seen and removed.
// A konfig.ini that is not there gives its path and the note above.
QString NazwaWyswietlana(const QString& plik);

// The add command after the file dialog: `wybranyPlik` is none when the user cancelled.
// Returns true when the program was added; a rejected file gets the error message, a file already
// listed a message saying so.
bool aDodajDoListyExecute(ListaProgramow& lista, const std::optional<QString>& wybranyPlik,
                          Komunikaty& komunikaty);

// The remove command: `wybrany` is the selected index, -1 when none.
// Returns true when an entry was removed.
bool aUsunZListyExecute(ListaProgramow& lista, int wybrany, Komunikaty& komunikaty);

} // namespace zapasnik

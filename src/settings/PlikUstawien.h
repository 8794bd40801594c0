// The tool's own settings file, konfig.ini next to its executable: load, save, the two settings
// commands and the password scrambling.
#pragma once

#include "programs/ListaProgramow.h"
#include "core/Komunikaty.h"
#include "settings/Ustawienia.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace zapasnik {

// The two starting paths of the restore tab, derived from the archive folder at load.
struct SciezkiPrzywracania
{
    QString FEKopia;
    QString FEBaza;
};
SciezkiPrzywracania SciezkiZArchiwum(const QString& archiwum);

// The scrambling of the stored password: every UTF-16 code unit moved by a fixed constant.
QString Zakoduj(const QString& tekst);
QString Odkoduj(const QString& tekst);

// The value "SYSDBA" holds for a password: its scrambled text as it stands wherever that reads back
// unchanged from the file (so an ordinary password is stored as it always was), otherwise the
// scrambled text in the settings file's marked form, which reads back exactly (quotes or blanks at the
// ends, control characters, characters the file's code page lacks). An empty password gives an empty
// value. HasloZZapisu reads both forms.
std::string ZapisHasla(const QString& haslo);
QString HasloZZapisu(const std::string& wartosc);

// The stored time form: 24-hour "HH:MM:SS", the same on every machine. Reading also takes what other
// regional settings write: 12-hour times with AM or PM, "." between the parts, no seconds
// ("7:30:00 AM", "3:00 PM", "15.00.00", "7:30"); none for any other text.
QString TekstGodziny(const QTime& czas);
std::optional<QTime> GodzinaZTekstu(const QString& tekst);

// Lines of the program list that the load could not take, one per line after the file's path.
inline const QString KOMUNIKAT_NIEODCZYTANE_POZYCJE =
    QStringLiteral("Nie odczytano części listy programów z pliku %1:\n%2");

class PlikUstawien
{
public:
    // `sciezka` is the settings file's full path.
    explicit PlikUstawien(QString sciezka) : m_sciezka(std::move(sciezka)) {}
    // konfig.ini in the tool's folder.
    static PlikUstawien WKatalogu(const QString& katalogNarzedzia);
    const QString& sciezka() const { return m_sciezka; }

    // The fields of the record go to the file and back as the rows of TABELA_USTAWIEN say.
    //
    // OdczytajINI. On the first start (no file) the defaults are put in force and saved (`automat` is
    // what that save records), then the load goes on. The program list is rebuilt from the file:
    // every PROGRAMn key (n without leading zeros) in number order, the first line of a number only; a
    // listed file that does not exist stays listed, its display name saying so. Lines of the list that
    // cannot be taken (cut short, an unknown or repeated key, no path) are reported through
    // `komunikaty` (when given) in one message naming them. Values that cannot be converted are
    // treated as absent. A failed first save leaves the defaults in force and is reported through
    // `komunikaty`; the load goes on.
    void OdczytajINI(Ustawienia& ustawienia, ListaProgramow& lista, SciezkiPrzywracania& sciezki,
                     bool automat, Komunikaty* komunikaty = nullptr) const;

    // ZapiszDoINI: writes every field, the automatic-archiving state and the whole list, in file order.
    // Throws BladZapasnika("Unable to write to <path>") at the first key that cannot be written; keys
    // written before it stay.
    void ZapiszDoINI(const Ustawienia& ustawienia, bool automat, const ListaProgramow& lista) const;

    // The raw "Automat" value of [Parametry]; empty when absent.
    QString czytajAutomat() const;

private:
    void wczytajListe(const std::string& plik, ListaProgramow& lista, Komunikaty* komunikaty) const;

    QString m_sciezka;
};

// "Automat" read at start-up: running unless the value is exactly "N".
inline bool AutomatWlaczony(const QString& wartosc)
{
    return wartosc != QStringLiteral("N");
}

inline const QString PYTANIE_DOMYSLNE =
    QStringLiteral("Czy na pewno chcesz ustawić domyślne wartości archiwizacji?");
inline const QString TYTUL_DOMYSLNE = QStringLiteral("Domyślne");

// "Ustawienia domyślne": asks; on Yes puts the defaults in force (password kept) and saves through
// `zapisz`. Returns true when the defaults were applied.
bool aDomyslneExecute(Ustawienia& ustawienia, Komunikaty& komunikaty, const std::function<void()>& zapisz);

// The start-with-the-system entry brought in line with "AutoStart" (DodajDoRejestru / UsunZrejestru).
// Throws BladZapasnika("Failed to set data for 'Zapasnik'") when the entry cannot be written.
void DodajDoRejestru(const QString& sciezkaProgramu);
void UsunZrejestru();
void UzgodnijAutostart(bool autoStart, const QString& sciezkaProgramu);

// "Zapisz ustawienia": the start-with-the-system entry first, then the save.
void aZapiszDoPlikuExecute(bool autoStart, const QString& sciezkaProgramu,
                           const std::function<void()>& zapisz);

} // namespace zapasnik

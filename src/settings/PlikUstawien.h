// The tool's own settings file, konfig.ini next to its executable: load, save, the two settings
// commands and the password scrambling.
#pragma once

#include "archive/ListaProgramow.h"
#include "core/Komunikaty.h"
#include "settings/Ustawienia.h"

#include <QString>
#include <functional>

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

// The stored time form: 24-hour "HH:MM:SS", the same on every machine.
QString TekstGodziny(const QTime& czas);
std::optional<QTime> GodzinaZTekstu(const QString& tekst);

class PlikUstawien
{
public:
    // `sciezka` is the settings file's full path.
    explicit PlikUstawien(QString sciezka) : m_sciezka(std::move(sciezka)) {}
    // konfig.ini in the tool's folder.
    static PlikUstawien wKatalogu(const QString& katalogNarzedzia);
    const QString& sciezka() const { return m_sciezka; }

    // OdczytajINI. On the first start (no file) the defaults are put in force and saved (`automat` is
    // what that save records), then the load goes on. The program list is rebuilt from the file:
    // every PROGRAMn key in number order; files that no longer exist are dropped. Values that cannot
    // be converted are treated as absent. A failed first save leaves the defaults in force and is
    // reported through `komunikaty` (when given); the load goes on.
    void OdczytajINI(Ustawienia& ustawienia, ListaProgramow& lista, SciezkiPrzywracania& sciezki,
                     bool automat, Komunikaty* komunikaty = nullptr) const;

    // ZapiszDoINI: writes every field, the automatic-archiving state and the whole list, in file order.
    // Throws BladZapasnika("Unable to write to <path>") at the first key that cannot be written; keys
    // written before it stay.
    void ZapiszDoINI(const Ustawienia& ustawienia, bool automat, const ListaProgramow& lista) const;

    // The raw "Automat" value of [Parametry]; empty when absent.
    QString CzytajAutomat() const;

private:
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

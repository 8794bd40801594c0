// What the command line shows of an archive job on the terminal: the job's own log lines (gbak's long
// output stays in the saved log, its error lines excepted) and a closing summary line.
#pragma once

#include <QString>
#include <optional>

namespace zapasnik {

struct PodsumowanieZadania
{
    int programy = 0;     // the programs of the list
    int bledy = 0;        // the failures the job reported
    qint64 sekundy = 0;   // how long the job took
    QString katalogKopii; // the job's folder in the archive folder; empty when none was made
};

// "Podsumowanie: 3 programy, 1 błąd, czas 2 min 14 s. Kopie: /srv/kopie/2026.12.13_17.30.00"
QString TekstPodsumowania(const PodsumowanieZadania& podsumowanie);

// A count with its noun in the right Polish form: (1, "program", "programy", "programów") -> "1 program",
// 3 -> "3 programy", 5 and 12 -> "5 programów", "12 programów".
QString LiczbaZRzeczownikiem(qint64 liczba, const QString& jeden, const QString& kilka, const QString& wiele);

// True when the log entry is a tool's captured output: every line of it is one of gbak's ("gbak:...").
bool CzyWyjscieGbak(const QString& wpis);

// The entry as the terminal shows it without --szczegoly: gbak's output only by its error lines, none
// when it has no error; any other entry as it is.
std::optional<QString> WpisNaTerminal(const QString& wpis);

// The job's folder in `archiwum` ("<archiwum>/<stamp>") from the copy folder of one of its programs;
// empty when `katalogKopii` is empty or not inside `archiwum`.
QString KatalogZadania(const QString& archiwum, const QString& katalogKopii);

} // namespace zapasnik

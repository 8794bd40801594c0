// "zapasnik --stan" with a second place set, and its monitoring formats: each listed program's newest
// good local copy (as StanKopiiTekstowo judges it) and its newest checked copy at the destination, each
// against the same age limit of DNI days (a job sends its copies right after making them, so a remote
// copy older than that means the sending has failed for as long).
#pragma once

#include "engine/StanKopii.h"
#include "remote/KopieZdalne.h"

#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace zapasnik {

enum class FormatStanu
{
    Tekst,  // the lines of StanKopiiTekstowo, then one on each program's remote copy; exit 0/1/2
    Nagios, // a monitoring plugin's one status line with performance data; exit 0/1/2/3
    Json,   // one JSON object; exit as Nagios
};

// The copies at the destination as --stan sees them.
struct ZdalneDoStanu
{
    bool ustawione = false; // a destination is set (KopiaZdalna)
    QString cel;            // rclone's remote and path, for the texts
    KopieZdalne kopie;      // what it holds (when blad is empty)
    QString blad;           // why it could not be listed; empty: it was
};

// The monitoring levels: OK, WARNING (a copy older than `dni` days), CRITICAL (no copy, or one older
// than twice `dni` days), UNKNOWN (the state cannot be told: an empty list, no archive folder, a
// destination that cannot be listed). Their exit codes are 0, 1, 2 and 3.
enum class PoziomStanu
{
    Ok = 0,
    Ostrzezenie = 1,
    Krytyczny = 2,
    Nieznany = 3,
};

// Writes the state of every listed program at `teraz` in `format`. Text without a destination is
// exactly StanKopiiTekstowo; with one each program gets a line on its remote copy too, and the exit code
// is the worse of the local and the remote (2 when the destination cannot be listed).
int StanKopii(const QString& archiwum, const ListaProgramow& lista, int dni, FormatStanu format,
              const ZdalneDoStanu& zdalne, const QDateTime& teraz, QTextStream& wyjscie, QTextStream& bledy);

} // namespace zapasnik

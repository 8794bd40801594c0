// The local Firebird server that the test command starts (127.0.0.1:3050, SYSDBA / "budzikowy").
#pragma once

#include <QString>

namespace zapasnik::testy {

inline const QString HASLO_SERWERA = QStringLiteral("budzikowy");

// True when the local server answers with the test password.
bool SerwerFirebirdDziala();

// True when the system's Firebird client library (the one the tool loads for its connection checks)
// can be loaded. The Windows build under Wine has none: there every check before a job fails, saying
// once that the library cannot be loaded, and the job goes on.
bool KlientFirebirdDostepny();

// Why a test of the backup's verification (which opens the restored copy through the client library)
// is skipped where the library cannot be loaded.
inline const char* const WERYFIKACJA_BEZ_KLIENTA =
    "the verification of a backup opens the restored copy through the Firebird client library, which "
    "cannot be loaded here (the Windows build under Wine has no fbclient.dll)";

// The start of the tool's message when the client library cannot be loaded.
inline const QString BRAK_KLIENTA_FIREBIRD = QStringLiteral("Nie można załadować biblioteki klienta Firebird");

// Creates a database through the server (so the server owns and can open the file) in the UTF8
// character set, then runs `sql` in it and commits. Throws std::runtime_error with isql's output on failure.
void UtworzBaze(const QString& sciezka, const QString& sql);

// Runs `sql` (ending in ';') against "localhost:<sciezka>" and returns isql's output.
// Throws std::runtime_error on failure.
QString ZapytanieSql(const QString& sciezka, const QString& sql);

// Restores a backup through the server into a new database at `sciezkaBazy` (gbak -c).
void PrzywrocKopieGbak(const QString& kopia, const QString& sciezkaBazy);

} // namespace zapasnik::testy

// The local Firebird server that the test command starts (127.0.0.1:3050, SYSDBA / "budzikowy").
#pragma once

#include <QString>

namespace zapasnik::testy {

inline const QString HASLO_SERWERA = QStringLiteral("budzikowy");

// True when the local server answers with the test password.
bool SerwerFirebirdDziala();

// Creates a database through the server (so the server owns and can open the file) in the UTF8
// character set, then runs `sql` in it and commits. Throws std::runtime_error with isql's output on failure.
void UtworzBaze(const QString& sciezka, const QString& sql);

// Runs `sql` (ending in ';') against "localhost:<sciezka>" and returns isql's output.
// Throws std::runtime_error on failure.
QString ZapytanieSql(const QString& sciezka, const QString& sql);

// Restores a backup through the server into a new database at `sciezkaBazy` (gbak -c).
void PrzywrocKopieGbak(const QString& kopia, const QString& sciezkaBazy);

} // namespace zapasnik::testy

// A served program whose database is on the local Firebird server, as the jobs of the command-line and
// remote tests archive it.
#pragma once

#include <QString>

namespace zapasnik::testy {

// In `katalogProgramu`: the database bazy/baza.fdb on the local server (its folder open to the server's
// user) with table T holding the row (1, 'zażółć gęślą jaźń'), and the program's konfig.ini naming it as
// `kod` on "localhost". Returns the path of that konfig.ini.
QString UtworzProgramSerwowany(const QString& katalogProgramu, const QString& kod = QStringLiteral("KL"));

} // namespace zapasnik::testy

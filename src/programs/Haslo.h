// The Firebird administrator the tool works as, and the password rule shared by the backup, the
// restore and the connection check.
#pragma once

#include <QString>

namespace zapasnik {

inline const QString DOMYSLNE_HASLO = QStringLiteral("budzikowy");
inline const QString UZYTKOWNIK_ADMINISTRATORA = QStringLiteral("SYSDBA");

// The password in force: the field's text, or the default password when it is empty.
inline QString HasloWUzyciu(const QString& pole)
{
    return pole.isEmpty() ? DOMYSLNE_HASLO : pole;
}

} // namespace zapasnik

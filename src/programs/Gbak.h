// How the tool runs Firebird's gbak: exactly the gbak in the gbak subfolder of the tool's own folder,
// the administrator's credentials in its environment (never on its command line, where every user of
// the machine could read them).
#pragma once

#include "core/Sciezki.h"
#include "programs/Haslo.h"
#include "programs/UruchamiaczPolecen.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace zapasnik {

// The path of the gbak executable in the tool's folder.
inline QString SciezkaGbak(const QString& katalogNarzedzia)
{
    return QDir::cleanPath(katalogNarzedzia) + QLatin1Char('/') + QStringLiteral("gbak") + QLatin1Char('/') +
           NazwaPlikuWykonywalnego(QStringLiteral("gbak"));
}

// One run of gbak with `argumenty`, as SYSDBA with the password `haslo` (already the one in use).
inline ZlecenieUruchomienia ZlecenieGbak(const QString& katalogNarzedzia, const QString& haslo,
                                         const QStringList& argumenty)
{
    ZlecenieUruchomienia z;
    z.program = QDir::toNativeSeparators(SciezkaGbak(katalogNarzedzia));
    z.argumenty = argumenty;
    z.srodowisko = {{QStringLiteral("ISC_USER"), UZYTKOWNIK_ADMINISTRATORA},
                    {QStringLiteral("ISC_PASSWORD"), haslo}};
    return z;
}

} // namespace zapasnik

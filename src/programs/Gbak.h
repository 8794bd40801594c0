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
#include <QSysInfo>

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

// True when a konfig.ini's SERWER (maybe with "/port") names this machine: "localhost", a loopback
// address or the machine's own name.
inline bool CzySerwerLokalny(const QString& serwer)
{
    const QString host = serwer.section(QLatin1Char('/'), 0, 0).trimmed().toLower();
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost") || host == QLatin1String("::1") || host == QLatin1String("[::1]"))
        return true;
    const QStringList czesci = host.split(QLatin1Char('.'));
    if (czesci.size() == 4 && czesci[0] == QLatin1String("127")) {
        bool liczby = true;
        for (const QString& c : czesci) {
            bool ok = false;
            const int n = c.toInt(&ok);
            liczby = liczby && ok && n >= 0 && n <= 255;
        }
        if (liczby)
            return true;
    }
    return host == QSysInfo::machineHostName().toLower();
}

} // namespace zapasnik

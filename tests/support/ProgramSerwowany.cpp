/*
 * Builds a served program whose database lives on the local Firebird server, then writes a
 * konfig.ini pointing at it. The folder is opened to the server's user first so the server can
 * create baza.fdb there. The table is created in one isql run, and its row is inserted and
 * committed in a second.
 */
#include "support/ProgramSerwowany.h"

#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"

#include <QDir>

namespace zapasnik::testy {

QString UtworzProgramSerwowany(const QString& katalogProgramu, const QString& kod)
{
    const QString bazy = katalogProgramu + QStringLiteral("/bazy");
    QDir().mkpath(bazy);
    UstawPrawaLinuksa(bazy, 0777);
    UtworzBaze(bazy + QStringLiteral("/baza.fdb"),
               QStringLiteral("CREATE TABLE T (ID INTEGER, OPIS VARCHAR(40));"));
    ZapytanieSql(bazy + QStringLiteral("/baza.fdb"),
                 QStringLiteral("INSERT INTO T VALUES (1, 'zażółć gęślą jaźń'); COMMIT;"));
    // The database folder goes into konfig.ini in native form, with the server as "localhost".
    return UtworzKonfigProgramu(katalogProgramu, kod, QStringLiteral("localhost"),
                                QDir::toNativeSeparators(bazy), QStringLiteral("baza.fdb"));
}

} // namespace zapasnik::testy

#include "support/ProgramyLinuksa.h"

#include <QFile>

namespace zapasnik::testy {

QString ProgramLinuksa(const QString& nazwa)
{
    return nazwa;
}

QString SciezkaLinuksa(const QString& sciezka)
{
    return sciezka;
}

bool PolozGbak(const QString& katalogGbak)
{
    return QFile::link(QStringLiteral(FIREBIRD_GBAK), katalogGbak + QStringLiteral("/gbak"));
}

} // namespace zapasnik::testy

#include "support/KatalogNarzedzia.h"

#include <QDir>
#include <QFile>

namespace zapasnik::testy {

bool UtworzKatalogNarzedzia(const QString& katalog, bool zProgramem)
{
    if (!QDir().mkpath(katalog + QStringLiteral("/gbak")))
        return false;
    if (!QFile::link(QStringLiteral(FIREBIRD_GBAK), katalog + QStringLiteral("/gbak/gbak")))
        return false;
    // A copy, not a link: the tool finds its folder (and konfig.ini) from its own resolved path.
    return !zProgramem || QFile::copy(QStringLiteral(ZAPASNIK_PROGRAM), ProgramWKatalogu(katalog));
}

QString ProgramWKatalogu(const QString& katalog)
{
    return katalog + QStringLiteral("/zapasnik");
}

} // namespace zapasnik::testy

#include "support/KatalogNarzedzia.h"

#include "core/Sciezki.h"
#include "support/ProgramyLinuksa.h"

#include <QDir>
#include <QFile>

namespace zapasnik::testy {

bool UtworzKatalogNarzedzia(const QString& katalog, bool zProgramem)
{
    if (!QDir().mkpath(katalog + QStringLiteral("/gbak")))
        return false;
    if (!PolozGbak(katalog + QStringLiteral("/gbak")))
        return false;
    // A copy, not a link: the tool finds its folder (and konfig.ini) from its own resolved path.
    return !zProgramem || QFile::copy(QStringLiteral(ZAPASNIK_PROGRAM), ProgramWKatalogu(katalog));
}

QString ProgramWKatalogu(const QString& katalog)
{
    return katalog + QLatin1Char('/') + NazwaPlikuWykonywalnego(QStringLiteral("zapasnik"));
}

} // namespace zapasnik::testy

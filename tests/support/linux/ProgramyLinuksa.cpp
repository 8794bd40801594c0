/*
 * On Linux, programs and paths pass through unchanged and files need no handing to the server.
 * gbak is placed as a symlink to the configured ZAPASNIK_GBAK.
 */
#include "support/ProgramyLinuksa.h"

#include <QFile>

#include <sys/stat.h>

namespace zapasnik::testy {

QString ProgramLinuksa(const QString& nazwa)
{
    return nazwa;
}

QString SciezkaLinuksa(const QString& sciezka)
{
    return sciezka;
}

bool UstawPrawaLinuksa(const QString& sciezka, int prawa)
{
    return ::chmod(QFile::encodeName(sciezka).constData(), mode_t(prawa)) == 0;
}

void OddajSerwerowi(const QString&) {}

bool PolozGbak(const QString& katalogGbak)
{
    return QFile::link(QStringLiteral(ZAPASNIK_GBAK), katalogGbak + QStringLiteral("/gbak"));
}

} // namespace zapasnik::testy

#include "support/ZastepczyGbak.h"

#include "core/Sciezki.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace zapasnik::testy {

void UtworzZastepczyGbak(const QString& katalogNarzedzia, const QByteArray& tresc)
{
    // The script is gbak/gbak; in the Windows build the tool runs gbak/gbak.exe, the bridge that runs a
    // script so named beside it under Wine, with Unix paths.
    const QString sciezka = katalogNarzedzia + QStringLiteral("/gbak/gbak");
    if (NazwaPlikuWykonywalnego(QStringLiteral("gbak")) != QStringLiteral("gbak") &&
        (!QDir().mkpath(katalogNarzedzia + QStringLiteral("/gbak")) ||
         !PolozGbak(katalogNarzedzia + QStringLiteral("/gbak"))))
        throw std::runtime_error("cannot put the bridge into " + katalogNarzedzia.toStdString());
    QFile::remove(sciezka);
    ZapiszPlik(sciezka, "#!/bin/sh\nfor CEL; do :; done\n" + tresc + "\n");
    if (!QFile::setPermissions(sciezka,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("cannot make " + sciezka.toStdString() + " executable");
}

} // namespace zapasnik::testy

#include "support/ZastepczyGbak.h"

#include "core/Sciezki.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"

#include <QFile>
#include <stdexcept>

namespace zapasnik::testy {

void UtworzZastepczyGbak(const QString& katalogNarzedzia, const QByteArray& tresc)
{
    const QString sciezka =
        katalogNarzedzia + QStringLiteral("/gbak/") + NazwaPlikuWykonywalnego(QStringLiteral("gbak"));
    QFile::remove(sciezka);
    ZapiszPlik(sciezka, "#!/bin/sh\n" + PoczatekSkryptuGbak() + "for CEL; do :; done\n" + tresc + "\n");
    if (!QFile::setPermissions(sciezka,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("cannot make " + sciezka.toStdString() + " executable");
}

} // namespace zapasnik::testy

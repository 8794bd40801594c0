#include "support/ZastepczyGbak.h"

#include "support/Pliki.h"

#include <QFile>
#include <stdexcept>

namespace zapasnik::testy {

void UtworzZastepczyGbak(const QString& katalogNarzedzia, const QByteArray& tresc)
{
    const QString sciezka = katalogNarzedzia + QStringLiteral("/gbak/gbak");
    QFile::remove(sciezka);
    ZapiszPlik(sciezka, "#!/bin/sh\nfor CEL; do :; done\n" + tresc + "\n");
    if (!QFile::setPermissions(sciezka,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("cannot make " + sciezka.toStdString() + " executable");
}

} // namespace zapasnik::testy

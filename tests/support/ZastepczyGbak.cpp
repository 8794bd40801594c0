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

bool ProcesDziala(qint64 pid)
{
    QFile stan(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stan.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const QByteArray tekst = stan.readAll();
    const qsizetype koniecNazwy = tekst.lastIndexOf(')');
    return koniecNazwy >= 0 && koniecNazwy + 2 < tekst.size() && tekst.at(koniecNazwy + 2) != 'Z';
}

} // namespace zapasnik::testy

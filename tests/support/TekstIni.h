// The bytes of an INI file as the system's INI functions hold its text: UTF-8 on Linux, the ANSI code
// page (1250 for Polish) on Windows. A served program's konfig.ini and the tool's own are written so, and
// so are the logs of the archive job and of the restore.
#pragma once

#include <QByteArray>
#include <QString>

namespace zapasnik::testy {

QByteArray TekstIni(const QString& tekst);

} // namespace zapasnik::testy

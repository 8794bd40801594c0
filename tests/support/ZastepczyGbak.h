// A stand-in for gbak in a tool folder: a shell script at <tool folder>/gbak/gbak, run by the real
// runner as gbak would be. Its last argument is the backup file to write.
#pragma once

#include <QByteArray>
#include <QString>

namespace zapasnik::testy {

// In the script the real gbak is ZAPASNIK_GBAK_LINUKSA (the host's gbak, also under Wine, where the
// script runs on the host through the bridge).

// Writes the script (a "#!/bin/sh" line is put before `tresc`; `$CEL` holds the last argument) and
// makes it executable for its owner. Throws std::runtime_error when it cannot be written.
void UtworzZastepczyGbak(const QString& katalogNarzedzia, const QByteArray& tresc);

// True while the process `pid` runs (a zombie counts as ended).
bool ProcesDziala(qint64 pid);

} // namespace zapasnik::testy

// The tool's jobs without a window: the archive job, the connection report and the restore, for servers
// and for the system's own scheduler.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace zapasnik {

// True when the arguments are for the command line: anything but no arguments at all or Qt's own window
// options ("-platform offscreen", "-style fusion"), which start the window.
bool CzyTrybWierszaPolecen(const QStringList& argumenty);

// Runs what the arguments ask for and returns the process's exit code: 0 success, 1 a step failed,
// 2 the job could not start (an empty list; an argument that is no option, which gets the usage on
// `bledy`), 128 + the signal when a stop request (SIGINT, SIGTERM) ended it. The stop requests are taken
// over first thing. `katalogNarzedzia` is the tool's folder, with konfig.ini and the gbak subfolder.
int UruchomWierszPolecen(const QStringList& argumenty, const QString& katalogNarzedzia, QTextStream& wyjscie,
                         QTextStream& bledy);

} // namespace zapasnik

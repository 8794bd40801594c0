// The tool's jobs without a window: the archive job, the connection report and the restore, for servers
// and for the system's own scheduler.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace zapasnik {

// True when the arguments ask for a job without a window (or for help).
bool CzyTrybWierszaPolecen(const QStringList& argumenty);

// Runs what the arguments ask for and returns the process's exit code: 0 success, 1 a step failed,
// 2 the job could not start (bad arguments, an empty list). `katalogNarzedzia` is the tool's folder,
// with konfig.ini and the gbak subfolder.
int UruchomWierszPolecen(const QStringList& argumenty, const QString& katalogNarzedzia, QTextStream& wyjscie,
                         QTextStream& bledy);

} // namespace zapasnik

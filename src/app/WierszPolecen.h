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
// `bledy`), 128 + the signal when a stop request (SIGINT, SIGTERM, SIGHUP) ended it. The stop requests are
// taken over first thing. `katalogNarzedzia` is the tool's folder, with the gbak subfolder; konfig.ini is
// where ZnajdzMiejsceUstawien puts it, as for the window.
int UruchomWierszPolecen(const QStringList& argumenty, const QString& katalogNarzedzia, QTextStream& wyjscie,
                         QTextStream& bledy);

// Where konfig.ini lives for the tool in `katalogNarzedzia`, the same for the window and the command
// line: beside the executable, or (Linux, a tool installed for every user) in the user's configuration
// folder, made when missing (platforma::KatalogUstawien).
struct MiejsceUstawien
{
    QString katalog; // the folder of konfig.ini, also when it cannot be used
    QString blad;    // empty, or the message saying why the folder cannot be used
};
MiejsceUstawien ZnajdzMiejsceUstawien(const QString& katalogNarzedzia);

} // namespace zapasnik

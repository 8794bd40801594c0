// POSIX signals sent from a test to a process or a process group, and the group a process runs in. The
// Windows build has no signals (a console's Ctrl events stand in for them): there every function says
// it cannot, and the tests that need signals skip.
#pragma once

#include <QtGlobal>

namespace zapasnik::testy {

// The numbers of the signals the tests send, the same in both builds (Windows' C runtime knows
// SIGINT and SIGTERM only).
inline constexpr int SYGNAL_HUP = 1;
inline constexpr int SYGNAL_INT = 2;
inline constexpr int SYGNAL_KILL = 9;
inline constexpr int SYGNAL_TERM = 15;

// Sends `sygnal` to the process `pid`; false when it could not be sent.
bool WyslijSygnal(qint64 pid, int sygnal);

// The process group of `pid`; 0 when it is not known.
qint64 GrupaProcesu(qint64 pid);

// True while a process of the group `grupa` runs.
bool GrupaProcesowDziala(qint64 grupa);

// Kills every process of the group `grupa`.
void ZabijGrupeProcesow(qint64 grupa);

} // namespace zapasnik::testy

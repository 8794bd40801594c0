// The priority of a thread of long background work (a job, a connection check): below the threads of
// the window, so the window goes on at once whenever it has something to do, even with every core busy.
#pragma once

#include <string>

namespace zapasnik::platforma {

// Lowers the priority of the calling thread (and of the programs it starts afterwards, on Linux) one
// step below normal. False, with the system's description in `opis`, when the system refused.
bool ObnizPriorytetWatku(std::string* opis = nullptr);

// The calling thread's priority as the system counts it: the nice value on Linux (higher is lower),
// the thread priority on Windows (lower is lower). For tests and reports.
int PriorytetWatku();

} // namespace zapasnik::platforma

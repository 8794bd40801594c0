// Whether a process still runs, and ending it: plain C++, for the platform tests and the test helpers
// of the rest of the tool alike.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace zapasnik::testy {

// Whether the process with the given id still runs, and ending it.
inline bool CzyProcesDziala(long id)
{
#ifdef _WIN32
    HANDLE proces = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(id));
    if (!proces)
        return false;
    DWORD kod = 0;
    const bool dziala = GetExitCodeProcess(proces, &kod) && kod == STILL_ACTIVE;
    CloseHandle(proces);
    return dziala;
#else
    if (::kill(pid_t(id), 0) != 0 && errno != EPERM)
        return false;
    // A process that has ended but is not reaped yet (its parent gone, and nobody reaping orphans in
    // a container) runs no more.
    std::ifstream plik("/proc/" + std::to_string(id) + "/stat", std::ios::binary);
    const std::string stan((std::istreambuf_iterator<char>(plik)), std::istreambuf_iterator<char>());
    const std::size_t nawias = stan.rfind(')');
    return nawias == std::string::npos || nawias + 2 >= stan.size() ||
           (stan[nawias + 2] != 'Z' && stan[nawias + 2] != 'X');
#endif
}

inline void ZakonczProces(long id)
{
#ifdef _WIN32
    if (HANDLE proces = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(id))) {
        TerminateProcess(proces, 1);
        CloseHandle(proces);
    }
#else
    ::kill(pid_t(id), SIGKILL);
#endif
}

} // namespace zapasnik::testy

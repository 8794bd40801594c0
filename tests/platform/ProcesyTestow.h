// Whether a process still runs, and ending it: plain C++, for the platform tests and the test helpers
// of the rest of the tool alike.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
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

// Runs `program` (UTF-8 path) with `argumenty` and waits for it, doing nothing to what it starts: a
// runner with no hold on its child's children. Returns the exit code (128 + the signal of a child
// killed by one), -1 when it did not start. The arguments hold no double quote.
inline int UruchomBezNadzoru(const std::string& program, const std::vector<std::string>& argumenty)
{
#ifdef _WIN32
    std::string linia = "\"" + program + "\"";
    for (const std::string& a : argumenty)
        linia += " \"" + a + "\"";
    const int ile = MultiByteToWideChar(CP_UTF8, 0, linia.c_str(), -1, nullptr, 0);
    std::wstring szeroka(std::size_t(ile > 0 ? ile : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, linia.c_str(), -1, szeroka.data(), ile);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION proces{};
    if (!CreateProcessW(nullptr, szeroka.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &proces))
        return -1;
    WaitForSingleObject(proces.hProcess, INFINITE);
    DWORD kod = 0;
    GetExitCodeProcess(proces.hProcess, &kod);
    CloseHandle(proces.hThread);
    CloseHandle(proces.hProcess);
    return int(kod);
#else
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : argumenty)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

} // namespace zapasnik::testy

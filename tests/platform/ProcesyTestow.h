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
#include <fcntl.h>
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
// runner with no hold on its child's children. Its output and errors go to the file `plikWyjscia`
// (UTF-8 path) when one is given. Returns the exit code (128 + the signal of a child killed by one), -1
// when it did not start. The arguments hold no double quote.
inline int UruchomBezNadzoru(const std::string& program, const std::vector<std::string>& argumenty,
                             const std::string& plikWyjscia = {})
{
#ifdef _WIN32
    const auto szerokie = [](const std::string& tekst) {
        const int ile = MultiByteToWideChar(CP_UTF8, 0, tekst.c_str(), -1, nullptr, 0);
        std::wstring wynik(std::size_t(ile > 0 ? ile : 1), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, tekst.c_str(), -1, wynik.data(), ile);
        return wynik;
    };
    std::string linia = "\"" + program + "\"";
    for (const std::string& a : argumenty)
        linia += " \"" + a + "\"";
    std::wstring szeroka = szerokie(linia);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    HANDLE plik = INVALID_HANDLE_VALUE;
    if (!plikWyjscia.empty()) {
        SECURITY_ATTRIBUTES dziedziczony{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        plik = CreateFileW(szerokie(plikWyjscia).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &dziedziczony, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (plik == INVALID_HANDLE_VALUE)
            return -1;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = plik;
        start.hStdError = plik;
    }
    PROCESS_INFORMATION proces{};
    const BOOL uruchomiono = CreateProcessW(nullptr, szeroka.data(), nullptr, nullptr, plik != INVALID_HANDLE_VALUE,
                                            0, nullptr, nullptr, &start, &proces);
    if (plik != INVALID_HANDLE_VALUE)
        CloseHandle(plik);
    if (!uruchomiono)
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
        if (!plikWyjscia.empty()) {
            const int plik = ::open(plikWyjscia.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (plik < 0 || ::dup2(plik, STDOUT_FILENO) < 0 || ::dup2(plik, STDERR_FILENO) < 0)
                ::_exit(127);
        }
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

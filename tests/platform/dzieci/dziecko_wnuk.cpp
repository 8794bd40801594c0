// dziecko_wnuk <program> <file>: starts `program <file>` as a grandchild that inherits the standard
// output and error, waits until the grandchild has written the file, writes "koniec" and ends, leaving
// the grandchild running with the output still open.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
extern char** environ;
#endif

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
#ifdef _WIN32
    std::string linia = std::string("\"") + argv[1] + "\" \"" + argv[2] + "\"";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION proces{};
    if (!CreateProcessA(nullptr, linia.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &proces))
        return 3;
    CloseHandle(proces.hThread);
    CloseHandle(proces.hProcess);
#else
    char* argumenty[] = {argv[1], argv[2], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argumenty, environ) != 0)
        return 3;
#endif
    for (int i = 0; i < 1000 && !std::ifstream(argv[2]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::fputs("koniec", stdout);
    return 0;
}

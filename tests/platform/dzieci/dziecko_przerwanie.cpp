// dziecko_przerwanie <file> [obcy] [sam]: installs the tool's handling of stop requests and writes its
// process id into <file>; then waits (a minute at the most) for a request and writes "przerwano:<n>"
// with the signal it was told of, or "brak" when none came.
// "obcy": between two installations of ours, a handler of someone else's goes in (as a library's would);
// it writes "obcy" when it is called.
// "sam": the process sends itself the request: Ctrl+C to its console on Windows, SIGINT on Linux.
// "nohup" (Linux): started as nohup starts a program, with SIGHUP ignored; with "sam" the process
// sends itself SIGHUP before SIGINT.
#include "platform/Przerwanie.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define ZAPASNIK_ID_PROCESU _getpid
#else
#include <unistd.h>
#define ZAPASNIK_ID_PROCESU getpid
#endif

namespace {

#ifdef _WIN32
BOOL WINAPI Obcy(DWORD)
{
    std::fputs("obcy;", stdout);
    std::fflush(stdout);
    return TRUE;
}
#else
extern "C" void Obcy(int)
{
    const char tekst[] = "obcy;";
    [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, tekst, sizeof tekst - 1);
}
#endif

bool Jest(int argc, char** argv, const char* slowo)
{
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], slowo) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zapasnik::platforma;
    if (argc < 2)
        return 2;
#ifndef _WIN32
    if (Jest(argc, argv, "nohup"))
        std::signal(SIGHUP, SIG_IGN);
#endif
    PrzechwytujPrzerwanie();
    if (Jest(argc, argv, "obcy")) {
#ifdef _WIN32
        SetConsoleCtrlHandler(Obcy, TRUE);
#else
        std::signal(SIGINT, Obcy);
        std::signal(SIGTERM, Obcy);
#endif
        PrzechwytujPrzerwanie();
    }
    {
        const std::string tymczasowy = std::string(argv[1]) + ".tmp";
        std::ofstream(tymczasowy) << ZAPASNIK_ID_PROCESU() << '\n';
        std::rename(tymczasowy.c_str(), argv[1]);
    }
    if (Jest(argc, argv, "sam")) {
#ifdef _WIN32
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
            std::printf("GenerateConsoleCtrlEvent:%lu;", GetLastError());
#else
        if (Jest(argc, argv, "nohup"))
            std::raise(SIGHUP);
        std::raise(SIGINT);
#endif
    }
    for (int i = 0; i < 3000 && !CzyPrzerwano(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (CzyPrzerwano())
        std::printf("przerwano:%d", SygnalPrzerwania());
    else
        std::printf("brak");
    return 0;
}

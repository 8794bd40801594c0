// Running a console program as a child process with its output captured.
// Plain C++ (no Qt): the same interface is implemented on Linux and with Win32.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zapasnik::platforma {

// One program to run: the executable by its exact path, never looked up elsewhere, and its arguments,
// each handed to it whole (no command line is split). Everything is UTF-8.
struct Program
{
    std::string sciezka;                // the executable file itself
    std::vector<std::string> argumenty; // what follows the program's name
    // Variables set in the child's environment on top of this process's (credentials such as
    // ISC_USER and ISC_PASSWORD go here, never among the arguments: the environment of a process is
    // readable only by its own user).
    std::vector<std::pair<std::string, std::string>> srodowisko;
};

// Results of UruchomProgram besides the child's own exit code.
inline constexpr int KOD_NIE_URUCHOMIONO = -1; // the program did not start
inline constexpr int KOD_ZATRZYMANY = -2;      // it stalled: ended after the idle limit without progress
inline constexpr int KOD_PRZERWANY = -3;       // ended because the caller asked to stop

struct OpcjeUruchomienia
{
    // The child is ended (with its own children) when for this long it has written nothing and
    // `postep` has reported no change. Zero: it is waited for however long it takes.
    std::chrono::milliseconds limitBezczynnosci{0};
    // A measure of the child's progress besides its output (the size of the file it writes).
    std::function<std::uint64_t()> postep;
    // Asked in every wait cycle; true ends the child (with its own children) at once.
    std::function<bool()> przerwano;
};

// Runs the program with both output streams joined on one pipe and collected into `wyjscie` (when
// given), converted from the console's code page into UTF-8, and waits for it as long as it makes
// progress. The child runs in a group of its own (a process group on Linux, a job object on Windows)
// with no console window, so a Ctrl+C at the caller's console reaches the caller alone. When the call
// returns, nothing the child started is left running: a child that is ended (stalled or interrupted)
// goes with all it started, and what a child that ended by itself left behind is ended too. A stop
// request already noted before the start starts nothing. Returns KOD_NIE_URUCHOMIONO, KOD_ZATRZYMANY,
// KOD_PRZERWANY or the child's exit code (on Linux 128 + the signal for a child ended by a signal).
// Nor does the child outlive this process when it is killed (kill -9, a crash): on Linux the group
// runs under a small guard, a copy of this process that the kernel tells when the thread that started
// it ends, and that then kills the group. The child is started, waited for and reaped on the calling
// thread within this call, so that thread outlives it by construction; a caller must not end the
// thread from inside a callback (pthread_exit), which would kill the child as the process's end does.
int UruchomProgram(const Program& program, std::string* wyjscie, const OpcjeUruchomienia& opcje = {});

} // namespace zapasnik::platforma

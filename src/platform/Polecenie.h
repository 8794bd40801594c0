// Running a console program as a child process with its output captured.
// Plain C++ (no Qt): the same interface is implemented on Linux and with Win32.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zapasnik::platforma {

// Exit code reported while the child is still running when the time limit passes.
inline constexpr int KOD_NADAL_DZIALA = 259; // STILL_ACTIVE

struct OpcjePolecenia
{
    // Called once in every wait cycle so that the caller's window stays alive.
    std::function<void()> pompujKomunikaty;
    // The length of one second of the time limit; tests shorten it instead of waiting.
    std::chrono::milliseconds sekunda{1000};
};

// Runs the command line (UTF-8). The program is the first token, found as CreateProcessW finds it in
// an unquoted command line; the arguments are split by the Windows rules (double quotes group).
// With `wyjscie` given, standard output and standard error are joined on one pipe and collected,
// converted from the console's code page into UTF-8; without it the child gets a console of its own
// and `pokazOkno` is its show-window state.
// Returns -1 when the child did not start, KOD_NADAL_DZIALA when the limit (0 means 65535 seconds)
// passed while the child still ran (the child is left running), otherwise the child's exit code.
int WykonajPolecenie(const std::string& liniaPolecenia, std::uint16_t pokazOkno, std::uint16_t limitSekund,
                     std::string* wyjscie, const OpcjePolecenia& opcje = {});

} // namespace zapasnik::platforma

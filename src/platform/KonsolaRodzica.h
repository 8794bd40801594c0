// The command line of a tool that is a window program on Windows: no console window opens beside its
// tray icon when it is started from a shortcut, and its texts still reach the console it was started
// from. Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// Makes standard output and error usable for the command line's texts. On Windows, where they lead
// nowhere (a window program started from a console, without redirection), they are pointed at the
// console of the process that started this one, when it has one; a redirection (a pipe, a file, NUL)
// stays as it is. While the process writes to that console, the console shows UTF-8, the encoding of
// the texts; its own code page comes back when the process ends. Nothing on Linux, where a program
// always has them. Call it at the start, before anything is written.
void PodlaczKonsoleRodzica();

// The console launcher's work (zapasnik.com beside zapasnik.exe on Windows, which a console finds first
// for "zapasnik", so that it waits for the tool and gets its exit code): runs the program `nazwaPliku`
// (UTF-8) of the launcher's own folder with the rest of this process's own command line unchanged, this
// process's redirections and console, waits for it and returns its exit code. Ctrl+C and Ctrl+Break at the
// console reach the program, which ends its job as on any stop request; the launcher waits for that end.
// Returns -1 when the program did not start, and always on Linux (where there is no launcher).
int UruchomZKonsoli(const std::string& nazwaPliku);

} // namespace zapasnik::platforma

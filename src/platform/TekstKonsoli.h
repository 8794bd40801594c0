// Conversions between the program's text (UTF-8) and the system's 8-bit code pages.
// Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// Text written by a console program (the OEM code page on Windows, the locale's encoding on Linux)
// as UTF-8.
std::string ZKonsoliNaUtf8(const std::string& bajty);

// Makes text UTF-8 for this process and the programs it starts, whatever the locale: on Linux, when the
// locale's character type is not UTF-8 (a scheduler's empty environment gives the C locale), it becomes
// C.UTF-8, here and in the environment the children inherit (the other categories stay as they were),
// so that file names and arguments with Polish letters mean the same everywhere. On Windows the code
// pages are converted where text crosses them, and nothing changes. Call it at the start, before
// other threads run.
void UstawKodowanieUtf8();

// UTF-8 text as bytes of the system's ANSI code page (the locale's encoding on Linux; UTF-8 where the
// locale names none), in which the log files are saved.
std::string ZUtf8NaAnsi(const std::string& tekst);

} // namespace zapasnik::platforma

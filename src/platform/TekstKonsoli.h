// Conversions between the program's text (UTF-8) and the system's 8-bit code pages.
// Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// Text written by a console program (the OEM code page on Windows, the locale's encoding on Linux)
// as UTF-8.
std::string ZKonsoliNaUtf8(const std::string& bajty);

// UTF-8 text as bytes of the system's ANSI code page (the locale's encoding on Linux; UTF-8 where the
// locale names none), in which the log files are saved.
std::string ZUtf8NaAnsi(const std::string& tekst);

} // namespace zapasnik::platforma

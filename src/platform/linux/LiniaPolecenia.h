// Splitting a command line the way Windows programs see it, so that one command line means the same
// program and the same arguments on both systems. Plain C++ (no Qt).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zapasnik::platforma {

// The program name at the start of a command line, by the C runtime's rule for it: double quotes
// group (and are dropped), backslashes are plain characters, a blank outside quotes ends it.
struct NazwaProgramuWLinii
{
    std::string tekst;
    std::size_t koniec = 0;    // the index just past the name in the line
    bool wCudzyslowie = false; // the name contained a double quote
};
NazwaProgramuWLinii PierwszyTokenLinii(std::string_view linia);

// The arguments that follow the program name, by the rules of the Microsoft C runtime
// (CommandLineToArgvW): blanks and tabs separate; double quotes group and are dropped; inside a quoted
// part a doubled quote is one literal quote; 2n backslashes before a quote give n backslashes and the
// quote groups, 2n+1 give n backslashes and a literal quote; other backslashes are plain characters.
std::vector<std::string> RozbijArgumenty(std::string_view tekst);

} // namespace zapasnik::platforma

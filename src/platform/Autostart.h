// The per-user "start with the system" entry: the Run value of the registry on Windows,
// an XDG autostart desktop entry on Linux. Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// Creates the entry `nazwa`, or overwrites it, so that `sciezkaProgramu` starts at log-on. False when
// it cannot be written (`opis` then says why, in the system's words).
bool DodajWpisAutostartu(const std::string& nazwa, const std::string& sciezkaProgramu,
                         std::string* opis = nullptr);

// The system the entry starts the tool with, as the option's caption names it: "Windows" on Windows;
// empty elsewhere, where the caption reads naturally without a name.
std::string NazwaSystemuAutostartu();

// Deletes the entry `nazwa`; a missing entry, or one that cannot be deleted, is no error.
void UsunWpisAutostartu(const std::string& nazwa);

} // namespace zapasnik::platforma

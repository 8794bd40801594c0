// The system's description of a Win32 error code, for the `opis` of the layer's functions.
#pragma once

#include <string>
#include <windows.h>

namespace zapasnik::platforma {

// The system's message for `kod` (in the system's language) with the code itself, as UTF-8.
std::string OpisBleduSystemu(DWORD kod);

} // namespace zapasnik::platforma

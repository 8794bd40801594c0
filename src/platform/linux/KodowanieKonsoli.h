// The encoding console programs write in on Linux, for code that wants to skip a conversion that would
// change nothing. Plain C++ (no Qt).
#pragma once

namespace zapasnik::platforma {

// True when the locale's encoding is UTF-8 (or names none), so that ZKonsoliNaUtf8 gives its input back.
bool KonsolaPiszeUtf8();

} // namespace zapasnik::platforma

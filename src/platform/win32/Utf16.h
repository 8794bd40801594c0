// Conversions between the program's text (UTF-8), the UTF-16 of the wide Win32 functions and the
// system's 8-bit code pages. Plain C++ (no Qt).
#pragma once

#include <string>
#include <string_view>

namespace zapasnik::platforma {

// UTF-8 text as UTF-16; a byte that is no part of valid UTF-8 becomes U+FFFD.
std::wstring NaUtf16(std::string_view utf8);

// UTF-16 text as UTF-8.
std::string ZUtf16(std::wstring_view tekst);

// Bytes of the code page `strona` (CP_ACP, CP_OEMCP, ...) as UTF-16. Zero bytes are kept.
std::wstring ZeStronyKodowej(std::string_view bajty, unsigned strona);

// UTF-16 text as bytes of the code page `strona`; a character the page lacks becomes its nearest
// letter or "?".
std::string NaStroneKodowa(std::wstring_view tekst, unsigned strona);

} // namespace zapasnik::platforma

/*
 * Turns a Win32 error code into UTF-8 text: the system's own message for it, with the code
 * appended.
 */
#include "platform/win32/OpisBledu.h"

#include "platform/win32/Utf16.h"

namespace zapasnik::platforma {

std::string OpisBleduSystemu(DWORD kod)
{
    wchar_t* bufor = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer and stores its address
    // through the pointer passed, which LocalFree later releases.
    const DWORD dlugosc = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                             FORMAT_MESSAGE_IGNORE_INSERTS,
                                         nullptr, kod, 0, reinterpret_cast<wchar_t*>(&bufor), 0, nullptr);
    std::wstring tekst = dlugosc && bufor ? std::wstring(bufor, dlugosc) : std::wstring();
    if (bufor)
        LocalFree(bufor);
    // System messages end in a line break, trimmed so the code in parentheses follows on one line.
    while (!tekst.empty() && (tekst.back() == L'\r' || tekst.back() == L'\n' || tekst.back() == L' '))
        tekst.pop_back();
    const std::string kodTekst = "kod błędu systemu " + std::to_string(kod);
    // When the system has no message, only the code text is returned.
    return tekst.empty() ? kodTekst : ZUtf16(tekst) + " (" + kodTekst + ")";
}

} // namespace zapasnik::platforma

// Console output and log files in the system's code pages: console programs write in the OEM code
// page (852 on a Polish system), the log files are saved in the ANSI code page (1250).
#include "platform/TekstKonsoli.h"

#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

std::string ZKonsoliNaUtf8(const std::string& bajty)
{
    return ZUtf16(ZeStronyKodowej(bajty, CP_OEMCP));
}

std::string ZUtf8NaAnsi(const std::string& tekst)
{
    return NaStroneKodowa(NaUtf16(tekst), CP_ACP);
}

void UstawKodowanieUtf8() {}

} // namespace zapasnik::platforma

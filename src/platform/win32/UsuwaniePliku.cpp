#include "platform/UsuwaniePliku.h"

#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

bool UsunPlik(const std::string& sciezka)
{
    // A file that another program holds open without delete sharing is refused by the system.
    return DeleteFileW(NaUtf16(sciezka).c_str()) != FALSE;
}

} // namespace zapasnik::platforma

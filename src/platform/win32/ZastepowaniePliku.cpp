#include "platform/ZastepowaniePliku.h"

#include "platform/TrwalyZapis.h"

#include "platform/win32/OpisBledu.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

bool PlikWUzyciu(const std::string& sciezka)
{
    // Asking for the right to delete it is refused while another program holds it open without
    // delete sharing, as the Firebird server holds an attached database.
    const HANDLE uchwyt =
        CreateFileW(NaUtf16(sciezka).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (uchwyt == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(uchwyt);
    return false;
}

WynikZastapienia ZastapPlik(const std::string& zrodlo, const std::string& cel, std::string* opis)
{
    // The replacement lasts: the new file is on the disk before it takes the name, and the rename is
    // written through.
    if (!ZapiszPlikNaDysk(zrodlo, opis))
        return WynikZastapienia::Blad;
    if (MoveFileExW(NaUtf16(zrodlo).c_str(), NaUtf16(cel).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return WynikZastapienia::Zastapiono;
    const DWORD blad = GetLastError();
    if (blad == ERROR_SHARING_VIOLATION || (blad == ERROR_ACCESS_DENIED && PlikWUzyciu(cel)))
        return WynikZastapienia::CelWUzyciu;
    if (opis)
        *opis = OpisBleduSystemu(blad);
    return WynikZastapienia::Blad;
}

WynikZachowania ZachowajPlik(const std::string& plik, const std::string& kopia, std::string* opis)
{
    const std::wstring zrodlo = NaUtf16(plik);
    const std::wstring cel = NaUtf16(kopia);
    if (CreateHardLinkW(cel.c_str(), zrodlo.c_str(), nullptr))
        return WynikZachowania::Zachowano;
    DWORD blad = GetLastError();
    if (blad == ERROR_ALREADY_EXISTS || blad == ERROR_FILE_EXISTS)
        return WynikZachowania::NazwaZajeta;
    // File systems without hard links (FAT, some network shares): a copy, never over an existing file.
    if (CopyFileW(zrodlo.c_str(), cel.c_str(), TRUE)) {
        if (ZapiszPlikNaDysk(kopia, opis))
            return WynikZachowania::Zachowano;
        DeleteFileW(cel.c_str());
        return WynikZachowania::Blad;
    }
    blad = GetLastError();
    if (blad == ERROR_ALREADY_EXISTS || blad == ERROR_FILE_EXISTS)
        return WynikZachowania::NazwaZajeta;
    if (opis)
        *opis = OpisBleduSystemu(blad);
    return WynikZachowania::Blad;
}

} // namespace zapasnik::platforma

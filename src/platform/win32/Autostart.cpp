// The start-at-log-on entry on Windows: a string value under the user's Run key,
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
#include "platform/Autostart.h"

#include "platform/win32/OpisBledu.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

namespace {

constexpr const wchar_t* KLUCZ_RUN = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run key, created when it does not exist yet; null when it cannot be opened.
HKEY OtworzKluczRun()
{
    HKEY klucz = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KLUCZ_RUN, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &klucz, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return klucz;
}

} // namespace

bool DodajWpisAutostartu(const std::string& nazwa, const std::string& sciezkaProgramu, std::string* opis)
{
    const std::wstring nazwaWartosci = NaUtf16(nazwa);
    // The path as it stands, without quotes, also when it holds blanks; the data ends with its null.
    const std::wstring dane = NaUtf16(sciezkaProgramu);
    HKEY klucz = nullptr;
    LONG kod = RegCreateKeyExW(HKEY_CURRENT_USER, KLUCZ_RUN, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &klucz, nullptr);
    if (kod == ERROR_SUCCESS) {
        kod = dane.size() < MAXDWORD / sizeof(wchar_t)
                  ? RegSetValueExW(klucz, nazwaWartosci.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(dane.c_str()),
                                   DWORD((dane.size() + 1) * sizeof(wchar_t)))
                  : LONG(ERROR_INVALID_PARAMETER);
        RegCloseKey(klucz);
    }
    if (kod != ERROR_SUCCESS && opis)
        *opis = OpisBleduSystemu(DWORD(kod));
    return kod == ERROR_SUCCESS;
}

void UsunWpisAutostartu(const std::string& nazwa)
{
    // A value that is not there, or a key that cannot be opened, is no error.
    if (const HKEY klucz = OtworzKluczRun()) {
        RegDeleteValueW(klucz, NaUtf16(nazwa).c_str());
        RegCloseKey(klucz);
    }
}

std::string NazwaSystemuAutostartu()
{
    return "Windows";
}

} // namespace zapasnik::platforma

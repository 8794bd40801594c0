#include "platform/KatalogUstawien.h"

#include "platform/win32/OpisBledu.h"
#include "platform/win32/Utf16.h"

#include <shlobj.h>
#include <windows.h>

namespace zapasnik::platforma {

namespace {

bool Separator(wchar_t znak)
{
    return znak == L'\\' || znak == L'/';
}

// Without separators at the end, but a drive's root ("C:\") kept whole.
std::wstring BezUkosnikaNaKoncu(std::wstring sciezka)
{
    while (sciezka.size() > 3 && Separator(sciezka.back()))
        sciezka.pop_back();
    return sciezka;
}

// A path from the root of a drive ("C:\...") or of a network share ("\\server\share\...").
bool Bezwzgledna(const std::wstring& sciezka)
{
    if (sciezka.size() >= 3 && sciezka[1] == L':' && Separator(sciezka[2]))
        return true;
    return sciezka.size() >= 2 && Separator(sciezka[0]) && Separator(sciezka[1]);
}

// Whether this process may make files in `katalog`, tried the only sure way: a probe file made there
// and gone as soon as it is closed. The folder's read-only attribute does not stop that on Windows;
// its access list, a read-only medium or a share do. Gives the system's error code, ERROR_SUCCESS
// when the folder can be written.
DWORD ProbaZapisu(const std::wstring& katalog)
{
    const std::wstring przedrostek = katalog + (Separator(katalog.back()) ? L"" : L"\\") + L"~zapasnik-" +
                                     std::to_wstring(GetCurrentProcessId()) + L"-";
    DWORD kod = ERROR_FILE_EXISTS;
    for (unsigned numer = 0; numer < 100 && kod == ERROR_FILE_EXISTS; ++numer) {
        const HANDLE plik = CreateFileW((przedrostek + std::to_wstring(numer) + L".tmp").c_str(), GENERIC_WRITE,
                                        0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN |
                                            FILE_FLAG_DELETE_ON_CLOSE,
                                        nullptr);
        if (plik != INVALID_HANDLE_VALUE) {
            CloseHandle(plik);
            return ERROR_SUCCESS;
        }
        kod = GetLastError();
    }
    return kod;
}

// The user's roaming application-data folder: %APPDATA% when it is an absolute path, else the one the
// shell names.
std::wstring FolderDanychAplikacji()
{
    std::wstring zmienna(MAX_PATH, L'\0');
    for (;;) {
        const DWORD ile = GetEnvironmentVariableW(L"APPDATA", zmienna.data(), DWORD(zmienna.size()));
        if (ile < zmienna.size()) {
            zmienna.resize(ile);
            break;
        }
        zmienna.resize(ile);
    }
    if (Bezwzgledna(zmienna))
        return BezUkosnikaNaKoncu(zmienna);
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) &&
        Bezwzgledna(folder))
        return BezUkosnikaNaKoncu(folder);
    return {};
}

// Makes `katalog` and every missing folder above it; existing folders stay as they are. Gives the
// system's error code and, in `gdzie`, the folder it concerns.
DWORD UtworzKatalogi(const std::wstring& katalog, std::wstring& gdzie)
{
    gdzie = katalog;
    const DWORD atrybuty = GetFileAttributesW(katalog.c_str());
    if (atrybuty != INVALID_FILE_ATTRIBUTES)
        return (atrybuty & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_SUCCESS : DWORD(ERROR_ALREADY_EXISTS);
    const std::size_t ukosnik = katalog.find_last_of(L"\\/");
    if (ukosnik != std::wstring::npos && ukosnik > 2) {
        if (const DWORD kod = UtworzKatalogi(katalog.substr(0, ukosnik), gdzie); kod != ERROR_SUCCESS)
            return kod;
        gdzie = katalog;
    }
    if (!CreateDirectoryW(katalog.c_str(), nullptr)) {
        const DWORD kod = GetLastError();
        const DWORD teraz = GetFileAttributesW(katalog.c_str());
        if (kod != ERROR_ALREADY_EXISTS || teraz == INVALID_FILE_ATTRIBUTES)
            return kod;
        return (teraz & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_SUCCESS : kod;
    }
    return ERROR_SUCCESS;
}

bool Niepowodzenie(std::string* opis, const std::wstring& gdzie, DWORD kod)
{
    if (opis)
        *opis = ZUtf16(gdzie) + ": " + OpisBleduSystemu(kod);
    return false;
}

} // namespace

bool KatalogUstawien(const std::string& katalogNarzedzia, std::string& katalog, std::string* opis)
{
    const std::wstring narzedzie = BezUkosnikaNaKoncu(NaUtf16(katalogNarzedzia));
    if (narzedzie.empty() || ProbaZapisu(narzedzie) == ERROR_SUCCESS) {
        katalog = ZUtf16(narzedzie);
        return true;
    }

    // Installed where the user may not write (Program Files): the settings are the user's own, in the
    // user's application-data folder.
    const std::wstring dane = FolderDanychAplikacji();
    if (dane.empty()) {
        katalog = "%APPDATA%\\Zapasnik";
        if (opis)
            *opis = "no application-data folder (%APPDATA% is not set and the system names none)";
        return false;
    }
    const std::wstring ustawienia = dane + (Separator(dane.back()) ? L"" : L"\\") + L"Zapasnik";
    katalog = ZUtf16(ustawienia);

    std::wstring gdzie;
    if (const DWORD kod = UtworzKatalogi(ustawienia, gdzie); kod != ERROR_SUCCESS)
        return Niepowodzenie(opis, gdzie, kod);
    if (const DWORD kod = ProbaZapisu(ustawienia); kod != ERROR_SUCCESS)
        return Niepowodzenie(opis, ustawienia, kod);
    return true;
}

} // namespace zapasnik::platforma

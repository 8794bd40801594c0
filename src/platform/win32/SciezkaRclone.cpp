/*
 * Finds rclone.exe, looking first in the tool's own folder and then in the absolute folders listed
 * in PATH, and returns its UTF-8 path or empty text when neither place has it. GdzieSzukanoRclone
 * builds the list of places searched, and SciezkaRclone tries them in that order.
 */
#include "platform/SciezkaRclone.h"

#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

namespace {

// True only for an existing entry that is not a folder; a missing path gives
// INVALID_FILE_ATTRIBUTES and so false.
bool CzyPlik(const std::wstring& sciezka)
{
    const DWORD atrybuty = GetFileAttributesW(sciezka.c_str());
    return atrybuty != INVALID_FILE_ATTRIBUTES && !(atrybuty & FILE_ATTRIBUTE_DIRECTORY);
}

// The first rclone.exe in the folders of the PATH variable alone (SearchPath would also look in the
// current folder and the system folders).
std::wstring ZeSciezkiPath()
{
    // With a null buffer the call returns the size needed, terminating zero included; 0 means PATH
    // is unset.
    const DWORD dlugosc = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (dlugosc == 0)
        return {};
    std::wstring path(dlugosc, L'\0');
    // The second call returns the length without the zero, so the resize drops the terminator.
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), dlugosc));
    std::size_t poczatek = 0;
    // The <= lets a last entry after the final ';' be read; for "C:\a;D:\b" it reads "C:\a", then
    // "D:\b", and poczatek ends at size+1.
    while (poczatek <= path.size()) {
        std::size_t koniec = path.find(L';', poczatek);
        if (koniec == std::wstring::npos)
            koniec = path.size();
        std::wstring katalog = path.substr(poczatek, koniec - poczatek);
        // A quoted entry such as "C:\Program Files" in quotes loses its quotes.
        if (katalog.size() >= 2 && katalog.front() == L'"' && katalog.back() == L'"')
            katalog = katalog.substr(1, katalog.size() - 2);
        // Only absolute folders: a relative entry would name the current folder again.
        const bool bezwzgledny =
            (katalog.size() >= 3 && katalog[1] == L':' && (katalog[2] == L'\\' || katalog[2] == L'/')) ||
            (katalog.size() >= 2 && (katalog[0] == L'\\' || katalog[0] == L'/') &&
             (katalog[1] == L'\\' || katalog[1] == L'/'));
        if (bezwzgledny) {
            // Adds a separator, so "C:\bin" is tried as "C:\bin\rclone.exe".
            if (katalog.back() != L'\\' && katalog.back() != L'/')
                katalog += L'\\';
            if (CzyPlik(katalog + L"rclone.exe"))
                return katalog + L"rclone.exe";
        }
        poczatek = koniec + 1;
    }
    return {};
}

} // namespace

MiejscaRclone GdzieSzukanoRclone(const std::string& katalogNarzedzia)
{
    MiejscaRclone miejsca;
    // An empty tool folder leaves obok empty, so only PATH is searched.
    if (!katalogNarzedzia.empty()) {
        miejsca.obok = katalogNarzedzia;
        if (miejsca.obok.back() != '\\' && miejsca.obok.back() != '/')
            miejsca.obok += '\\';
        miejsca.obok += "rclone.exe";
    }
    miejsca.sciezkaPath = true;
    return miejsca;
}

std::string SciezkaRclone(const std::string& katalogNarzedzia)
{
    const MiejscaRclone miejsca = GdzieSzukanoRclone(katalogNarzedzia);
    // A copy beside the tool wins over any in PATH.
    if (!miejsca.obok.empty() && CzyPlik(NaUtf16(miejsca.obok)))
        return miejsca.obok;
    return ZUtf16(ZeSciezkiPath());
}

} // namespace zapasnik::platforma

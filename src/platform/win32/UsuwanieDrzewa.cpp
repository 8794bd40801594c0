#include "platform/UsuwanieDrzewa.h"

#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

namespace {

// A full path in the form the wide functions take beyond MAX_PATH: "\\?\C:\..." or "\\?\UNC\...".
std::wstring DlugaSciezka(const std::string& sciezka)
{
    std::wstring tekst = NaUtf16(sciezka);
    for (wchar_t& znak : tekst)
        if (znak == L'/')
            znak = L'\\';
    if (tekst.rfind(L"\\\\?\\", 0) == 0)
        return tekst;
    std::wstring pelna(MAX_PATH, L'\0');
    for (;;) {
        const DWORD ile = GetFullPathNameW(tekst.c_str(), DWORD(pelna.size()), pelna.data(), nullptr);
        if (ile == 0)
            return tekst;
        if (ile < pelna.size()) {
            pelna.resize(ile);
            break;
        }
        pelna.resize(ile);
    }
    // A folder named with a separator at its end ("C:\dane\") is the folder itself; the "\\?\" form
    // is taken as it stands, so the separator goes (a name added after it would follow an empty one),
    // except after a drive's root.
    while (pelna.size() > 3 && pelna.back() == L'\\' && pelna[pelna.size() - 2] != L':')
        pelna.pop_back();
    if (pelna.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + pelna.substr(2);
    return L"\\\\?\\" + pelna;
}

// True for UTF-16 text without an unpaired surrogate.
bool CzyUtf16(const wchar_t* tekst)
{
    for (; *tekst; ++tekst) {
        if (IS_HIGH_SURROGATE(*tekst)) {
            if (!IS_LOW_SURROGATE(tekst[1]))
                return false;
            ++tekst;
        } else if (IS_LOW_SURROGATE(*tekst)) {
            return false;
        }
    }
    return true;
}

// Symbolic links and junctions (mount points of other volumes among them) are links; other reparse
// points (files kept in the cloud, deduplicated files) are what they look like.
bool CzyDowiazanie(const WIN32_FIND_DATAW& dane)
{
    return (dane.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (dane.dwReserved0 == IO_REPARSE_TAG_SYMLINK || dane.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// What the path leads to, links followed.
bool Informacje(const std::wstring& sciezka, BY_HANDLE_FILE_INFORMATION& informacje)
{
    const HANDLE uchwyt = CreateFileW(sciezka.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (uchwyt == INVALID_HANDLE_VALUE)
        return false;
    const bool odczytano = GetFileInformationByHandle(uchwyt, &informacje) != FALSE;
    CloseHandle(uchwyt);
    return odczytano;
}

std::int64_t MilisekundyOd1970(const FILETIME& czas)
{
    ULARGE_INTEGER liczba;
    liczba.LowPart = czas.dwLowDateTime;
    liczba.HighPart = czas.dwHighDateTime;
    // FILETIME counts 100 ns from 1601-01-01 UTC.
    return std::int64_t(liczba.QuadPart / 10000) - INT64_C(11644473600000);
}

// Calls `wpis` for every entry of the folder but "." and ".."; false when the listing failed.
template <typename Funkcja> bool Przegladaj(const std::wstring& katalog, Funkcja wpis)
{
    WIN32_FIND_DATAW dane;
    const HANDLE szukanie = FindFirstFileExW((katalog + L"\\*").c_str(), FindExInfoBasic, &dane,
                                             FindExSearchNameMatch, nullptr, 0);
    if (szukanie == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND; // a drive's empty root has no "." either
    do {
        if (wcscmp(dane.cFileName, L".") != 0 && wcscmp(dane.cFileName, L"..") != 0)
            wpis(dane);
    } while (FindNextFileW(szukanie, &dane));
    const bool calosc = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(szukanie);
    return calosc;
}

bool ZmienAtrybuty(const std::wstring& sciezka, DWORD atrybuty, DWORD zdjete)
{
    if (!(atrybuty & zdjete))
        return true;
    DWORD nowe = atrybuty & ~zdjete;
    return SetFileAttributesW(sciezka.c_str(), nowe ? nowe : FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool UsunWpis(const std::wstring& sciezka, DWORD atrybuty, bool dowiazanie)
{
    if (dowiazanie) // the link alone goes; what it leads to is not entered
        return (atrybuty & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(sciezka.c_str()) != FALSE
                                                     : DeleteFileW(sciezka.c_str()) != FALSE;
    if (atrybuty & FILE_ATTRIBUTE_DIRECTORY) {
        ZmienAtrybuty(sciezka, atrybuty, FILE_ATTRIBUTE_READONLY);
        bool wszystko = true;
        const bool wylistowano = Przegladaj(sciezka, [&](const WIN32_FIND_DATAW& dane) {
            if (!UsunWpis(sciezka + L"\\" + dane.cFileName, dane.dwFileAttributes, CzyDowiazanie(dane)))
                wszystko = false;
        });
        return RemoveDirectoryW(sciezka.c_str()) != FALSE && wszystko && wylistowano;
    }
    ZmienAtrybuty(sciezka, atrybuty, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    return DeleteFileW(sciezka.c_str()) != FALSE;
}

} // namespace

bool CzytajTozsamosc(const std::string& sciezka, Tozsamosc& tozsamosc)
{
    BY_HANDLE_FILE_INFORMATION informacje;
    if (!Informacje(DlugaSciezka(sciezka), informacje))
        return false;
    tozsamosc = {informacje.dwVolumeSerialNumber,
                 (std::uint64_t(informacje.nFileIndexHigh) << 32) | informacje.nFileIndexLow};
    return true;
}

bool CzytajKatalog(const std::string& katalog, std::vector<WpisKatalogu>& wpisy, Tozsamosc& tozsamosc)
{
    const std::wstring sciezka = DlugaSciezka(katalog);
    BY_HANDLE_FILE_INFORMATION informacje;
    if (!Informacje(sciezka, informacje) || !(informacje.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    tozsamosc = {informacje.dwVolumeSerialNumber,
                 (std::uint64_t(informacje.nFileIndexHigh) << 32) | informacje.nFileIndexLow};
    wpisy.clear();
    return Przegladaj(sciezka, [&](const WIN32_FIND_DATAW& dane) {
        WpisKatalogu wpis;
        wpis.nazwa = ZUtf16(dane.cFileName);
        wpis.poprawnaNazwa = CzyUtf16(dane.cFileName);
        wpis.dowiazanie = CzyDowiazanie(dane);
        wpis.ukryty = (dane.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        wpis.rozmiar = (std::uint64_t(dane.nFileSizeHigh) << 32) | dane.nFileSizeLow;
        wpis.czasModyfikacji = MilisekundyOd1970(dane.ftLastWriteTime);
        DWORD atrybuty = dane.dwFileAttributes;
        if (wpis.dowiazanie) {
            BY_HANDLE_FILE_INFORMATION cel;
            if (!Informacje(sciezka + L"\\" + dane.cFileName, cel)) {
                wpis.rodzaj = RodzajWpisu::Brak;
                wpisy.push_back(std::move(wpis));
                return;
            }
            atrybuty = cel.dwFileAttributes;
        }
        wpis.rodzaj = (atrybuty & FILE_ATTRIBUTE_DIRECTORY) ? RodzajWpisu::Katalog : RodzajWpisu::Plik;
        wpisy.push_back(std::move(wpis));
    });
}

bool CzySciezkaZaDluga(const std::string& sciezka)
{
    return NaUtf16(sciezka).size() >= MAX_PATH;
}

bool UsunDrzewo(const std::string& sciezka)
{
    const std::wstring dluga = DlugaSciezka(sciezka);
    WIN32_FIND_DATAW dane;
    const HANDLE szukanie =
        FindFirstFileExW(dluga.c_str(), FindExInfoBasic, &dane, FindExSearchNameMatch, nullptr, 0);
    if (szukanie == INVALID_HANDLE_VALUE) {
        const DWORD blad = GetLastError();
        return blad == ERROR_FILE_NOT_FOUND || blad == ERROR_PATH_NOT_FOUND;
    }
    FindClose(szukanie);
    return UsunWpis(dluga, dane.dwFileAttributes, CzyDowiazanie(dane));
}

} // namespace zapasnik::platforma

#include "platform/TrwalyZapis.h"

#include "platform/win32/OpisBledu.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

namespace {

bool Niepowodzenie(DWORD kod, std::string* opis)
{
    if (opis)
        *opis = OpisBleduSystemu(kod);
    return false;
}

// Closes the handle when the scope ends.
struct Uchwyt
{
    HANDLE h;
    ~Uchwyt()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

std::string KatalogPliku(const std::string& plik)
{
    const std::size_t separator = plik.find_last_of("\\/");
    if (separator == std::string::npos)
        return ".";
    // "C:\plik": the root of the drive, with its separator.
    if (separator == 0 || (separator == 2 && plik[1] == ':'))
        return plik.substr(0, separator + 1);
    return plik.substr(0, separator);
}

// A lock of one byte this far beyond any real end of the file: the writers of DopiszWiersz take turns
// on it, while readers, whom a lock over the data would refuse, go on reading.
constexpr DWORD BLOKADA_WYSOKO = 0x40000000; // the byte at 2^62

} // namespace

bool ZapiszPlikNaDysk(const std::string& plik, std::string* opis)
{
    // FlushFileBuffers needs the right to write; nothing is written.
    const Uchwyt u{CreateFileW(NaUtf16(plik).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (u.h == INVALID_HANDLE_VALUE)
        return Niepowodzenie(GetLastError(), opis);
    if (!FlushFileBuffers(u.h))
        return Niepowodzenie(GetLastError(), opis);
    return true;
}

bool ZapiszKatalogNaDysk(const std::string& katalog, std::string* opis)
{
    const std::wstring sciezka = NaUtf16(katalog);
    // The right to add entries is the folder's right to write, which its flush asks for.
    const Uchwyt u{CreateFileW(sciezka.c_str(), FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (u.h == INVALID_HANDLE_VALUE) {
        const DWORD kod = GetLastError();
        const DWORD atrybuty = GetFileAttributesW(sciezka.c_str());
        // A folder we may not open so (a share) cannot be flushed by us: its entries rest on the
        // written-through renames.
        if (kod == ERROR_ACCESS_DENIED && atrybuty != INVALID_FILE_ATTRIBUTES &&
            (atrybuty & FILE_ATTRIBUTE_DIRECTORY))
            return true;
        return Niepowodzenie(kod, opis);
    }
    BY_HANDLE_FILE_INFORMATION informacje{};
    if (!GetFileInformationByHandle(u.h, &informacje))
        return Niepowodzenie(GetLastError(), opis);
    if (!(informacje.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Niepowodzenie(ERROR_DIRECTORY, opis);
    if (!FlushFileBuffers(u.h)) {
        const DWORD kod = GetLastError();
        // File systems that do not flush a folder say so in one of these ways.
        if (kod == ERROR_INVALID_FUNCTION || kod == ERROR_NOT_SUPPORTED || kod == ERROR_ACCESS_DENIED ||
            kod == ERROR_INVALID_PARAMETER)
            return true;
        return Niepowodzenie(kod, opis);
    }
    return true;
}

bool ZamienPlikTrwale(const std::string& zrodlo, const std::string& cel, std::string* opis)
{
    if (!ZapiszPlikNaDysk(zrodlo, opis))
        return false;
    if (!MoveFileExW(NaUtf16(zrodlo).c_str(), NaUtf16(cel).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Niepowodzenie(GetLastError(), opis);
    return ZapiszKatalogNaDysk(KatalogPliku(cel), opis);
}

WynikDopisania DopiszWiersz(const std::string& plik, const std::string& wiersz, const std::string& naglowek,
                            const std::string& koniecLinii, std::string* opis)
{
    const auto blad = [opis](DWORD kod) {
        Niepowodzenie(kod, opis);
        return WynikDopisania::Blad;
    };
    const auto nieZwykly = [opis](DWORD kod) {
        Niepowodzenie(kod, opis);
        return WynikDopisania::NieZwyklyPlik;
    };
    const std::wstring sciezka = NaUtf16(plik);
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file. A link (a
    // reparse point) is opened itself, and refused below.
    const Uchwyt u{CreateFileW(sciezka.c_str(),
                               FILE_READ_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (u.h == INVALID_HANDLE_VALUE) {
        const DWORD kod = GetLastError();
        const DWORD atrybuty = GetFileAttributesW(sciezka.c_str());
        if (atrybuty != INVALID_FILE_ATTRIBUTES &&
            (atrybuty & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            return nieZwykly(kod);
        return blad(kod);
    }
    BY_HANDLE_FILE_INFORMATION informacje{};
    if (GetFileType(u.h) != FILE_TYPE_DISK)
        return nieZwykly(ERROR_INVALID_FUNCTION);
    if (!GetFileInformationByHandle(u.h, &informacje))
        return blad(GetLastError());
    if (informacje.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return nieZwykly(ERROR_INVALID_FUNCTION);

    // Held until the handle is closed, which lets it go.
    OVERLAPPED blokada{};
    blokada.OffsetHigh = BLOKADA_WYSOKO;
    if (!LockFileEx(u.h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &blokada))
        return blad(GetLastError());
    LARGE_INTEGER rozmiar{};
    if (!GetFileSizeEx(u.h, &rozmiar))
        return blad(GetLastError());
    std::string tekst;
    if (rozmiar.QuadPart == 0) {
        tekst = naglowek;
    } else {
        OVERLAPPED miejsce{};
        const ULONGLONG ostatniBajt = ULONGLONG(rozmiar.QuadPart - 1);
        miejsce.Offset = DWORD(ostatniBajt);
        miejsce.OffsetHigh = DWORD(ostatniBajt >> 32);
        char ostatni = 0;
        DWORD przeczytano = 0;
        if (!ReadFile(u.h, &ostatni, 1, &przeczytano, &miejsce))
            return blad(GetLastError());
        if (przeczytano != 1)
            return blad(ERROR_READ_FAULT);
        if (ostatni != '\n')
            tekst = koniecLinii;
    }
    tekst += wiersz;
    std::size_t zapisano = 0;
    while (zapisano < tekst.size()) {
        // Both offsets all ones: at the end of the file, whatever the handle's position.
        OVERLAPPED koniec{};
        koniec.Offset = 0xFFFFFFFF;
        koniec.OffsetHigh = 0xFFFFFFFF;
        DWORD n = 0;
        if (!WriteFile(u.h, tekst.data() + zapisano, DWORD(tekst.size() - zapisano), &n, &koniec))
            return blad(GetLastError());
        if (n == 0)
            return blad(ERROR_WRITE_FAULT);
        zapisano += n;
    }
    if (!FlushFileBuffers(u.h))
        return blad(GetLastError());
    UnlockFileEx(u.h, 0, 1, 0, &blokada);
    if (rozmiar.QuadPart == 0 && !ZapiszKatalogNaDysk(KatalogPliku(plik), opis))
        return WynikDopisania::Blad;
    return WynikDopisania::Dopisano;
}

} // namespace zapasnik::platforma

// The folder lock on Windows: LockFileEx() on a lock file in the folder, through a handle that no child
// process inherits. The system takes the lock back when the handle is closed, which it does itself
// however the process ends. The file is opened without sharing its deletion, so it cannot be removed or
// replaced while it is held.
#include "platform/BlokadaKatalogu.h"

#include "platform/win32/OpisBledu.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

struct BlokadaKatalogu::Stan
{
    HANDLE plik = INVALID_HANDLE_VALUE;
};

namespace {

void Opisz(std::string* opis, const std::string& tekst)
{
    if (opis)
        *opis = tekst;
}

// Opens the lock file, making it when it is missing (hidden). A link in its place is opened as the link
// itself (and refused by the caller), never followed. No security attributes: the handle is not
// inheritable.
HANDLE OtworzPlik(const std::wstring& plik)
{
    const DWORD wspoldzielenie = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const DWORD flagi = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE uchwyt = CreateFileW(plik.c_str(), GENERIC_READ | GENERIC_WRITE, wspoldzielenie, nullptr,
                                OPEN_ALWAYS, flagi, nullptr);
    if (uchwyt == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        // A file this user may only read is locked all the same.
        uchwyt =
            CreateFileW(plik.c_str(), GENERIC_READ, wspoldzielenie, nullptr, OPEN_EXISTING, flagi, nullptr);
        if (uchwyt == INVALID_HANDLE_VALUE)
            SetLastError(ERROR_ACCESS_DENIED);
    }
    return uchwyt;
}

} // namespace

BlokadaKatalogu::BlokadaKatalogu(std::string katalog) : m_stan(std::make_unique<Stan>())
{
    if (!katalog.empty() && katalog.back() != '/' && katalog.back() != '\\')
        katalog += '\\';
    m_plik = katalog + NAZWA_PLIKU_BLOKADY;
}

BlokadaKatalogu::~BlokadaKatalogu()
{
    zwolnij();
}

bool BlokadaKatalogu::wzieta() const
{
    return m_stan->plik != INVALID_HANDLE_VALUE;
}

void BlokadaKatalogu::zwolnij()
{
    if (m_stan->plik == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED miejsce{};
    UnlockFileEx(m_stan->plik, 0, 1, 0, &miejsce);
    CloseHandle(m_stan->plik);
    m_stan->plik = INVALID_HANDLE_VALUE;
}

WynikBlokady BlokadaKatalogu::sprobuj(std::string* opis)
{
    if (m_stan->plik != INVALID_HANDLE_VALUE)
        return WynikBlokady::Wzieta;
    const HANDLE uchwyt = OtworzPlik(NaUtf16(m_plik));
    if (uchwyt == INVALID_HANDLE_VALUE) {
        Opisz(opis, m_plik + ": " + OpisBleduSystemu(GetLastError()));
        return WynikBlokady::Blad;
    }
    BY_HANDLE_FILE_INFORMATION informacje{};
    if (!GetFileInformationByHandle(uchwyt, &informacje)) {
        Opisz(opis, m_plik + ": " + OpisBleduSystemu(GetLastError()));
        CloseHandle(uchwyt);
        return WynikBlokady::Blad;
    }
    if ((informacje.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        GetFileType(uchwyt) != FILE_TYPE_DISK) {
        CloseHandle(uchwyt);
        Opisz(opis, m_plik + ": w miejscu pliku blokady jest dowiązanie lub coś innego niż zwykły plik");
        return WynikBlokady::Blad;
    }
    // One byte at the start: the file itself holds nothing, a lock may lie past its end.
    OVERLAPPED miejsce{};
    if (!LockFileEx(uchwyt, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &miejsce)) {
        const DWORD blad = GetLastError();
        CloseHandle(uchwyt);
        if (blad == ERROR_LOCK_VIOLATION || blad == ERROR_SHARING_VIOLATION)
            return WynikBlokady::Zajeta;
        Opisz(opis, m_plik + ": " + OpisBleduSystemu(blad));
        return WynikBlokady::Blad;
    }
    m_stan->plik = uchwyt;
    return WynikBlokady::Wzieta;
}

} // namespace zapasnik::platforma

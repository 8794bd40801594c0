// The system-specific pieces of the test helpers, on Windows.
#include "support/Pliki.h"
#include "support/System.h"

#include <QDir>
#include <stdexcept>
#include <windows.h>

namespace zapasnik::testy {

bool NaWindows()
{
    return true;
}

void UstawCzasModyfikacji(const QString& sciezka, const QDateTime& czas)
{
    // The entry itself, a link included, not what it points to.
    const std::wstring nazwa = QDir::toNativeSeparators(sciezka).toStdWString();
    const HANDLE uchwyt =
        CreateFileW(nazwa.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (uchwyt == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot set the time of " + sciezka.toStdString());
    // FILETIME counts 100 ns steps from 1601-01-01.
    const unsigned long long kroki = (unsigned long long)(czas.toMSecsSinceEpoch() + 11644473600000LL) * 10000ULL;
    FILETIME ft;
    ft.dwLowDateTime = DWORD(kroki & 0xffffffffULL);
    ft.dwHighDateTime = DWORD(kroki >> 32);
    const bool ustawiono = SetFileTime(uchwyt, nullptr, &ft, &ft);
    CloseHandle(uchwyt);
    if (!ustawiono)
        throw std::runtime_error("cannot set the time of " + sciezka.toStdString());
}

} // namespace zapasnik::testy

#include "support/TrzymaniePliku.h"

#include <QDir>
#include <stdexcept>
#include <windows.h>

namespace zapasnik::testy {

TrzymaniePliku::TrzymaniePliku(const QString& sciezka)
{
    // Open for writing, shared for reading only, as the Firebird server holds an attached database.
    const std::wstring nazwa = QDir::toNativeSeparators(sciezka).toStdWString();
    const HANDLE uchwyt = CreateFileW(nazwa.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (uchwyt == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + sciezka.toStdString());
    m_uchwyt = reinterpret_cast<long long>(uchwyt);
}

TrzymaniePliku::~TrzymaniePliku()
{
    CloseHandle(reinterpret_cast<HANDLE>(m_uchwyt));
}

} // namespace zapasnik::testy

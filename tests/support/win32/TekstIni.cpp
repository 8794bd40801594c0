/*
 * Converts a QString to bytes in the system's ANSI code page, sizing the output with a first call.
 */
#include "support/TekstIni.h"

#include <windows.h>

namespace zapasnik::testy {

QByteArray TekstIni(const QString& tekst)
{
    // An empty string returns an empty array without calling the conversion.
    if (tekst.isEmpty())
        return QByteArray();
    const auto znaki = reinterpret_cast<const wchar_t*>(tekst.utf16());
    // With no buffer, this returns the byte count needed; the explicit length keeps any terminator
    // out of it.
    const int dlugosc = WideCharToMultiByte(CP_ACP, 0, znaki, int(tekst.size()), nullptr, 0, nullptr, nullptr);
    QByteArray wynik(dlugosc, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, 0, znaki, int(tekst.size()), wynik.data(), dlugosc, nullptr, nullptr);
    return wynik;
}

} // namespace zapasnik::testy

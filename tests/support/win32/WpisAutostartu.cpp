/*
 * Keeps one named value under the current user's Run key for the length of a test. The constructor
 * remembers what was there before. utworzWpis writes a new string, and wpisIstnieje and wpis read
 * the registry afresh on each call. The destructor writes the old string back, or deletes the
 * value if there was none. A key that cannot be opened is skipped silently.
 */
#include "support/WpisAutostartu.h"

#include <optional>
#include <string>
#include <windows.h>

namespace zapasnik::testy {

namespace {

constexpr const wchar_t* KLUCZ_RUN = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Reads the value in two calls: the first gives its size in bytes, terminator included, and the
// second fills the buffer. A missing value, or one that is not a string, gives nullopt. For
// "C:\a", bajty is 10, giving 5 wide chars, and the resize trims that to 4.
std::optional<std::wstring> Wartosc(const std::wstring& nazwa)
{
    DWORD bajty = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, KLUCZ_RUN, nazwa.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bajty) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::wstring wartosc(bajty / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, KLUCZ_RUN, nazwa.c_str(), RRF_RT_REG_SZ, nullptr, wartosc.data(),
                     &bajty) != ERROR_SUCCESS)
        return std::nullopt;
    wartosc.resize(wcsnlen(wartosc.c_str(), wartosc.size()));
    return wartosc;
}

} // namespace

struct MiejsceAutostartu::Stan
{
    std::wstring nazwa;
    // The value from before the test, or nullopt when none existed, which makes the destructor
    // delete the value.
    std::optional<std::wstring> stara;
};

MiejsceAutostartu::MiejsceAutostartu(const QString& nazwa) : m_stan(std::make_unique<Stan>())
{
    m_stan->nazwa = nazwa.toStdWString();
    m_stan->stara = Wartosc(m_stan->nazwa);
}

MiejsceAutostartu::~MiejsceAutostartu()
{
    HKEY klucz = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KLUCZ_RUN, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &klucz, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The byte count includes the terminating null.
    if (m_stan->stara)
        RegSetValueExW(klucz, m_stan->nazwa.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(m_stan->stara->c_str()),
                       DWORD((m_stan->stara->size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(klucz, m_stan->nazwa.c_str());
    RegCloseKey(klucz);
}

bool MiejsceAutostartu::wpisIstnieje() const
{
    return Wartosc(m_stan->nazwa).has_value();
}

QString MiejsceAutostartu::wpis() const
{
    const std::optional<std::wstring> wartosc = Wartosc(m_stan->nazwa);
    return wartosc ? QString::fromStdWString(*wartosc) : QString();
}

void MiejsceAutostartu::utworzWpis(const QString& program) const
{
    HKEY klucz = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KLUCZ_RUN, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &klucz, nullptr) !=
        ERROR_SUCCESS)
        return;
    const std::wstring dane = program.toStdWString();
    RegSetValueExW(klucz, m_stan->nazwa.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(dane.c_str()),
                   DWORD((dane.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(klucz);
}

} // namespace zapasnik::testy

// The single-instance guard on Windows: a named mutex, visible to every process of the same logon
// session. The handle is held until the process ends; the system closes it however the process ends,
// so a crash leaves nothing behind that blocks the next start.
#include "platform/JednaInstancja.h"

#include "platform/win32/Utf16.h"

#include <cstdlib>
#include <windows.h>

namespace zapasnik::platforma {

struct BlokadaInstancji::Stan
{
    HANDLE mutex = nullptr;
};

namespace {

// The mutex's name is the identifier. A backslash would be taken for a folder of the object namespace
// and the name refused, so it is replaced; identifiers without one keep their name exactly.
std::wstring NazwaMuteksu(const std::string& identyfikator)
{
    std::wstring nazwa = NaUtf16(identyfikator);
    for (wchar_t& znak : nazwa)
        if (znak == L'\\')
            znak = L'/';
    return nazwa;
}

} // namespace

std::string KatalogInstancji(bool)
{
    return {}; // the mutex and the channel are named objects of the logon session
}

BlokadaInstancji::BlokadaInstancji(std::string identyfikator)
    : m_identyfikator(std::move(identyfikator)), m_stan(std::make_unique<Stan>())
{
}

BlokadaInstancji::~BlokadaInstancji()
{
    if (m_stan->mutex)
        CloseHandle(m_stan->mutex);
}

bool BlokadaInstancji::czyInnaInstancjaDziala() const
{
    const HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, NazwaMuteksu(m_identyfikator).c_str());
    if (!mutex) // a mutex this user may not open (another user's, an elevated one's) is there as well
        return GetLastError() == ERROR_ACCESS_DENIED;
    CloseHandle(mutex);
    return true;
}

bool BlokadaInstancji::utworz()
{
    if (m_stan->mutex)
        return true;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, NazwaMuteksu(m_identyfikator).c_str());
    if (!mutex)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another process holds it: that one is the running instance, not this one.
        CloseHandle(mutex);
        return false;
    }
    m_stan->mutex = mutex;
    return true;
}

std::string UzytkownikInstancji()
{
    // The variables as the C runtime's environment holds them; a missing one counts as empty.
    const auto zmienna = [](const wchar_t* nazwa) {
        const wchar_t* wartosc = _wgetenv(nazwa);
        return wartosc ? ZUtf16(wartosc) : std::string();
    };
    return zmienna(L"USERDOMAIN") + "\\" + zmienna(L"USERNAME");
}

unsigned KomunikatPrzywolania(const std::string& identyfikator)
{
    return RegisterWindowMessageW(NaUtf16(identyfikator).c_str());
}

bool CzyKomunikatPrzywolania(std::string_view rodzaj, const void* zdarzenie, unsigned komunikat)
{
    return komunikat != 0 && zdarzenie && rodzaj == "windows_generic_MSG" &&
           static_cast<const MSG*>(zdarzenie)->message == komunikat;
}

} // namespace zapasnik::platforma

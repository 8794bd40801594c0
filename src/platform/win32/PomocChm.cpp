#include "platform/PomocChm.h"

#include "platform/win32/Utf16.h"

#include <windows.h>

namespace zapasnik::platforma {

WynikPomocyChm OtworzPomocChm(const std::string& plik, int kontekst)
{
    using FunkcjaHtmlHelp = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    constexpr UINT HH_HELP_CONTEXT = 0x000F;
    // The viewer stays loaded for the rest of the run, as its windows may outlive this call.
    static const HMODULE biblioteka = LoadLibraryW(L"hhctrl.ocx");
    if (!biblioteka)
        return WynikPomocyChm::BrakPrzegladarki;
    const auto htmlHelp =
        reinterpret_cast<FunkcjaHtmlHelp>(reinterpret_cast<void*>(GetProcAddress(biblioteka, "HtmlHelpW")));
    if (!htmlHelp)
        return WynikPomocyChm::BrakPrzegladarki;
    const std::wstring sciezka = NaUtf16(plik);
    return htmlHelp(GetDesktopWindow(), sciezka.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(kontekst))
               ? WynikPomocyChm::Otwarto
               : WynikPomocyChm::Nieotwarto;
}

} // namespace zapasnik::platforma

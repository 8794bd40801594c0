// The tool is a window program (no console of its own): its command line writes to the console of the
// process that started it, and a console launcher (zapasnik.com) makes a console wait for it.
#include "platform/KonsolaRodzica.h"

#include "platform/win32/Utf16.h"

#include <cstdio>
#include <cstdlib>
#include <io.h>
#include <iterator>
#include <windows.h>

namespace zapasnik::platforma {

namespace {

// True when the standard handle leads somewhere: a console, a pipe, a file, NUL.
bool Prowadzi(DWORD ktory)
{
    const HANDLE uchwyt = GetStdHandle(ktory);
    return uchwyt && uchwyt != INVALID_HANDLE_VALUE && GetFileType(uchwyt) != FILE_TYPE_UNKNOWN;
}

UINT g_stronaKonsoli = 0;

void PrzywrocStroneKonsoli()
{
    std::fflush(nullptr);
    if (g_stronaKonsoli)
        SetConsoleOutputCP(g_stronaKonsoli);
}

// The console shows UTF-8 while this process writes to it; its own code page comes back at the end.
void KonsolaWUtf8()
{
    if (g_stronaKonsoli)
        return;
    g_stronaKonsoli = GetConsoleOutputCP();
    if (!g_stronaKonsoli || g_stronaKonsoli == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) {
        g_stronaKonsoli = 0;
        return;
    }
    std::atexit(PrzywrocStroneKonsoli);
}

bool JestKonsola(DWORD ktory)
{
    DWORD tryb = 0;
    return GetConsoleMode(GetStdHandle(ktory), &tryb) != 0;
}

// Ctrl+C, Ctrl+Break: the launched program deals with them; the launcher waits for it.
BOOL WINAPI CzekajNaProgram(DWORD)
{
    return TRUE;
}

} // namespace

void PodlaczKonsoleRodzica()
{
    const bool wyjscie = Prowadzi(STD_OUTPUT_HANDLE);
    const bool bledy = Prowadzi(STD_ERROR_HANDLE);
    if (wyjscie && bledy) {
        // Redirected, or a console program's own console.
        if (JestKonsola(STD_OUTPUT_HANDLE) || JestKonsola(STD_ERROR_HANDLE))
            KonsolaWUtf8();
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started without a console (a shortcut, the scheduler): the texts go nowhere, as before
    if (!wyjscie && std::freopen("CONOUT$", "w", stdout))
        SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    if (!bledy && std::freopen("CONOUT$", "w", stderr))
        SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
    if (!Prowadzi(STD_INPUT_HANDLE) && std::freopen("CONIN$", "r", stdin))
        SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin))));
    KonsolaWUtf8();
}

int UruchomZKonsoli(const std::string& nazwaPliku)
{
    wchar_t wlasna[32768];
    const DWORD dlugosc = GetModuleFileNameW(nullptr, wlasna, DWORD(std::size(wlasna)));
    if (dlugosc == 0 || dlugosc >= std::size(wlasna))
        return -1;
    std::wstring sciezka(wlasna, dlugosc);
    sciezka.erase(sciezka.find_last_of(L"\\/") + 1);
    sciezka += NaUtf16(nazwaPliku);

    // The arguments as the console gave them: the command line after this program's own name (quoted,
    // or up to the first blank, as the system splits it).
    const wchar_t* reszta = GetCommandLineW();
    if (*reszta == L'"') {
        ++reszta;
        while (*reszta && *reszta != L'"')
            ++reszta;
        if (*reszta)
            ++reszta;
    } else {
        while (*reszta && *reszta != L' ' && *reszta != L'\t')
            ++reszta;
    }
    std::wstring linia = L"\"" + sciezka + L"\"" + reszta;

    // A redirected handle is handed on; a console one is not (the program, a window program, takes the
    // console itself, see PodlaczKonsoleRodzica).
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    const DWORD ktore[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE* cele[] = {&start.hStdInput, &start.hStdOutput, &start.hStdError};
    for (int i = 0; i < 3; ++i) {
        const HANDLE uchwyt = GetStdHandle(ktore[i]);
        if (Prowadzi(ktore[i]) && !JestKonsola(ktore[i]) &&
            SetHandleInformation(uchwyt, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
            *cele[i] = uchwyt;
    }
    SetConsoleCtrlHandler(CzekajNaProgram, TRUE);
    PROCESS_INFORMATION proces{};
    if (!CreateProcessW(sciezka.c_str(), linia.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &proces))
        return -1;
    CloseHandle(proces.hThread);
    WaitForSingleObject(proces.hProcess, INFINITE);
    DWORD kod = 0;
    if (!GetExitCodeProcess(proces.hProcess, &kod))
        kod = DWORD(-1);
    CloseHandle(proces.hProcess);
    return int(kod);
}

} // namespace zapasnik::platforma

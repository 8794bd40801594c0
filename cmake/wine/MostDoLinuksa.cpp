// A Windows program that stands for a Linux program of the host under Wine: copied as gbak.exe into the
// tool folder of a Windows build run under Wine, it runs the host's gbak; copied as isql-fb.exe or
// fbsvcmgr.exe, those (the Linux program of its own name, in the folder ZAPASNIK_PROGRAMY_LINUKSA). A
// shell script beside it under its name without ".exe" (gbak beside gbak.exe) is run instead: the
// tests' stand-ins for gbak.
//
// Wine starts a Linux program from CreateProcess, but it neither waits for it nor hands back its exit
// code (the process it returns has ended at once with 0), and it splits the command line at every
// blank, quotes or not. So this bridge:
//   1. turns each argument that is a Windows path (also "server:C:\path") into the Unix path Wine maps
//      it to, as the program for Windows would open those files;
//   2. writes a small shell script into a fresh folder under /tmp that runs the Linux program with
//      those arguments, its standard input from what the bridge was given (a pipe or a file), its output
//      into a file, and then its exit code into another;
//   3. starts /bin/sh with the script, waits for the exit code file, copies the output to its own
//      standard output and ends with the program's exit code.
// A password reaches the program as it reaches the bridge: through the environment, never on a command
// line or in the script. Only for tests and demonstrations under Wine; a real Windows build ships gbak.exe.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using NazwaUnixFn = char*(CDECL*)(LPCWSTR);

std::string Utf8(const std::wstring& tekst)
{
    if (tekst.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, tekst.data(), int(tekst.size()), nullptr, 0, nullptr, nullptr);
    std::string wynik(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, tekst.data(), int(tekst.size()), wynik.data(), n, nullptr, nullptr);
    return wynik;
}

bool SciezkaWindows(const std::wstring& a)
{
    return a.size() >= 3 && iswalpha(a[0]) && a[1] == L':' && (a[2] == L'\\' || a[2] == L'/');
}

// Wine names a path on drive C: through its prefix's link dosdevices/c:, which leads to drive_c. The
// Firebird server takes whatever stands before a colon in a database's path for a host name and
// refuses it ("unavailable database"), so the path goes through drive_c itself.
void BezDwukropkaDysku(std::string& sciezka)
{
    const std::string lacze = "/dosdevices/c:";
    const size_t p = sciezka.find(lacze);
    if (p != std::string::npos && (p + lacze.size() == sciezka.size() || sciezka[p + lacze.size()] == '/'))
        sciezka.replace(p, lacze.size(), "/drive_c");
}

// The Unix path of a Windows path through Wine's own mapping; the text as it is when there is none.
std::string NaUnix(NazwaUnixFn nazwaUnix, const std::wstring& sciezka)
{
    if (nazwaUnix) {
        if (char* unixowa = nazwaUnix(sciezka.c_str())) {
            std::string wynik(unixowa);
            HeapFree(GetProcessHeap(), 0, unixowa);
            BezDwukropkaDysku(wynik);
            return wynik;
        }
    }
    return Utf8(sciezka);
}

std::string Argument(NazwaUnixFn nazwaUnix, const std::wstring& a)
{
    if (SciezkaWindows(a))
        return NaUnix(nazwaUnix, a);
    // "server:C:\path" or "server/port:C:\path"
    const size_t dwukropek = a.find(L':');
    if (dwukropek != std::wstring::npos && dwukropek > 1 && SciezkaWindows(a.substr(dwukropek + 1)))
        return Utf8(a.substr(0, dwukropek + 1)) + NaUnix(nazwaUnix, a.substr(dwukropek + 1));
    return Utf8(a);
}

std::string WCudzyslowie(const std::string& tekst)
{
    std::string wynik = "'";
    for (const char z : tekst)
        wynik += z == '\'' ? std::string("'\\''") : std::string(1, z);
    return wynik + "'";
}

bool Zapisz(const std::wstring& plik, const std::string& tresc)
{
    const HANDLE h =
        CreateFileW(plik.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD zapisano = 0;
    const bool ok =
        WriteFile(h, tresc.data(), DWORD(tresc.size()), &zapisano, nullptr) && zapisano == tresc.size();
    CloseHandle(h);
    return ok;
}

bool Czytaj(const std::wstring& plik, std::string& tresc)
{
    const HANDLE h =
        CreateFileW(plik.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char bufor[65536];
    DWORD przeczytano = 0;
    tresc.clear();
    while (ReadFile(h, bufor, sizeof bufor, &przeczytano, nullptr) && przeczytano > 0)
        tresc.append(bufor, przeczytano);
    CloseHandle(h);
    return true;
}

void Wypisz(const std::string& tekst)
{
    DWORD zapisano = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), tekst.data(), DWORD(tekst.size()), &zapisano, nullptr);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const auto nazwaUnix = reinterpret_cast<NazwaUnixFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!nazwaUnix) {
        Wypisz("bridge: this stand-in for a Linux program runs only under Wine\r\n");
        return 1;
    }

    // 2. The script in a folder of its own under /tmp, a path without blanks.
    wchar_t nazwa[64];
    swprintf(nazwa, 64, L"Z:\\tmp\\zapasnik-most-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    const std::wstring katalog = nazwa;
    if (!CreateDirectoryW(katalog.c_str(), nullptr)) {
        Wypisz("bridge: cannot create a work folder in /tmp\r\n");
        return 1;
    }
    const std::string katalogUnix = NaUnix(nazwaUnix, katalog);

    // The Linux program of the bridge's own name: a file so named beside it (a stand-in a test wrote,
    // run by the shell), or else the host's program in ZAPASNIK_PROGRAMY_LINUKSA.
    wchar_t wlasna[MAX_PATH];
    const DWORD dlugosc = GetModuleFileNameW(nullptr, wlasna, MAX_PATH);
    std::wstring sciezkaWlasna(wlasna, dlugosc);
    if (sciezkaWlasna.size() > 4 && _wcsicmp(sciezkaWlasna.c_str() + sciezkaWlasna.size() - 4, L".exe") == 0)
        sciezkaWlasna.resize(sciezkaWlasna.size() - 4);
    const DWORD atrybuty = GetFileAttributesW(sciezkaWlasna.c_str());
    std::string program;
    if (atrybuty != INVALID_FILE_ATTRIBUTES && !(atrybuty & FILE_ATTRIBUTE_DIRECTORY))
        program = "/bin/sh " + WCudzyslowie(NaUnix(nazwaUnix, sciezkaWlasna));
    else
        program = WCudzyslowie(std::string(ZAPASNIK_PROGRAMY_LINUKSA) + "/" +
                               Utf8(sciezkaWlasna.substr(sciezkaWlasna.find_last_of(L"\\/") + 1)));

    // What the bridge was given on its standard input (a pipe or a file) goes on to the program.
    std::string wejscie;
    const HANDLE stdin_ = GetStdHandle(STD_INPUT_HANDLE);
    const DWORD rodzaj = stdin_ && stdin_ != INVALID_HANDLE_VALUE ? GetFileType(stdin_) : FILE_TYPE_UNKNOWN;
    if (rodzaj == FILE_TYPE_PIPE || rodzaj == FILE_TYPE_DISK) {
        char bufor[65536];
        DWORD przeczytano = 0;
        while (ReadFile(stdin_, bufor, sizeof bufor, &przeczytano, nullptr) && przeczytano > 0)
            wejscie.append(bufor, przeczytano);
    }
    if (!Zapisz(katalog + L"\\wejscie", wejscie)) {
        Wypisz("bridge: cannot write in /tmp\r\n");
        return 1;
    }

    // The shell lets go of the output it was started with (the caller's pipe, which Wine hands to a
    // Linux program): a program ended by the caller (the bridge killed, its Linux program not) would
    // otherwise keep the caller's reader waiting until it ends by itself.
    std::string skrypt = "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\n" + program;
    for (int i = 1; i < argc; ++i)
        skrypt += " " + WCudzyslowie(Argument(nazwaUnix, argv[i]));
    skrypt += " >" + WCudzyslowie(katalogUnix + "/wyjscie") + " 2>&1 <" +
              WCudzyslowie(katalogUnix + "/wejscie") + "\n";
    skrypt += "echo $? >" + WCudzyslowie(katalogUnix + "/kod.tmp") + "\n";
    skrypt +=
        "mv " + WCudzyslowie(katalogUnix + "/kod.tmp") + " " + WCudzyslowie(katalogUnix + "/kod") + "\n";
    const std::wstring plikSkryptu = katalog + L"\\polecenie.sh";
    if (!Zapisz(plikSkryptu, skrypt)) {
        Wypisz("bridge: cannot write the script in /tmp\r\n");
        return 1;
    }

    // The arguments are UTF-8 (as a program for Windows takes them in UTF-16 whatever its code page):
    // the Linux program reads them in a UTF-8 locale also when the Windows one had none (a scheduler's
    // empty environment), else gbak cannot even parse a database path with Polish letters.
    SetEnvironmentVariableW(L"LC_ALL", L"C.UTF-8");

    // 3. Started, waited for through its exit code file.
    std::wstring polecenie = L"sh " + std::wstring(katalog.begin() + 2, katalog.end()) + L"\\polecenie.sh";
    for (auto& z : polecenie)
        if (z == L'\\')
            z = L'/';
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\bin\\sh", polecenie.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        Wypisz("bridge: cannot start /bin/sh\r\n");
        return 1;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string kod;
    while (!Czytaj(katalog + L"\\kod", kod))
        Sleep(50);
    std::string wyjscie;
    Czytaj(katalog + L"\\wyjscie", wyjscie);
    Wypisz(wyjscie);

    DeleteFileW((katalog + L"\\kod").c_str());
    DeleteFileW((katalog + L"\\wejscie").c_str());
    DeleteFileW((katalog + L"\\wyjscie").c_str());
    DeleteFileW(plikSkryptu.c_str());
    RemoveDirectoryW(katalog.c_str());
    return std::atoi(kod.c_str());
}

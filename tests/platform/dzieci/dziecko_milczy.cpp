// dziecko_milczy <file>: starts itself again as a grandchild that shares its output and writes its
// process id into "<file>.wnuk"; once that is there, writes its own process id into <file>. Both then
// stay silent; they end by themselves only after a minute, so that a test that fails to end them
// leaves nothing running for long.
// dziecko_milczy <file> --wnuk: the grandchild.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define ZAPASNIK_ID_PROCESU _getpid
#else
#include <spawn.h>
#include <unistd.h>
#define ZAPASNIK_ID_PROCESU getpid
extern char** environ;
#endif

namespace {

void ZapiszId(const std::string& plik)
{
    const std::string tymczasowy = plik + ".tmp";
    std::ofstream(tymczasowy) << ZAPASNIK_ID_PROCESU() << '\n';
    std::rename(tymczasowy.c_str(), plik.c_str());
}

bool UruchomWnuka(const std::string& plik)
{
#ifdef _WIN32
    wchar_t sciezka[MAX_PATH];
    if (GetModuleFileNameW(nullptr, sciezka, MAX_PATH) == 0)
        return false;
    std::wstring linia =
        L"\"" + std::wstring(sciezka) + L"\" \"" + std::wstring(plik.begin(), plik.end()) + L"\" --wnuk";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION proces{};
    if (!CreateProcessW(sciezka, linia.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &proces))
        return false;
    CloseHandle(proces.hThread);
    CloseHandle(proces.hProcess);
    return true;
#else
    std::string sciezka = "/proc/self/exe";
    std::string nazwa = plik;
    char wnuk[] = "--wnuk";
    char* argumenty[] = {sciezka.data(), nazwa.data(), wnuk, nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, sciezka.c_str(), nullptr, nullptr, argumenty, environ) == 0;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string plik = argv[1];
    if (argc > 2 && std::strcmp(argv[2], "--wnuk") == 0) {
        ZapiszId(plik + ".wnuk");
    } else {
        if (!UruchomWnuka(plik))
            return 3;
        for (int i = 0; i < 1000 && !std::ifstream(plik + ".wnuk"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ZapiszId(plik);
    }
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}

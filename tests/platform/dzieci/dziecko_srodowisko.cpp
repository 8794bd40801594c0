// dziecko_srodowisko <name>...: prints "[name=value]" for every variable of its environment named in
// the arguments ("[name]" when it has none), then its own command line as the system keeps it for
// anyone to read: "{...}", the parts joined by blanks (/proc/<pid>/cmdline on Linux, the command line
// in the process's parameters on Windows, written in the console's code page).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* wartosc = std::getenv(argv[i]);
        if (wartosc)
            std::printf("[%s=%s]", argv[i], wartosc);
        else
            std::printf("[%s]", argv[i]);
    }
#ifdef _WIN32
    const wchar_t* linia = GetCommandLineW();
    const int ile = WideCharToMultiByte(CP_OEMCP, 0, linia, -1, nullptr, 0, nullptr, nullptr);
    std::string tekst(std::size_t(ile > 0 ? ile : 1), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, linia, -1, tekst.data(), ile, nullptr, nullptr);
    tekst.resize(std::strlen(tekst.c_str()));
#else
    std::ifstream plik("/proc/" + std::to_string(::getpid()) + "/cmdline", std::ios::binary);
    std::string tekst(std::istreambuf_iterator<char>(plik), {});
    if (!tekst.empty() && tekst.back() == '\0')
        tekst.pop_back();
    for (char& c : tekst)
        if (c == '\0')
            c = ' ';
#endif
    std::printf("{%s}", tekst.c_str());
    return 0;
}

// dziecko_narzedzie <file> <program> [arguments...]: stands for the tool. Writes its process id into
// <file>, then runs the program as the tool runs its helpers (UruchomProgram) and ends with its exit
// code. A test kills this process while the program runs.
#include "platform/Polecenie.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define ZAPASNIK_ID_PROCESU _getpid
#else
#include <unistd.h>
#define ZAPASNIK_ID_PROCESU getpid
#endif

namespace {

int Uruchom(const std::vector<std::string>& argumenty)
{
    if (argumenty.size() < 2)
        return 2;
    const std::filesystem::path plik(std::u8string(argumenty[0].begin(), argumenty[0].end()));
    std::filesystem::path tymczasowy = plik;
    tymczasowy += ".tmp";
    std::ofstream(tymczasowy) << ZAPASNIK_ID_PROCESU() << '\n';
    std::error_code blad;
    std::filesystem::rename(tymczasowy, plik, blad);
    const zapasnik::platforma::Program program{argumenty[1], {argumenty.begin() + 2, argumenty.end()}, {}};
    return zapasnik::platforma::UruchomProgram(program, nullptr);
}

} // namespace

#ifdef _WIN32
// The arguments as the C runtime splits the wide command line, in UTF-8 as the platform layer takes them.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> argumenty;
    for (int i = 1; i < argc; ++i) {
        const int ile = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string tekst(std::size_t(ile > 0 ? ile : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, tekst.data(), ile, nullptr, nullptr);
        tekst.resize(tekst.size() - 1);
        argumenty.push_back(tekst);
    }
    return Uruchom(argumenty);
}
#else
int main(int argc, char** argv)
{
    return Uruchom({argv + 1, argv + argc});
}
#endif

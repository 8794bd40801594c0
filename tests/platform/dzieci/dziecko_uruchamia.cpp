// dziecko_uruchamia <file> <glowny|watek> <program> [arguments...]: writes its process id into <file>,
// then runs the program through UruchomProgram, from its main thread or from a thread of its own that
// it waits for, and ends with the program's exit code. A test kills it while the program runs.
#include "platform/Polecenie.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#ifdef _WIN32
#include <process.h>
#define ZAPASNIK_ID_PROCESU _getpid
#else
#include <unistd.h>
#define ZAPASNIK_ID_PROCESU getpid
#endif

int main(int argc, char** argv)
{
    using namespace zapasnik::platforma;
    if (argc < 4)
        return 2;
    {
        const std::string tymczasowy = std::string(argv[1]) + ".tmp";
        std::ofstream(tymczasowy) << ZAPASNIK_ID_PROCESU() << '\n';
        std::rename(tymczasowy.c_str(), argv[1]);
    }
    Program program{argv[3], std::vector<std::string>(argv + 4, argv + argc), {}};
    int kod = -1;
    if (std::strcmp(argv[2], "watek") == 0)
        std::thread([&] { kod = UruchomProgram(program, nullptr); }).join();
    else
        kod = UruchomProgram(program, nullptr);
    return kod;
}

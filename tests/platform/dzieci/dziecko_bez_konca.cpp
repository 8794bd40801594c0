// dziecko_bez_konca <file>: writes its process id into the file, writes "start;", and after a second
// "pozniej;" every 100 ms. It ends by itself only after a minute, so that a test that fails to end it
// leaves nothing running for long.
#include <chrono>
#include <cstdio>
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
    if (argc < 2)
        return 2;
    {
        const std::string tymczasowy = std::string(argv[1]) + ".tmp";
        std::ofstream(tymczasowy) << ZAPASNIK_ID_PROCESU() << '\n';
        std::rename(tymczasowy.c_str(), argv[1]);
    }
    std::fputs("start;", stdout);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int i = 0; i < 590; ++i) {
        std::fputs("pozniej;", stdout);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

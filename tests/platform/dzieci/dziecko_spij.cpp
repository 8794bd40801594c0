// dziecko_spij <milliseconds> <exit code> [text]: writes the text, sleeps, ends with the exit code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    if (argc > 3) {
        std::fputs(argv[3], stdout);
        std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
    return std::atoi(argv[2]);
}

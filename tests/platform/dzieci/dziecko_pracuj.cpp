// dziecko_pracuj <how> <milliseconds> [file]: works for the given time and ends with 0, showing signs
// of life every 50 ms: "wyjscie" writes a dot to standard output, "plik" appends a byte to the file and
// writes nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const bool doPliku = std::strcmp(argv[1], "plik") == 0;
    if (doPliku && argc < 4)
        return 2;
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
    while (std::chrono::steady_clock::now() < koniec) {
        if (doPliku) {
            std::FILE* plik = std::fopen(argv[3], "ab");
            if (!plik)
                return 3;
            std::fputc('x', plik);
            std::fclose(plik);
        } else {
            std::fputc('.', stdout);
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// dziecko_przeplot <n>: writes "o1;" to standard output, "e1;" to standard error, "o2;" and so on,
// each write flushed before the next.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int ile = argc > 1 ? std::atoi(argv[1]) : 10;
    for (int i = 1; i <= ile; ++i) {
        std::fprintf(stdout, "o%d;", i);
        std::fflush(stdout);
        std::fprintf(stderr, "e%d;", i);
        std::fflush(stderr);
    }
    return 0;
}

// Prints every argument it was given as "[argument]", with nothing in between.
#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]", argv[i]);
    return 0;
}

// Prints every argument it was given as "[argument]", with nothing in between. On Windows the
// arguments are taken as the C runtime splits the wide command line and written in the console's code
// page, so that letters beyond ASCII arrive as they were given.
#include <cstdio>
#ifdef _WIN32
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        const int ile = WideCharToMultiByte(CP_OEMCP, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string bajty(std::size_t(ile > 0 ? ile : 1), '\0');
        WideCharToMultiByte(CP_OEMCP, 0, argv[i], -1, bajty.data(), ile, nullptr, nullptr);
        std::printf("[%s]", bajty.c_str());
    }
    return 0;
}
#else
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]", argv[i]);
    return 0;
}
#endif

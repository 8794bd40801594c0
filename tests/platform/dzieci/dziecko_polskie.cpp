// Writes "Zażółć gęślą jaźń" in the console's encoding (UTF-8 here, code page 852 on Windows), in two
// writes with a pause between them; on UTF-8 the split falls inside the letter "ż".
#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
#ifdef _WIN32
    const char pierwsza[] = "Za\xBE";
    const char druga[] = "\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4";
#else
    const char pierwsza[] = "Za\xC5";
    const char druga[] = "\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
#endif
    std::fputs(pierwsza, stdout);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::fputs(druga, stdout);
    return 0;
}

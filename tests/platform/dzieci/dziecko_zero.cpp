// Writes "przed", a zero byte and "po".
#include <cstdio>

int main()
{
    const char tekst[] = "przed\0po";
    std::fwrite(tekst, 1, sizeof tekst - 1, stdout);
    return 0;
}

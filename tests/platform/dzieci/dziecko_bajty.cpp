// Writes the given number of bytes of a counting pattern: records of the number in ten digits and ";"
// (0000000000;0000000001;...), the last one cut short to make up the count.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const unsigned long long ile = std::strtoull(argv[1], nullptr, 10);
    std::string porcja;
    unsigned long long numer = 0;
    unsigned long long zapisano = 0;
    char rekord[16];
    while (zapisano < ile) {
        porcja.clear();
        while (porcja.size() < 64 * 1024 && zapisano + porcja.size() < ile) {
            std::snprintf(rekord, sizeof rekord, "%010llu;", numer++);
            porcja += rekord;
        }
        if (porcja.size() > ile - zapisano)
            porcja.resize(std::size_t(ile - zapisano));
        if (std::fwrite(porcja.data(), 1, porcja.size(), stdout) != porcja.size())
            return 3;
        zapisano += porcja.size();
    }
    return std::fflush(stdout) == 0 ? 0 : 3;
}

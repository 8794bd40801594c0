// Appends lines to a file through DopiszWiersz, as one of several writers at once: arguments are the
// file, the writer's name and the number of lines. Exits 0 when every line was appended.
#include "platform/TrwalyZapis.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string plik = argv[1];
    const std::string piszacy = argv[2];
    const int ile = std::atoi(argv[3]);
    for (int i = 0; i < ile; ++i) {
        // Long enough that two writers cut into each other's lines if they can.
        const std::string wiersz = piszacy + ";" + std::to_string(i) + ";" + std::string(200, 'x') + "\r\n";
        if (zapasnik::platforma::DopiszWiersz(plik, wiersz, "naglowek\r\n", "\r\n") !=
            zapasnik::platforma::WynikDopisania::Dopisano)
            return 1;
    }
    return 0;
}

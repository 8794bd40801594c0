// Windows has no POSIX modes or users: its files take the access rights of their folder.
#include "support/PrawaPosix.h"

namespace zapasnik::testy {

unsigned PrawaPliku(const QString&)
{
    return 0;
}

bool UstawPrawa(const QString&, unsigned)
{
    return false;
}

bool JestRoot()
{
    return false;
}

void UruchamiajJakoNikt(QProcess&) {}

void UruchamiajZMaska(QProcess&, unsigned) {}

} // namespace zapasnik::testy

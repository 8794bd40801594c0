/*
 * Runs the given test at once and ignores the string argument.
 */
#include "support/ZwyklyUzytkownik.h"

namespace zapasnik::testy {

void JakoZwyklyUzytkownik(const QString&, const std::function<void()>& test)
{
    test();
}

} // namespace zapasnik::testy

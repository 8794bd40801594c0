/*
 * Always reports WynikPomocyChm::BrakPrzegladarki on Linux, ignoring both arguments.
 */
#include "platform/PomocChm.h"

namespace zapasnik::platforma {

WynikPomocyChm OtworzPomocChm(const std::string&, int)
{
    return WynikPomocyChm::BrakPrzegladarki;
}

} // namespace zapasnik::platforma

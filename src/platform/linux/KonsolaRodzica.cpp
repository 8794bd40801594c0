/*
 * Linux stubs: attaching does nothing, and starting from a console always returns -1.
 */
#include "platform/KonsolaRodzica.h"

namespace zapasnik::platforma {

void PodlaczKonsoleRodzica() {}

int UruchomZKonsoli(const std::string&)
{
    return -1;
}

} // namespace zapasnik::platforma

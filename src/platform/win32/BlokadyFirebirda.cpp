#include "platform/BlokadyFirebirda.h"

namespace zapasnik::platforma {

// The server's lock folder on Windows is open to every user: the default stays.
bool PrzygotujBlokadyFirebirda(const std::string&, std::string*)
{
    return true;
}

} // namespace zapasnik::platforma

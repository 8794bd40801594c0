#include "platform/WlascicielPliku.h"

namespace zapasnik::platforma {

// The Firebird server on Windows is a service with the system's rights: whatever this process can
// create, it can open.
DostepSerwera DostepSerweraDoKatalogu(const std::string&)
{
    return DostepSerwera::Systemowy;
}

bool PrzekazPlikSerwerowi(const std::string&)
{
    return true;
}

} // namespace zapasnik::platforma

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

// The service writes wherever this process can; the files it writes take their folder's access.
bool UdostepnijKatalogSerwerowi(const std::string&, bool, const std::string&, std::string*)
{
    return true;
}

bool CofnijUdostepnienieKatalogu(const std::string&, const std::string&, std::string*)
{
    return true;
}

std::vector<PozostaleUdostepnienie> PosprzatajUdostepnienia(const std::string&)
{
    return {};
}

bool PrzejmijPlik(const std::string&, std::string*)
{
    return true;
}

} // namespace zapasnik::platforma

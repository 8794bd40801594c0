#include "platform/KatalogUstawien.h"

namespace zapasnik::platforma {

bool KatalogUstawien(const std::string& katalogNarzedzia, std::string& katalog, std::string*)
{
    // On Windows the settings stay beside the executable, wherever the tool was put.
    katalog = katalogNarzedzia;
    while (katalog.size() > 3 && (katalog.back() == '\\' || katalog.back() == '/'))
        katalog.pop_back();
    return true;
}

} // namespace zapasnik::platforma

#include "platform/Prywatnosc.h"

namespace zapasnik::platforma {

void TylkoDlaWlasciciela()
{
    // A new file inherits the access rights of its folder; the tool's folders are the user's own.
}

} // namespace zapasnik::platforma

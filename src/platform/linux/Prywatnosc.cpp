/*
 * Sets the process umask so later-created files deny group and others.
 */
#include "platform/Prywatnosc.h"

#include <sys/stat.h>

namespace zapasnik::platforma {

void TylkoDlaWlasciciela()
{
    ::umask(077);
}

} // namespace zapasnik::platforma

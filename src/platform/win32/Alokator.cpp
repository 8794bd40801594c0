#include "platform/Alokator.h"

namespace zapasnik::platforma {

void OddawajDuzeBloki()
{
    // The heap takes blocks of more than about 512 KiB from the system itself and gives them back when
    // they are freed.
}

} // namespace zapasnik::platforma

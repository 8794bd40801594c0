#include "platform/Alokator.h"

#include <malloc.h>
#include <mutex>

namespace zapasnik::platforma {

void OddawajDuzeBloki()
{
    static std::once_flag raz;
    // A fixed bound also ends the raising of the bound for trimming the heap.
    std::call_once(raz, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
}

} // namespace zapasnik::platforma

/*
 * Lowers the calling thread to below-normal priority, or reads its current priority back.
 */
#include "platform/PriorytetWatku.h"

#include "platform/win32/OpisBledu.h"

#include <windows.h>

namespace zapasnik::platforma {

bool ObnizPriorytetWatku(std::string* opis)
{
    if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL))
        return true;
    // A null opis still gets false, just without the system's error text.
    if (opis)
        *opis = OpisBleduSystemu(GetLastError());
    return false;
}

int PriorytetWatku()
{
    return GetThreadPriority(GetCurrentThread());
}

} // namespace zapasnik::platforma

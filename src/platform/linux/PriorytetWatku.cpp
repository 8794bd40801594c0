#include "platform/PriorytetWatku.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

// The nice value is a property of each thread on Linux: PRIO_PROCESS with a thread's id sets that
// thread's alone.
id_t IdWatku()
{
    return id_t(syscall(SYS_gettid));
}

constexpr int OBNIZENIE = 5;

} // namespace

bool ObnizPriorytetWatku(std::string* opis)
{
    errno = 0;
    const int teraz = getpriority(PRIO_PROCESS, IdWatku());
    if (teraz == -1 && errno != 0) {
        if (opis)
            *opis = std::strerror(errno);
        return false;
    }
    if (setpriority(PRIO_PROCESS, IdWatku(), teraz + OBNIZENIE) != 0) {
        if (opis)
            *opis = std::strerror(errno);
        return false;
    }
    return true;
}

int PriorytetWatku()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, IdWatku());
}

} // namespace zapasnik::platforma

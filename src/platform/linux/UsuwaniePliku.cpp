#include "platform/UsuwaniePliku.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zapasnik::platforma {

bool UsunPlik(const std::string& sciezka)
{
    // Linux would unlink a file that is in use, and a server holding it would go on writing into a
    // file nobody can reach any more. Windows refuses; so do we, when another holder has it locked.
    const int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
        const bool wolny = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        ::close(fd);
        if (!wolny)
            return false;
    }
    return ::unlink(sciezka.c_str()) == 0;
}

} // namespace zapasnik::platforma

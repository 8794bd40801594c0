/*
 * Holds a file the way a database server does: an exclusive, non-blocking flock on a read-write,
 * close-on-exec descriptor. The descriptor is stored in the handle field only once locked, and the
 * destructor's close releases the lock.
 */
#include "support/TrzymaniePliku.h"

#include <QFile>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace zapasnik::testy {

TrzymaniePliku::TrzymaniePliku(const QString& sciezka)
{
    const int fd = ::open(QFile::encodeName(sciezka).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot hold " + sciezka.toStdString());
    }
    m_uchwyt = fd;
}

TrzymaniePliku::~TrzymaniePliku()
{
    ::close(int(m_uchwyt));
}

} // namespace zapasnik::testy

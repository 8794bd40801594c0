/*
 * Opens the file read-write and close-on-exec, then takes a non-blocking exclusive flock. If
 * either step fails, the descriptor is closed and the constructor throws. The destructor's close
 * releases the lock.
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
    m_fd = ::open(QFile::encodeName(sciezka).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw std::runtime_error("cannot hold " + sciezka.toStdString());
    }
}

TrzymaniePliku::~TrzymaniePliku()
{
    ::close(m_fd);
}

} // namespace zapasnik::testy

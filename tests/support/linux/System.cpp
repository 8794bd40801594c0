// The system-specific pieces of the test helpers, on Linux.
#include "support/Pliki.h"
#include "support/System.h"

#include <QFile>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace zapasnik::testy {

bool NaWindows()
{
    return false;
}

void UstawCzasModyfikacji(const QString& sciezka, const QDateTime& czas)
{
    const qint64 ms = czas.toMSecsSinceEpoch();
    timespec czasy[2];
    czasy[0].tv_sec = czasy[1].tv_sec = time_t(ms / 1000);
    // Both times get the same value: 1500 ms gives 1 s and 500000000 ns.
    czasy[0].tv_nsec = czasy[1].tv_nsec = long(ms % 1000) * 1000000L;
    // AT_SYMLINK_NOFOLLOW sets the time of a link itself, not of its target, matching the Windows
    // version.
    if (utimensat(AT_FDCWD, QFile::encodeName(sciezka).constData(), czasy, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the time of " + sciezka.toStdString());
}

} // namespace zapasnik::testy

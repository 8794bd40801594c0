/*
 * POSIX modes, a root check and child-process adjustments on Linux. Each QProcess modifier runs in
 * the child between fork and exec, so it changes only the started program.
 */
#include "support/PrawaPosix.h"

#include <QFile>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::testy {

unsigned PrawaPliku(const QString& sciezka)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(sciezka).constData(), &st) != 0)
        return 0;
    // 07777 keeps the setuid, setgid and sticky bits beside the permission bits. lstat reads a
    // link's own mode, and a failed lstat gives 0.
    return st.st_mode & 07777;
}

bool UstawPrawa(const QString& sciezka, unsigned tryb)
{
    return ::chmod(QFile::encodeName(sciezka).constData(), mode_t(tryb)) == 0;
}

bool JestRoot()
{
    return ::geteuid() == 0;
}

void UruchamiajJakoNikt(QProcess& p)
{
    p.setChildProcessModifier([] {
        const uid_t nikt = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nikt) != 0 || ::setuid(nikt) != 0)
            ::_exit(120);
    });
}

void UruchamiajZMaska(QProcess& p, unsigned maska)
{
    p.setChildProcessModifier([maska] { ::umask(mode_t(maska)); });
}

} // namespace zapasnik::testy

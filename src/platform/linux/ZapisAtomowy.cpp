/*
 * Reads a whole file, and replaces a file so that a failure or power cut leaves either the old
 * content or the whole new one. To replace a file, a link is first resolved to its target. The
 * content then goes into a hidden temporary file beside the target, which takes the old file's
 * owner and mode (or the umask-reduced new mode), is flushed, is renamed over the target, and
 * finally the folder is flushed.
 */
#include "platform/linux/ZapisAtomowy.h"

#include "platform/TrwalyZapis.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

// The umask, read without changing it (umask() itself would change it for every thread a while).
mode_t BiezacaMaska()
{
    // The line reads like "Umask:\t0022"; strtoul skips the tab after the six-character prefix and
    // parses the value as octal.
    std::ifstream status("/proc/self/status");
    std::string wiersz;
    while (std::getline(status, wiersz))
        if (wiersz.rfind("Umask:", 0) == 0)
            return mode_t(std::strtoul(wiersz.c_str() + 6, nullptr, 8));
    // When the line cannot be found, 022 is used.
    return 022;
}

bool ZapiszWszystko(int fd, const std::string& tresc)
{
    std::size_t zapisano = 0;
    while (zapisano < tresc.size()) {
        // A short write is resumed from the offset reached: for 10 bytes, a write of 4 is followed
        // by one of the remaining 6.
        const ssize_t n = ::write(fd, tresc.data() + zapisano, tresc.size() - zapisano);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        zapisano += std::size_t(n);
    }
    return true;
}

} // namespace

StanOdczytu CzytajCalyPlik(const std::string& sciezka, std::string& tresc)
{
    tresc.clear();
    const int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOENT is told apart from other errors, so a missing file need not count as a failure.
    if (fd < 0)
        return errno == ENOENT ? StanOdczytu::BrakPliku : StanOdczytu::Blad;
    char bufor[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, bufor, sizeof bufor);
        if (n > 0) {
            tresc.append(bufor, std::size_t(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            // After a read error nothing partial is left in `tresc`.
            tresc.clear();
            return StanOdczytu::Blad;
        }
    }
    ::close(fd);
    return StanOdczytu::Przeczytany;
}

bool ZapiszPlikAtomowo(const std::string& sciezka, const std::string& tresc, mode_t trybNowego)
{
    std::string cel = sciezka;
    struct stat st
    {
    };
    // lstat, not stat, so a link is seen as a link rather than as its target.
    bool istnieje = ::lstat(sciezka.c_str(), &st) == 0;
    if (istnieje && S_ISLNK(st.st_mode)) {
        char rzeczywista[PATH_MAX];
        if (::realpath(sciezka.c_str(), rzeczywista) != nullptr) {
            cel = rzeczywista;
            istnieje = ::stat(cel.c_str(), &st) == 0;
        } else {
            istnieje = false; // a dangling link is replaced by the file
        }
    }
    // Directories, devices and other non-regular entries are refused.
    if (istnieje && !S_ISREG(st.st_mode))
        return false;

    const std::size_t ukosnik = cel.rfind('/');
    const std::string katalog = ukosnik == std::string::npos ? std::string() : cel.substr(0, ukosnik + 1);
    const std::string nazwa = ukosnik == std::string::npos ? cel : cel.substr(ukosnik + 1);
    // For "/a/b.txt" this is "/a/.b.txt.XXXXXX". Because it is in the same folder, the rename
    // stays on one file system.
    std::string tymczasowy = katalog + "." + nazwa + ".XXXXXX";
    const int fd = ::mkostemp(tymczasowy.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool udane = ZapiszWszystko(fd, tresc);
    if (udane) {
        if (istnieje) {
            if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Only a privileged process can give the file to another owner; the content matters more.
            }
            udane = ::fchmod(fd, st.st_mode & 07777) == 0;
        } else {
            udane = ::fchmod(fd, trybNowego & ~BiezacaMaska()) == 0;
        }
    }
    udane = udane && ::fsync(fd) == 0;
    // The file is closed even after an earlier failure, and a failing close also counts as a
    // failure.
    udane = (::close(fd) == 0) && udane;
    udane = udane && ::rename(tymczasowy.c_str(), cel.c_str()) == 0;
    if (!udane) {
        ::unlink(tymczasowy.c_str());
        return false;
    }
    // The new name, too, must be on the disk before the file counts as written.
    return ZapiszKatalogNaDysk(katalog.empty() ? std::string(".") : katalog);
}

} // namespace zapasnik::platforma

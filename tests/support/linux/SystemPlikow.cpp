/*
 * File-system helpers for tests on Linux: modes, umask, owners, ACL presence, links, mounts and
 * two guard objects. UkrytyPlik hides a file by binding /dev/null over it inside a mount namespace
 * of its own, keeping strerror as the reason when it cannot. LimitRozmiaruPliku lowers the soft
 * RLIMIT_FSIZE with SIGXFSZ ignored, and its destructor restores both. GlebokiKatalog and the
 * byte-name helpers make paths of a chosen length and names of raw bytes.
 */
#include "support/SystemPlikow.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zapasnik::testy {

namespace {

QByteArray Nazwa(const QString& sciezka)
{
    return QFile::encodeName(sciezka);
}

// Reads errno right after the mount call. powod may be null.
bool Zamontowano(int wynik, QString* powod)
{
    if (wynik == 0)
        return true;
    if (powod)
        *powod = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

bool UstawPrawa(const QString& sciezka, int prawa)
{
    return ::chmod(Nazwa(sciezka).constData(), mode_t(prawa)) == 0;
}

int UstawMaske(int maska)
{
    return int(::umask(mode_t(maska)));
}

int PrawaPliku(const QString& sciezka)
{
    struct stat st
    {
    };
    if (::stat(Nazwa(sciezka).constData(), &st) != 0)
        return -1;
    // stat follows links. Only the 0777 bits are kept, so setuid, setgid and sticky drop out. A
    // failed stat gives -1.
    return int(st.st_mode & 0777);
}

bool PrawaRoota()
{
    return ::geteuid() == 0;
}

long long WlascicielPliku(const QString& sciezka)
{
    struct stat st
    {
    };
    if (::stat(Nazwa(sciezka).constData(), &st) != 0)
        return -1;
    return st.st_uid;
}

long long BiezacyUzytkownik()
{
    return ::geteuid();
}

bool MaWpisyAcl(const QString& katalog)
{
    // With a null buffer, getxattr only asks for the size. A result of 0 or more means an access
    // ACL is stored; any error, a missing attribute included, gives false.
    return ::getxattr(Nazwa(katalog).constData(), "system.posix_acl_access", nullptr, 0) >= 0;
}

bool UtworzDowiazanie(const QString& cel, const QString& sciezka)
{
    return ::symlink(Nazwa(cel).constData(), Nazwa(sciezka).constData()) == 0;
}

bool UtworzDowiazanieTwarde(const QString& cel, const QString& sciezka)
{
    return ::link(Nazwa(cel).constData(), Nazwa(sciezka).constData()) == 0;
}

bool ZamontujTmpfs(const QString& folder, const char* rozmiar, QString* powod)
{
    const QByteArray opcje = QByteArray("size=") + rozmiar;
    return Zamontowano(::mount("tmpfs", Nazwa(folder).constData(), "tmpfs", 0, opcje.constData()), powod);
}

bool ZamontujFolder(const QString& zrodlo, const QString& cel, QString* powod)
{
    return Zamontowano(::mount(Nazwa(zrodlo).constData(), Nazwa(cel).constData(), nullptr, MS_BIND, nullptr),
                       powod);
}

void Odmontuj(const QString& folder)
{
    ::umount2(Nazwa(folder).constData(), MNT_DETACH);
}

UkrytyPlik::UkrytyPlik(const QString& sciezka) : m_sciezka(sciezka)
{
    // A mount namespace of this thread's own (the processes it starts inherit it), in which nothing
    // mounted here reaches the rest of the system.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("/dev/null", Nazwa(sciezka).constData(), nullptr, MS_BIND, nullptr) != 0) {
        // errno comes from whichever of the three calls failed. m_dziala stays false, so the
        // destructor unmounts nothing.
        m_powod = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_dziala = true;
}

UkrytyPlik::~UkrytyPlik()
{
    // Only the bind is undone; the thread stays in its own namespace.
    if (m_dziala)
        ::umount2(Nazwa(m_sciezka).constData(), MNT_DETACH);
}

LimitRozmiaruPliku::LimitRozmiaruPliku(long long bajty)
{
    rlimit stary{};
    if (::getrlimit(RLIMIT_FSIZE, &stary) != 0)
        return;
    rlimit ciasny = stary;
    ciasny.rlim_cur = rlim_t(bajty);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    // The old handler is kept so it can be restored.
    m_staraObsluga = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &ciasny) != 0) {
        // The handler is put back and m_dziala stays false, so the destructor leaves everything
        // alone.
        std::signal(SIGXFSZ, m_staraObsluga);
        return;
    }
    m_staryLimit = (long long)stary.rlim_cur;
    m_dziala = true;
}

LimitRozmiaruPliku::~LimitRozmiaruPliku()
{
    if (!m_dziala)
        return;
    rlimit stary{};
    ::getrlimit(RLIMIT_FSIZE, &stary);
    // Only the soft limit is put back. The hard limit is re-read, not remembered.
    stary.rlim_cur = rlim_t(m_staryLimit);
    ::setrlimit(RLIMIT_FSIZE, &stary);
    std::signal(SIGXFSZ, m_staraObsluga);
}

long long NajdluzszaSciezka()
{
    return PATH_MAX;
}

QString GlebokiKatalog(const QString& od, long long dlugosc)
{
    QByteArray sciezka = QFile::encodeName(od);
    int fd = ::open(sciezka.constData(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0 && sciezka.size() < dlugosc) {
        // Names of 100 characters, the last one shorter to end at the length (and none empty).
        const qsizetype reszta = dlugosc - sciezka.size();
        // Each step adds '/' plus a name. With 250 bytes to go, the names are 100, 100, then 47,
        // ending exactly at 250. With 102 to go, a 100 would leave 1 byte, room for the '/' alone,
        // so 50 and 50 are used instead.
        const QByteArray nazwa(reszta <= 101 ? reszta - 1 : (reszta - 101 >= 2 ? 100 : 50), 'k');
        sciezka += '/' + nazwa;
        // Each level is made and opened relative to the previous descriptor, so the full path,
        // longer than PATH_MAX, is never handed to the kernel. The parent's descriptor is closed
        // after each step.
        const int nastepny = ::mkdirat(fd, nazwa.constData(), 0777) == 0
                                 ? ::openat(fd, nazwa.constData(), O_RDONLY | O_DIRECTORY)
                                 : -1;
        ::close(fd);
        fd = nastepny;
    }
    if (fd >= 0) {
        // A file at the deepest level; failing to create it does not change the result.
        const int plik = ::openat(fd, "raport.txt", O_WRONLY | O_CREAT, 0644);
        if (plik >= 0)
            ::close(plik);
        ::close(fd);
    }
    // The result is empty when any level, the start folder included, could not be made or opened.
    return fd >= 0 ? QFile::decodeName(sciezka) : QString();
}

bool PlikOBajtach(const QByteArray& sciezka)
{
    // O_EXCL makes an existing name fail instead of being overwritten. The bytes reach the kernel
    // unconverted, so names that are invalid in the local encoding can be made.
    const int fd = ::open(sciezka.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool zapisano = ::write(fd, "dane", 4) == 4;
    ::close(fd);
    return zapisano;
}

bool KatalogOBajtach(const QByteArray& sciezka)
{
    return ::mkdir(sciezka.constData(), 0755) == 0;
}

WynikMontowania ZamontujTylkoDoOdczytu(const QString& folder, QString* powod)
{
    const QByteArray sciezka = Nazwa(folder);
    if (::mount(sciezka.constData(), sciezka.constData(), nullptr, MS_BIND, nullptr) != 0) {
        if (powod)
            *powod = QString::fromLocal8Bit(std::strerror(errno));
        return WynikMontowania::Odmowa;
    }
    // The second call makes the bind read-only. If it fails, the bind is undone so the folder is
    // not left mounted.
    if (::mount(nullptr, sciezka.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount2(sciezka.constData(), MNT_DETACH);
        return WynikMontowania::NieTylkoDoOdczytu;
    }
    return WynikMontowania::Zamontowany;
}

void UruchamiajJakoNikt(QProcess& p)
{
    p.setChildProcessModifier([] {
        const uid_t nikt = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nikt) != 0 || ::setuid(nikt) != 0)
            ::_exit(120);
    });
}

void UruchamiajZMaska(QProcess& p, int maska)
{
    // The mask is set in the child only; the test process keeps its own.
    p.setChildProcessModifier([maska] { ::umask(mode_t(maska)); });
}

} // namespace zapasnik::testy

/*
 * Test mounts on Linux through mount(2): a size-limited tmpfs, a read-only bind of a folder onto
 * itself, and a lazy unmount. A refusal can report strerror(errno) through the optional reason.
 */
#include "support/Montowanie.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace zapasnik::testy {

namespace {

// Must run right after the failed call, before anything else can change errno. powod may be null.
WynikMontowania Odmowa(QString* powod)
{
    if (powod)
        *powod = QString::fromLocal8Bit(std::strerror(errno));
    return WynikMontowania::Odmowa;
}

} // namespace

WynikMontowania ZamontujMalyDysk(const QString& folder, const char* rozmiar, QString* powod)
{
    const QByteArray opcje = QByteArray("size=") + rozmiar + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, opcje.constData()) != 0)
        return Odmowa(powod);
    return WynikMontowania::Zamontowany;
}

WynikMontowania ZamontujTylkoDoOdczytu(const QString& folder, QString* powod)
{
    const QByteArray sciezka = QFile::encodeName(folder);
    if (::mount(sciezka.constData(), sciezka.constData(), nullptr, MS_BIND, nullptr) != 0)
        return Odmowa(powod);
    // A bind mount does not become read-only on its first call, so a second remount is needed. If
    // that remount fails, the bind is undone and the folder stays writable.
    if (::mount(nullptr, sciezka.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount2(sciezka.constData(), MNT_DETACH);
        return WynikMontowania::NieTylkoDoOdczytu;
    }
    return WynikMontowania::Zamontowany;
}

void Odmontuj(const QString& folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

} // namespace zapasnik::testy

// What a test sets up in the file system that only some systems can do: POSIX modes and owners, ACLs,
// symbolic links, mounted file systems, a file size limit, names and paths past the system's limits.
// Each system's part is in support/linux and support/win32; in the Windows build what has no Windows
// counterpart says so (false, -1 or an empty result), and the test that needs it skips saying why.
#pragma once

#include "support/System.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace zapasnik::testy {

// Sets the POSIX mode of a file or folder. In the Windows build only the owner's write bit has a
// counterpart: without it the entry gets the read-only attribute, with it the attribute goes. False when
// it cannot be done.
bool UstawPrawa(const QString& sciezka, int prawa);

// Sets the process's umask and returns the one before (Linux); nothing in the Windows build.
int UstawMaske(int maska);

// The mode bits (& 0777) of a file or folder; -1 in the Windows build.
int PrawaPliku(const QString& sciezka);

// True when the tests run with root's rights (never in the Windows build).
bool PrawaRoota();

// The owner's id of a file and the id of the user the tests run as; -1 in the Windows build.
long long WlascicielPliku(const QString& sciezka);
long long BiezacyUzytkownik();

// True when the folder carries POSIX ACL entries beyond its mode bits (never in the Windows build).
bool MaWpisyAcl(const QString& katalog);

// Makes `sciezka` a symbolic link to `cel`. False when links cannot be made here.
bool UtworzDowiazanie(const QString& cel, const QString& sciezka);

// In a test: makes `sciezka` a symbolic link to `cel`, or fails; in the Windows build the test skips
// instead when links cannot be made (Wine's CreateSymbolicLinkW is a stub that makes none).
#define ZAPASNIK_UTWORZ_DOWIAZANIE(cel, sciezka)                                                                      \
    do {                                                                                                     \
        if (!::zapasnik::testy::UtworzDowiazanie((cel), (sciezka))) {                                        \
            if (::zapasnik::testy::NaWindows())                                                              \
                GTEST_SKIP()                                                                                 \
                    << "symbolic links cannot be made here (Wine's CreateSymbolicLinkW makes none)";         \
            FAIL() << "cannot make the link " << QString(sciezka).toStdString();                             \
        }                                                                                                    \
    } while (0)

// Makes `sciezka` a second name (a hard link) of the file `cel`. False when it cannot be made.
bool UtworzDowiazanieTwarde(const QString& cel, const QString& sciezka);

// Mounts a tmpfs of `rozmiar` (mount's size option, "1m") over `folder`, or `zrodlo` over `cel` (a
// bind mount). False, with the system's reason in `powod`, when mounting is refused (not root, or no
// mount at all in the Windows build).
bool ZamontujTmpfs(const QString& folder, const char* rozmiar, QString* powod);
bool ZamontujFolder(const QString& zrodlo, const QString& cel, QString* powod);
// Unmounts what is mounted over `folder` (lazily: files still open do not hold it).
void Odmontuj(const QString& folder);

// Mounts `folder` over itself, read-only.
enum class WynikMontowania
{
    Zamontowany,
    Odmowa,           // the system refused to mount (not root, or no mount at all): `powod` says why
    NieTylkoDoOdczytu // mounted, but it could not be made read-only (and is unmounted again)
};
WynikMontowania ZamontujTylkoDoOdczytu(const QString& folder, QString* powod = nullptr);

// The process `p` starts as the user "nobody" (ending with 120 when it cannot become that user); with
// the file creation mask `maska`. Nothing in the Windows build.
void UruchamiajJakoNikt(QProcess& p);
void UruchamiajZMaska(QProcess& p, int maska);

// While it lives, files this process writes cannot grow past `bajty` (a full disk that root is bound by
// too); writes past it fail instead of raising a signal. dziala() is false in the Windows build.
class LimitRozmiaruPliku
{
public:
    explicit LimitRozmiaruPliku(long long bajty);
    ~LimitRozmiaruPliku();
    LimitRozmiaruPliku(const LimitRozmiaruPliku&) = delete;
    LimitRozmiaruPliku& operator=(const LimitRozmiaruPliku&) = delete;
    bool dziala() const { return m_dziala; }

private:
    bool m_dziala = false;
    long long m_staryLimit = 0;
    void (*m_staraObsluga)(int) = nullptr;
};

// While it lives, this thread and every process it starts see no file at `sciezka` (a program of the
// system, say): they get a view of the mounts of their own, in which an empty device stands over it.
// dziala() is false, with the reason in powod(), when that is refused (not root; the Windows build).
class UkrytyPlik
{
public:
    explicit UkrytyPlik(const QString& sciezka);
    ~UkrytyPlik();
    UkrytyPlik(const UkrytyPlik&) = delete;
    UkrytyPlik& operator=(const UkrytyPlik&) = delete;
    bool dziala() const { return m_dziala; }
    QString powod() const { return m_powod; }

private:
    QString m_sciezka;
    QString m_powod;
    bool m_dziala = false;
};

// The longest path the system opens, in bytes (PATH_MAX on Linux).
long long NajdluzszaSciezka();

// A chain of folders below `od` whose deepest one has a path of exactly `dlugosc` bytes, with an empty
// "raport.txt" in it; made a level at a time, since a path past the system's limit cannot be opened
// whole. Empty when it cannot be made.
QString GlebokiKatalog(const QString& od, long long dlugosc);

// A file with the raw bytes `sciezka` as its name (which need not be valid UTF-8), holding "dane"; and a
// folder so named. False when it cannot be made (always in the Windows build, whose names are UTF-16).
bool PlikOBajtach(const QByteArray& sciezka);
bool KatalogOBajtach(const QByteArray& sciezka);

} // namespace zapasnik::testy

/*
 * Windows versions of the file-system test helpers. Only the read-only attribute and symbolic and
 * hard links do real work. Mounts, masks, owners, ACL checks, namespaces, size limits, deep
 * folders and byte names report failure or have no effect, so tests can skip on them.
 */
#include "support/SystemPlikow.h"

#include <QDir>
#include <QFileInfo>
#include <windows.h>

namespace zapasnik::testy {

namespace {

std::wstring Nazwa(const QString& sciezka)
{
    return QDir::toNativeSeparators(sciezka).toStdWString();
}

bool Odmowa(QString* powod)
{
    if (powod)
        *powod = QStringLiteral("Windows has no mount(2)");
    return false;
}

} // namespace

bool UstawPrawa(const QString& sciezka, int prawa)
{
    const std::wstring nazwa = Nazwa(sciezka);
    const DWORD atrybuty = GetFileAttributesW(nazwa.c_str());
    if (atrybuty == INVALID_FILE_ATTRIBUTES)
        return false;
    // Only the owner's write bit counts: 0644 clears the read-only attribute and 0444 sets it.
    // Other attribute bits are kept.
    return SetFileAttributesW(nazwa.c_str(), (prawa & 0200) ? (atrybuty & ~DWORD(FILE_ATTRIBUTE_READONLY))
                                                            : (atrybuty | FILE_ATTRIBUTE_READONLY));
}

int UstawMaske(int)
{
    return 0;
}

int PrawaPliku(const QString&)
{
    return -1;
}

bool PrawaRoota()
{
    return false;
}

long long WlascicielPliku(const QString&)
{
    return -1;
}

long long BiezacyUzytkownik()
{
    return -1;
}

bool MaWpisyAcl(const QString&)
{
    return false;
}

bool UtworzDowiazanie(const QString& cel, const QString& sciezka)
{
    // A folder target needs the directory flag, chosen from the target as it exists at this
    // moment.
    const DWORD rodzaj = QFileInfo(cel).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    const std::wstring nazwa = Nazwa(sciezka);
    if (!CreateSymbolicLinkW(nazwa.c_str(), Nazwa(cel).c_str(),
                             rodzaj | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    // Wine's CreateSymbolicLinkW says it made the link and makes nothing.
    const DWORD atrybuty = GetFileAttributesW(nazwa.c_str());
    // The reparse-point attribute confirms that a link now stands at the path.
    return atrybuty != INVALID_FILE_ATTRIBUTES && (atrybuty & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool UtworzDowiazanieTwarde(const QString& cel, const QString& sciezka)
{
    // CreateHardLinkW takes the new link first and the target second, the reverse of this helper's
    // order.
    return CreateHardLinkW(Nazwa(sciezka).c_str(), Nazwa(cel).c_str(), nullptr);
}

bool ZamontujTmpfs(const QString&, const char*, QString* powod)
{
    return Odmowa(powod);
}

bool ZamontujFolder(const QString&, const QString&, QString* powod)
{
    return Odmowa(powod);
}

void Odmontuj(const QString&) {}

UkrytyPlik::UkrytyPlik(const QString& sciezka) : m_sciezka(sciezka)
{
    // No namespace is made; only the reason is set.
    m_powod = QStringLiteral("no mount namespaces on Windows");
}

UkrytyPlik::~UkrytyPlik() = default;

LimitRozmiaruPliku::LimitRozmiaruPliku(long long) {}

LimitRozmiaruPliku::~LimitRozmiaruPliku() = default;

long long NajdluzszaSciezka()
{
    // GlebokiKatalog gives an empty result here, so no folder of this length is built.
    return MAX_PATH;
}

QString GlebokiKatalog(const QString&, long long)
{
    return QString();
}

bool PlikOBajtach(const QByteArray&)
{
    return false;
}

bool KatalogOBajtach(const QByteArray&)
{
    return false;
}

WynikMontowania ZamontujTylkoDoOdczytu(const QString&, QString* powod)
{
    if (powod)
        *powod = QStringLiteral("Windows has no mount(2)");
    return WynikMontowania::Odmowa;
}

// Windows has no POSIX users or file creation mask.
void UruchamiajJakoNikt(QProcess&) {}

void UruchamiajZMaska(QProcess&, int) {}

} // namespace zapasnik::testy

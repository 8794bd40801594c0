// Under Wine: Linux programs copied under names Wine starts, and Unix paths from Wine's own mapping.
#include "support/ProgramyLinuksa.h"

#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <windows.h>

namespace zapasnik::testy {

namespace {

// Wine's own export: the Unix name of a Windows path, on the process heap; absent on a real Windows.
using FunkcjaNazwyUnix = char*(CDECL*)(LPCWSTR);

FunkcjaNazwyUnix NazwaUnix()
{
    static const auto funkcja = reinterpret_cast<FunkcjaNazwyUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return funkcja;
}

} // namespace

QString ProgramLinuksa(const QString& nazwa)
{
    // The bridge that runs a Linux program of its own name (cmake/wine/MostDoLinuksa.cpp), copied once
    // per name into a folder of this test process.
    static QMutex straz;
    static QTemporaryDir katalog;
    static QMap<QString, QString> kopie;
    const QMutexLocker blokada(&straz);
    if (const auto znaleziona = kopie.constFind(nazwa); znaleziona != kopie.constEnd())
        return *znaleziona;
    const QString kopia = katalog.filePath(nazwa + QStringLiteral(".exe"));
    if (!QFile::copy(QStringLiteral(ZAPASNIK_MOST_LINUKSA), kopia))
        return nazwa;
    kopie.insert(nazwa, kopia);
    return kopia;
}

QString SciezkaLinuksa(const QString& sciezka)
{
    const FunkcjaNazwyUnix nazwaUnix = NazwaUnix();
    if (!nazwaUnix || sciezka.isEmpty())
        return sciezka;
    const std::wstring nazwa =
        QDir::toNativeSeparators(QDir::cleanPath(QDir(sciezka).absolutePath())).toStdWString();
    char* unixowa = nazwaUnix(nazwa.c_str());
    if (!unixowa)
        return sciezka;
    QString wynik = QString::fromUtf8(unixowa);
    HeapFree(GetProcessHeap(), 0, unixowa);
    // Drive C: comes through the prefix's link dosdevices/c: (to drive_c); the Firebird server takes
    // what stands before a colon in a path for a host name, so the path goes through drive_c itself,
    // as the bridge gives it (cmake/wine/MostDoLinuksa.cpp).
    static const QRegularExpression LACZE_DYSKU(QStringLiteral("/dosdevices/c:(?=/|$)"));
    wynik.replace(LACZE_DYSKU, QStringLiteral("/drive_c"));
    return wynik;
}

bool UstawPrawaLinuksa(const QString& sciezka, int prawa)
{
    QProcess chmod;
    chmod.start(ProgramLinuksa(QStringLiteral("chmod")),
                {QString::number(prawa, 8), SciezkaLinuksa(sciezka)});
    chmod.closeWriteChannel(); // the bridge hands on the input up to its end
    return chmod.waitForFinished(60000) && chmod.exitStatus() == QProcess::NormalExit &&
           chmod.exitCode() == 0;
}

void OddajSerwerowi(const QString& plik)
{
    if (QFileInfo::exists(plik))
        UstawPrawaLinuksa(plik, 0666);
}

bool PolozGbak(const QString& katalogGbak)
{
    // The bridge to the host's gbak, as the Windows build's tool folder has it; a stand-in script
    // written as gbak beside it takes its place (see ZastepczyGbak.h).
    const QString gbak = katalogGbak + QStringLiteral("/gbak.exe");
    return QFileInfo::exists(gbak) || QFile::copy(QStringLiteral(ZAPASNIK_MOST_LINUKSA), gbak);
}

} // namespace zapasnik::testy

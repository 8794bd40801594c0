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
    const QString wynik = QString::fromUtf8(unixowa);
    HeapFree(GetProcessHeap(), 0, unixowa);
    // A drive other than the Unix root comes as the prefix's link for it (".../dosdevices/c:/..."); the
    // server takes a colon in a path for a server's name, so the link is followed (once per drive), as
    // the bridge does for the programs it runs.
    static const QRegularExpression linkDysku(QStringLiteral("^.*/dosdevices/[a-zA-Z]:(?=/|$)"));
    const QRegularExpressionMatch m = linkDysku.match(wynik);
    if (!m.hasMatch())
        return wynik;
    static QMutex straz;
    static QMap<QString, QString> dyski;
    const QMutexLocker blokada(&straz);
    auto dysk = dyski.constFind(m.captured());
    if (dysk == dyski.constEnd()) {
        QProcess realpath;
        realpath.start(ProgramLinuksa(QStringLiteral("realpath")), {m.captured()});
        realpath.closeWriteChannel(); // the bridge passes on its input up to its end
        realpath.waitForFinished(60000);
        const QString cel = QString::fromUtf8(realpath.readAllStandardOutput()).trimmed();
        if (realpath.exitStatus() != QProcess::NormalExit || realpath.exitCode() != 0 || cel.isEmpty())
            return wynik;
        dysk = dyski.insert(m.captured(), cel);
    }
    return *dysk + wynik.mid(m.capturedLength());
}

bool PolozGbak(const QString& katalogGbak)
{
    // The bridge to the host's gbak, as the Windows build's tool folder has it; a stand-in script
    // written as gbak beside it takes its place (see ZastepczyGbak.h).
    const QString gbak = katalogGbak + QStringLiteral("/gbak.exe");
    return QFileInfo::exists(gbak) || QFile::copy(QStringLiteral(ZAPASNIK_MOST_LINUKSA), gbak);
}

} // namespace zapasnik::testy

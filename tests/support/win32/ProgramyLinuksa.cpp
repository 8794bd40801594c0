// Under Wine: Linux programs copied under names Wine starts, and Unix paths from Wine's own mapping.
#include "support/ProgramyLinuksa.h"

#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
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
    static QMutex straz;
    static QTemporaryDir katalog;
    static QMap<QString, QString> kopie;
    const QMutexLocker blokada(&straz);
    if (const auto znaleziona = kopie.constFind(nazwa); znaleziona != kopie.constEnd())
        return *znaleziona;
    const QString kopia = katalog.filePath(nazwa + QStringLiteral(".exe"));
    if (!QFile::copy(QStringLiteral("Z:/usr/bin/") + nazwa, kopia))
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
    return wynik;
}

bool PolozGbak(const QString& katalogGbak)
{
    const QString gbak = katalogGbak + QStringLiteral("/gbak.exe");
    try {
        ZapiszPlik(gbak, "#!/bin/sh\n"
                         "# gbak for Windows under Wine: the Linux gbak, given Unix paths.\n" +
                             PoczatekSkryptuGbak() + "exec /usr/bin/gbak \"$@\"\n");
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QByteArray PoczatekSkryptuGbak()
{
    // A Windows path ("C:\a\b", also after "server:") becomes the path through Wine's drive links.
    QByteArray dyski = QFile::encodeName(SciezkaLinuksa(QStringLiteral("C:/")));
    dyski = dyski.left(dyski.lastIndexOf("/c:"));
    return "sciezka_unix() {\n"
           "  p=$(printf '%s' \"$1\" | tr '\\\\' /)\n"
           "  case \"$p\" in\n"
           "    [Zz]:/*) printf '%s' \"${p#??}\" ;;\n"
           "    [A-Za-z]:/*) d=$(printf '%s' \"${p%%:*}\" | tr A-Z a-z); printf '%s' \"" +
           dyski +
           "/$d:${p#??}\" ;;\n"
           "    *) printf '%s' \"$p\" ;;\n"
           "  esac\n"
           "}\n"
           "n=$#\n"
           "for a; do\n"
           "  case \"$a\" in\n"
           "    [A-Za-z]:[\\\\/]*) a=$(sciezka_unix \"$a\") ;;\n"
           "    *:[A-Za-z]:[\\\\/]*) a=\"${a%%:*}:$(sciezka_unix \"${a#*:}\")\" ;;\n"
           "  esac\n"
           "  set -- \"$@\" \"$a\"\n"
           "done\n"
           "shift $n\n";
}

} // namespace zapasnik::testy

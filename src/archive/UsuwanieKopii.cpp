#include "archive/UsuwanieKopii.h"

#include "core/Sciezki.h"

#include <QFile>

#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace zapasnik {

namespace {

fs::path SciezkaSystemowa(const QString& sciezka)
{
#ifdef _WIN32
    return fs::path(sciezka.toStdWString());
#else
    return fs::path(QFile::encodeName(sciezka).toStdString());
#endif
}

QString NazwaWpisu(const fs::path& sciezka)
{
#ifdef _WIN32
    return QString::fromStdWString(sciezka.filename().wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(sciezka.filename().native()));
#endif
}

// The last-modification time of the entry itself, as the folder listing reports it: a symbolic link
// gives its own time, not that of what it points to. Invalid when the entry cannot be read.
QDateTime CzasModyfikacjiWpisu(const fs::path& sciezka)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA dane;
    if (!GetFileAttributesExW(sciezka.c_str(), GetFileExInfoStandard, &dane))
        return {};
    ULARGE_INTEGER czas;
    czas.LowPart = dane.ftLastWriteTime.dwLowDateTime;
    czas.HighPart = dane.ftLastWriteTime.dwHighDateTime;
    // FILETIME counts 100 ns from 1601-01-01 UTC.
    return QDateTime::fromMSecsSinceEpoch(qint64(czas.QuadPart / 10000) - Q_INT64_C(11644473600000));
#else
    struct stat st;
    if (::lstat(sciezka.c_str(), &st) != 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
#endif
}

// The entry date: local time to two seconds, as a FAT file system keeps it (odd seconds go down).
QDateTime DataWpisu(const QDateTime& czas)
{
    const QDateTime bezMilisekund = czas.addMSecs(-czas.time().msec());
    return bezMilisekund.addSecs(-(bezMilisekund.time().second() % 2));
}

std::vector<fs::path> Wpisy(const fs::path& katalog)
{
    std::vector<fs::path> wpisy;
    std::error_code blad;
    fs::directory_iterator it(katalog, blad);
    for (; !blad && it != fs::directory_iterator(); it.increment(blad))
        wpisy.push_back(it->path());
    return wpisy;
}

bool CzyDowiazanie(const fs::file_status& stan)
{
#if defined(_MSC_VER)
    if (stan.type() == fs::file_type::junction)
        return true;
#endif
    return fs::is_symlink(stan);
}

// A link is removed as a link: what it points to is not touched.
void UsunDowiazanie(const fs::path& sciezka)
{
    std::error_code blad;
    fs::remove(sciezka, blad);
}

// Clears the read-only state and deletes; failures are ignored.
void UsunPlik(const fs::path& sciezka)
{
    std::error_code blad;
    fs::permissions(sciezka, fs::perms::owner_write, fs::perm_options::add, blad);
    fs::remove(sciezka, blad);
}

void UsunDrzewo(const fs::path& katalog)
{
    std::error_code blad;
    // A read-only folder is made writable first, or nothing in it could be deleted here.
    fs::permissions(katalog, fs::perms::owner_all, fs::perm_options::add, blad);
    for (const fs::path& wpis : Wpisy(katalog)) {
        const fs::file_status stan = fs::symlink_status(wpis, blad);
        if (blad)
            continue;
        if (CzyDowiazanie(stan))
            UsunDowiazanie(wpis);
        else if (fs::is_directory(stan))
            UsunDrzewo(wpis);
        else
            UsunPlik(wpis);
    }
    // Fails, quietly, when something inside stayed.
    fs::remove(katalog, blad);
}

} // namespace

bool CzyNazwaStempla(const QString& nazwa)
{
    return nazwa.size() >= 17 && nazwa[4] == QLatin1Char('.') && nazwa[7] == QLatin1Char('.') &&
           nazwa[10] == QLatin1Char('_') && nazwa[13] == QLatin1Char('.') && nazwa[16] == QLatin1Char('.');
}

void UsunKatalog(const QString& katalog)
{
    const fs::path sciezka = SciezkaSystemowa(katalog);
    std::error_code blad;
    const fs::file_status stan = fs::symlink_status(sciezka, blad);
    if (blad)
        return;
    if (CzyDowiazanie(stan))
        UsunDowiazanie(sciezka);
    else if (fs::is_directory(stan))
        UsunDrzewo(sciezka);
}

void UsunStareKopie(const QString& archiwum, int ileDni, const Zegar& zegar, Dziennik& dziennik,
                    const Formaty& formaty)
{
    // An empty archive folder means the root, where the job then puts its copy folders too.
    const QString katalog = archiwum.isEmpty() ? SEP() : archiwum;
    const QDateTime granica = zegar.teraz().addDays(-ileDni);
    for (const fs::path& wpis : Wpisy(SciezkaSystemowa(katalog))) {
        const QDateTime czas = CzasModyfikacjiWpisu(wpis);
        if (!czas.isValid())
            continue;
        const QDateTime data = DataWpisu(czas);
        if (!(data < granica))
            continue;
        const QString nazwa = NazwaWpisu(wpis);
        if (!CzyNazwaStempla(nazwa))
            continue;
        std::error_code blad;
        const fs::file_status stan = fs::symlink_status(wpis, blad);
        if (blad)
            continue;
        if (CzyDowiazanie(stan)) {
            // A link named like a copy folder: the link goes, what it points to stays, and no line
            // claims that copies were deleted.
            UsunDowiazanie(wpis);
        } else if (fs::is_directory(stan)) {
            const QString sciezka = archiwum + SEP() + nazwa;
            UsunKatalog(sciezka);
            dziennik.dodaj(QStringLiteral("Usunięto wszystkie kopie z katalogu: ") + sciezka +
                           QStringLiteral(" z dnia ") + formaty.tekstDaty(data.date()));
        } else {
            UsunPlik(wpis);
        }
    }
}

} // namespace zapasnik

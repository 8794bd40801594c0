// Walking and deleting folder trees: links are seen as links and never followed by the deletion,
// read-only entries go too, and trees deeper than the system's path limit are deleted whole.
#include "platform/UsuwanieDrzewa.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zapasnik;
using platforma::RodzajWpisu;
using platforma::WpisKatalogu;

namespace {

// False when this system (or the test's rights) does not allow making the link.
bool Dowiazanie(const testy::fs::path& cel, const testy::fs::path& sciezka, bool doKatalogu)
{
    // The error_code overloads report a failed link (for example, missing rights) instead of
    // throwing.
    std::error_code blad;
    if (doKatalogu)
        testy::fs::create_directory_symlink(cel, sciezka, blad);
    else
        testy::fs::create_symlink(cel, sciezka, blad);
    return !blad;
}

// GTEST_SKIP returns from the test body, so the rest of the test is skipped when a link cannot be
// made.
#define ZAPASNIK_DOWIAZANIE_ALBO_POMIN(cel, sciezka, doKatalogu)                                                      \
    if (!Dowiazanie(cel, sciezka, doKatalogu))                                                               \
    GTEST_SKIP() << "symbolic links cannot be made here"

// On Windows the entry is also marked hidden. On POSIX a folder gets 0555, and entries of a folder
// without write permission cannot be removed until write permission is given back.
void TylkoDoOdczytu(const testy::fs::path& sciezka)
{
#ifdef _WIN32
    SetFileAttributesW(sciezka.wstring().c_str(), GetFileAttributesW(sciezka.wstring().c_str()) |
                                                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
#else
    ::chmod(sciezka.c_str(), testy::fs::is_directory(sciezka) ? 0555 : 0444);
#endif
}

// The pointer points into wpisy and stays valid only while the vector is unchanged. It is nullptr
// when no entry has that name.
const WpisKatalogu* Znajdz(const std::vector<WpisKatalogu>& wpisy, const std::string& nazwa)
{
    const auto it =
        std::find_if(wpisy.begin(), wpisy.end(), [&](const WpisKatalogu& w) { return w.nazwa == nazwa; });
    return it == wpisy.end() ? nullptr : &*it;
}

// A chain of folders, each name 100 characters long, whose full path is `dlugosc` characters or more;
// made one level at a time from the folder above, since the whole path is too long for the system.
// Its deepest folder holds a file. Gives the path of that file.
std::string GlebokieDrzewo(const testy::fs::path& katalog, std::size_t dlugosc)
{
    const std::string nazwa(100, 'k');
    std::string sciezka = testy::Utf8(katalog);
#ifdef _WIN32
    // The "\\?\" prefix lets the wide-character Windows calls take paths longer than MAX_PATH. It
    // needs an absolute path with backslashes, which is why the path is made preferred and
    // normalised.
    std::wstring dluga = L"\\\\?\\" + testy::fs::path(katalog).make_preferred().lexically_normal().wstring();
    // Widening byte by byte is enough because the name is plain ASCII 'k'.
    const std::wstring szeroka(nazwa.begin(), nazwa.end());
    // Each level adds 101 characters (a separator and the name). Example: a 60-character base and
    // dlugosc 600 need 6 levels, giving 666 characters.
    while (sciezka.size() < dlugosc) {
        dluga += L"\\" + szeroka;
        sciezka += "\\" + nazwa;
        if (!CreateDirectoryW(dluga.c_str(), nullptr))
            return {};
    }
    const HANDLE plik = CreateFileW((dluga + L"\\plik.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (plik == INVALID_HANDLE_VALUE)
        return {};
    CloseHandle(plik);
#else
    // On POSIX each level is created and opened relative to the descriptor of the folder above, so
    // no call ever gets the full path. Only one descriptor is open at a time.
    int fd = ::open(sciezka.c_str(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0 && sciezka.size() < dlugosc) {
        sciezka += "/" + nazwa;
        // If mkdirat fails, nastepny is -1. That ends the loop, and the function returns an empty
        // string.
        const int nastepny = ::mkdirat(fd, nazwa.c_str(), 0755) == 0
                                 ? ::openat(fd, nazwa.c_str(), O_RDONLY | O_DIRECTORY)
                                 : -1;
        ::close(fd);
        fd = nastepny;
    }
    if (fd < 0)
        return {};
    // O_EXCL makes the call fail if plik.txt already exists.
    const int plik = ::openat(fd, "plik.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ::close(fd);
    if (plik < 0)
        return {};
    ::close(plik);
#endif
    // The string has no "\\?\" prefix, so it is the plain long path given to CzySciezkaZaDluga.
    return sciezka + (testy::fs::path::preferred_separator == '/' ? "/" : "\\") + "plik.txt";
}

} // namespace

// Deletion must also remove a read-only file, a hidden dot-file and a read-only folder whose name
// has Polish letters.
TEST(UsuwanieDrzewa, UsuwaCaleDrzewoZWpisamiTylkoDoOdczytu)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path drzewo = katalog / "2024.01.01_07.00.00";
    testy::fs::create_directories(drzewo / "LI" / testy::Sciezka("głęboko/niżej"));
    testy::ZapiszBajty(drzewo / "LI" / "baza.GDK", "kopia");
    testy::ZapiszBajty(drzewo / "LI" / testy::Sciezka("głęboko/niżej") / "raporty.zip", "zip");
    testy::ZapiszBajty(drzewo / ".ukryty", "ukryty");
    TylkoDoOdczytu(drzewo / "LI" / "baza.GDK");
    TylkoDoOdczytu(drzewo / ".ukryty");
    TylkoDoOdczytu(drzewo / "LI" / testy::Sciezka("głęboko/niżej"));

    EXPECT_TRUE(platforma::UsunDrzewo(testy::Utf8(drzewo)));

    EXPECT_FALSE(testy::fs::exists(drzewo));
    // Deleting a path that does not exist counts as success.
    EXPECT_TRUE(platforma::UsunDrzewo(testy::Utf8(drzewo))) << "nothing left of a missing path";
}

TEST(UsuwanieDrzewa, DowiazaniaUsuwaJakoDowiazaniaIchCeleZostaja)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path poza = katalog / "poza";
    testy::fs::create_directories(poza / "katalog");
    testy::ZapiszBajty(poza / "katalog" / "wazne.txt", "ważne");
    testy::ZapiszBajty(poza / "plik.txt", "plik");
    TylkoDoOdczytu(poza / "plik.txt");
    const testy::fs::path drzewo = katalog / "drzewo";
    testy::fs::create_directories(drzewo / "LI");
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(poza / "katalog", drzewo / "LI" / "do katalogu", true);
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(poza / "plik.txt", drzewo / "do pliku", false);
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(katalog / "nie ma", drzewo / "zerwane", false);
    const testy::fs::path samoDowiazanie = katalog / "dowiazanie do drzewa";
    // A link to a folder, given as the root to delete: only the link may go, not poza.
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(poza, samoDowiazanie, true);

    EXPECT_TRUE(platforma::UsunDrzewo(testy::Utf8(drzewo)));
    EXPECT_TRUE(platforma::UsunDrzewo(testy::Utf8(samoDowiazanie)));

    // symlink_status does not follow links, so a link left behind counts as existing even when its
    // target is missing.
    EXPECT_FALSE(testy::fs::exists(testy::fs::symlink_status(drzewo)));
    EXPECT_FALSE(testy::fs::exists(testy::fs::symlink_status(samoDowiazanie)));
    EXPECT_EQ(testy::CzytajBajty(poza / "katalog" / "wazne.txt"), "ważne");
    EXPECT_EQ(testy::CzytajBajty(poza / "plik.txt"), "plik");
    // The target must still be read-only, so the deletion did not change rights through the link.
    const testy::fs::perms prawa = testy::fs::status(poza / "plik.txt").permissions();
    EXPECT_EQ(prawa & testy::fs::perms::owner_write, testy::fs::perms::none)
        << "the link's target was made writable";
    // Gives write permission back so the file is not left read-only when the temporary folder is
    // removed.
    testy::fs::permissions(poza / "plik.txt", testy::fs::perms::owner_write, testy::fs::perm_options::add);
}

TEST(UsuwanieDrzewa, DrzewoGlebszeNizGranicaSciezekUsuwaCale)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path drzewo = katalog / "drzewo";
    testy::fs::create_directories(drzewo);
    // Past MAX_PATH on Windows, past PATH_MAX here (Wine itself cannot go past the host's PATH_MAX).
#ifdef _WIN32
    const std::string plik = GlebokieDrzewo(drzewo, 600);
#else
    const std::string plik = GlebokieDrzewo(drzewo, 5000);
#endif
    ASSERT_FALSE(plik.empty()) << "the deep tree could not be made";
    // The deepest file's path is past the limit, while the tree's root is not.
    EXPECT_TRUE(platforma::CzySciezkaZaDluga(plik));
    EXPECT_FALSE(platforma::CzySciezkaZaDluga(testy::Utf8(drzewo)));

    EXPECT_TRUE(platforma::UsunDrzewo(testy::Utf8(drzewo)));

    EXPECT_FALSE(testy::fs::exists(drzewo));
}

struct Oczekiwany
{
    std::string nazwa;
    RodzajWpisu rodzaj;
    bool dowiazanie;
    bool ukryty;
};

// The sizes must match, and each expected entry is looked up by name. A failed ASSERT returns only
// from this helper, and the test goes on. Every entry found must have a valid name.
void SprawdzWpisy(const std::vector<WpisKatalogu>& wpisy, const std::vector<Oczekiwany>& oczekiwane)
{
    EXPECT_EQ(wpisy.size(), oczekiwane.size());
    for (const Oczekiwany& o : oczekiwane) {
        const WpisKatalogu* wpis = Znajdz(wpisy, o.nazwa);
        ASSERT_NE(wpis, nullptr) << o.nazwa;
        EXPECT_EQ(wpis->rodzaj, o.rodzaj) << o.nazwa;
        EXPECT_EQ(wpis->dowiazanie, o.dowiazanie) << o.nazwa;
        EXPECT_EQ(wpis->ukryty, o.ukryty) << o.nazwa;
        EXPECT_TRUE(wpis->poprawnaNazwa) << o.nazwa;
    }
}

TEST(UsuwanieDrzewa, CzytajKatalogPodajeRodzajeWpisow)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path k = katalog.sciezka();
    testy::fs::create_directories(k / "folder");
    testy::ZapiszBajty(k / testy::Sciezka("plik zażółć.txt"), "12345");
#ifdef _WIN32
    testy::ZapiszBajty(k / "ukryty.txt", "u");
    // On Windows a hidden file is marked by an attribute; on POSIX it is a name starting with a
    // dot.
    SetFileAttributesW((k / "ukryty.txt").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
    const std::string ukryty = "ukryty.txt";
#else
    testy::ZapiszBajty(k / ".ukryty", "u");
    const std::string ukryty = ".ukryty";
#endif

    std::vector<WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc;
    // Besides the entries, CzytajKatalog gives the identity of the folder it listed.
    ASSERT_TRUE(platforma::CzytajKatalog(testy::Utf8(k), wpisy, tozsamosc));

    SprawdzWpisy(wpisy, {{"folder", RodzajWpisu::Katalog, false, false},
                         {"plik zażółć.txt", RodzajWpisu::Plik, false, false},
                         {ukryty, RodzajWpisu::Plik, false, true}});
    ASSERT_NE(Znajdz(wpisy, "plik zażółć.txt"), nullptr);
    // "12345" is 5 bytes.
    EXPECT_EQ(Znajdz(wpisy, "plik zażółć.txt")->rozmiar, 5u);
    // The listed folder is itself, and not its subfolder.
    platforma::Tozsamosc sam, folder;
    ASSERT_TRUE(platforma::CzytajTozsamosc(testy::Utf8(k), sam));
    ASSERT_TRUE(platforma::CzytajTozsamosc(testy::Utf8(k / "folder"), folder));
    EXPECT_EQ(sam, tozsamosc);
    EXPECT_FALSE(folder == sam);
}

TEST(UsuwanieDrzewa, CzytajKatalogWidziDowiazaniaIDokadProwadza)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path k = katalog.sciezka();
    testy::fs::create_directories(k / "folder");
    testy::ZapiszBajty(k / "plik.txt", "p");
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(k / "folder", k / "do folderu", true);
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(k / "plik.txt", k / "do pliku", false);
    ZAPASNIK_DOWIAZANIE_ALBO_POMIN(k / "nie ma", k / "zerwane", false);

    std::vector<WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc;
    ASSERT_TRUE(platforma::CzytajKatalog(testy::Utf8(k), wpisy, tozsamosc));

    // A link reports the kind of its target and sets dowiazanie. A dangling link has kind Brak.
    SprawdzWpisy(wpisy, {{"folder", RodzajWpisu::Katalog, false, false},
                         {"plik.txt", RodzajWpisu::Plik, false, false},
                         {"do folderu", RodzajWpisu::Katalog, true, false},
                         {"do pliku", RodzajWpisu::Plik, true, false},
                         {"zerwane", RodzajWpisu::Brak, true, false}});
    // A folder and a link to it are one object.
    platforma::Tozsamosc folder, przezDowiazanie;
    ASSERT_TRUE(platforma::CzytajTozsamosc(testy::Utf8(k / "folder"), folder));
    ASSERT_TRUE(platforma::CzytajTozsamosc(testy::Utf8(k / "do folderu"), przezDowiazanie));
    EXPECT_EQ(folder, przezDowiazanie);
}

TEST(UsuwanieDrzewa, NazwaNiezgodnaZKodowaniemJestRozpoznana)
{
    testy::KatalogTymczasowy katalog;
#ifdef _WIN32
    // A lone UTF-16 surrogate.
    const std::wstring nazwa = (katalog.sciezka() / L"x").wstring() + L"\xD800.txt";
    const HANDLE plik =
        CreateFileW(nazwa.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (plik == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this file system does not take a name that is not valid UTF-16";
    CloseHandle(plik);
#else
    // Bytes that are not UTF-8.
    const std::string nazwa = testy::Utf8(katalog.sciezka()) + "/x\xff\xfe.txt";
    const int plik = ::open(nazwa.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(plik, 0);
    ::close(plik);
#endif
    testy::ZapiszBajty(katalog / "dobry.txt", "d");

    std::vector<WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc;
    ASSERT_TRUE(platforma::CzytajKatalog(testy::Utf8(katalog.sciezka()), wpisy, tozsamosc));

    ASSERT_EQ(wpisy.size(), 2u);
    // Sorting on poprawnaNazwa puts false before true, so the entry with the invalid name comes
    // first.
    std::sort(wpisy.begin(), wpisy.end(),
              [](const WpisKatalogu& a, const WpisKatalogu& b) { return a.poprawnaNazwa < b.poprawnaNazwa; });
    EXPECT_FALSE(wpisy[0].poprawnaNazwa);
    // The name cannot be read as text, but the kind of the entry is still known.
    EXPECT_EQ(wpisy[0].rodzaj, RodzajWpisu::Plik);
    EXPECT_TRUE(wpisy[1].poprawnaNazwa);
    EXPECT_EQ(wpisy[1].nazwa, "dobry.txt");
}

// A folder named with a separator at its end, as a served program's folder is kept ("C:\Dane\"), in the
// portable form and the system's own.
class FolderZSeparatoremNaKoncu : public ::testing::TestWithParam<const char*>
{
};

TEST_P(FolderZSeparatoremNaKoncu, JestTymSamymFolderem)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path k = katalog.sciezka() / "dane";
    testy::fs::create_directories(k / "folder");
    testy::ZapiszBajty(k / "plik.txt", "p");
    // The separator from the parameter is appended to the folder's path, for example ".../dane/".
    const std::string zSeparatorem = testy::Utf8(k) + GetParam();

    std::vector<WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc, sam;
    ASSERT_TRUE(platforma::CzytajKatalog(zSeparatorem, wpisy, tozsamosc));
    SprawdzWpisy(wpisy, {{"folder", RodzajWpisu::Katalog, false, false},
                         {"plik.txt", RodzajWpisu::Plik, false, false}});
    ASSERT_TRUE(platforma::CzytajTozsamosc(testy::Utf8(k), sam));
    EXPECT_EQ(tozsamosc, sam);
    // Reading the identity through the path with the separator overwrites tozsamosc, and it must
    // still equal sam.
    ASSERT_TRUE(platforma::CzytajTozsamosc(zSeparatorem, tozsamosc));
    EXPECT_EQ(tozsamosc, sam);

    // Deleting through the path with the separator removes the folder itself.
    EXPECT_TRUE(platforma::UsunDrzewo(zSeparatorem));
    EXPECT_FALSE(testy::fs::exists(k));
}

#ifdef _WIN32
// Windows takes both separators. On POSIX only "/" is tested, since a backslash is an ordinary
// character in a name there.
const char* const SEPARATORY_NA_KONCU[] = {"/", "\\"};
#else
const char* const SEPARATORY_NA_KONCU[] = {"/"};
#endif
INSTANTIATE_TEST_SUITE_P(UsuwanieDrzewa, FolderZSeparatoremNaKoncu, ::testing::ValuesIn(SEPARATORY_NA_KONCU));

// A missing path and a path naming a file both make the folder calls return false.
TEST(UsuwanieDrzewa, CzytajKatalogBrakujacegoZwracaFalsz)
{
    testy::KatalogTymczasowy katalog;
    testy::ZapiszBajty(katalog / "plik.txt", "p");
    std::vector<WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc;

    EXPECT_FALSE(platforma::CzytajKatalog(testy::Utf8(katalog / "nie ma"), wpisy, tozsamosc));
    EXPECT_FALSE(platforma::CzytajKatalog(testy::Utf8(katalog / "plik.txt"), wpisy, tozsamosc));
    EXPECT_FALSE(platforma::CzytajTozsamosc(testy::Utf8(katalog / "nie ma"), tozsamosc));
}

// Putting what was written on the disk: a finished file takes its name for good, a folder's entries are
// flushed, and lines that many writers append at once are all there, whole, each on a line of its own.
#include "platform/Polecenie.h"
#include "platform/TrwalyZapis.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace zapasnik;
using platforma::WynikDopisania;

namespace {

// The header dziecko_dopisz writes, too.
const std::string NAGLOWEK = "naglowek\r\n";

// Calls DopiszWiersz with the shared NAGLOWEK and "\r\n", so every test appends in the same format
// that dziecko_dopisz uses. The table below expects a last line that was cut off to be closed with
// "\r\n". When opis is given, it receives a description of the failure.
WynikDopisania Dopisz(const testy::fs::path& plik, const std::string& wiersz, std::string* opis = nullptr)
{
    return platforma::DopiszWiersz(testy::Utf8(plik), wiersz, NAGLOWEK, "\r\n", opis);
}

} // namespace

// The file's name has blanks and Polish letters. Flushing the file and then the folder that holds
// its name must succeed and leave the bytes unchanged.
TEST(TrwalyZapis, PlikIKatalogTrafiajaNaDysk)
{
    testy::KatalogTymczasowy katalog;
    testy::ZapiszBajty(katalog / "baza żółw.GDK.tmp", "kopia");

    EXPECT_TRUE(platforma::ZapiszPlikNaDysk(testy::Utf8(katalog / "baza żółw.GDK.tmp")));
    EXPECT_TRUE(platforma::ZapiszKatalogNaDysk(testy::Utf8(katalog.sciezka())));

    EXPECT_EQ(testy::CzytajBajty(katalog / "baza żółw.GDK.tmp"), "kopia");
}

// Each path is missing. Both calls must return false and give a description that is not empty.
TEST(TrwalyZapis, BrakPlikuIKataloguMaOpis)
{
    testy::KatalogTymczasowy katalog;
    std::string opisPliku, opisKatalogu;

    EXPECT_FALSE(platforma::ZapiszPlikNaDysk(testy::Utf8(katalog / "nie ma.GDK"), &opisPliku));
    EXPECT_FALSE(platforma::ZapiszKatalogNaDysk(testy::Utf8(katalog / "nie ma"), &opisKatalogu));

    EXPECT_FALSE(opisPliku.empty());
    EXPECT_FALSE(opisKatalogu.empty());
}

// ---- a finished file takes its name ----

class ZamianaTrwala : public ::testing::TestWithParam<bool>
{
protected:
    // katalog is declared before nowy and cel. Members are initialised in declaration order, so
    // the folder exists before the two paths are built from it.
    testy::KatalogTymczasowy katalog;
    const testy::fs::path nowy = katalog / "raporty żółw.zip.tmp";
    const testy::fs::path cel = katalog / "raporty żółw.zip";
};

TEST_P(ZamianaTrwala, NowyPlikZajmujeMiejsceCelu)
{
    // true: an older target file is already there and is replaced. false: the name is taken for
    // the first time.
    const bool celIstnieje = GetParam();
    testy::ZapiszBajty(nowy, "nowe archiwum");
    if (celIstnieje)
        testy::ZapiszBajty(cel, "stare archiwum");

    EXPECT_TRUE(platforma::ZamienPlikTrwale(testy::Utf8(nowy), testy::Utf8(cel)));

    EXPECT_EQ(testy::CzytajBajty(cel), "nowe archiwum");
    // The temporary name is gone afterwards, so the file was moved under the target name and not
    // copied.
    EXPECT_FALSE(testy::fs::exists(nowy));
}

// ::testing::Bool() runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(CelIstnieje, ZamianaTrwala, ::testing::Bool());

TEST_F(ZamianaTrwala, BrakNowegoPlikuZostawiaCel)
{
    testy::ZapiszBajty(cel, "stare archiwum");
    std::string opis;

    // With no new file the call fails with a description, and the existing target keeps its old
    // bytes.
    EXPECT_FALSE(platforma::ZamienPlikTrwale(testy::Utf8(nowy), testy::Utf8(cel), &opis));

    EXPECT_FALSE(opis.empty());
    EXPECT_EQ(testy::CzytajBajty(cel), "stare archiwum");
}

#ifndef _WIN32
// A link planted under the name is replaced itself; the file it names stays as it was.
TEST_F(ZamianaTrwala, LaczeWMiejscuCeluJestZastepowane)
{
    testy::ZapiszBajty(katalog / "cudzy.txt", "cudzy");
    testy::fs::create_symlink(katalog / "cudzy.txt", cel);
    testy::ZapiszBajty(nowy, "nowe archiwum");

    EXPECT_TRUE(platforma::ZamienPlikTrwale(testy::Utf8(nowy), testy::Utf8(cel)));

    // cel is now a file of its own and no longer a link.
    EXPECT_FALSE(testy::fs::is_symlink(cel));
    EXPECT_EQ(testy::CzytajBajty(cel), "nowe archiwum");
    // The file the link pointed to still holds "cudzy", so nothing was written through the link.
    EXPECT_EQ(testy::CzytajBajty(katalog / "cudzy.txt"), "cudzy");
}
#endif

// ---- appending a line ----

struct PrzypadekDopisania
{
    const char* opis;
    std::optional<std::string> przed; // none: no file
    // The file's exact bytes after "a;1\r\n" is appended.
    std::string po;
};

// GoogleTest prints only the case's description for this parameter in test names and failure
// messages.
void PrintTo(const PrzypadekDopisania& p, std::ostream* os)
{
    *os << p.opis;
}

class DopisanieWiersza : public ::testing::TestWithParam<PrzypadekDopisania>
{
protected:
    testy::KatalogTymczasowy katalog;
    // Declared after katalog so that katalog is initialised first.
    const testy::fs::path plik = katalog / "historia żółw.csv";
};

TEST_P(DopisanieWiersza, NaglowekIKoniecOstatniejLinii)
{
    // std::nullopt means no file is made. An empty string makes an empty file, which is a separate
    // case in the table.
    if (GetParam().przed)
        testy::ZapiszBajty(plik, *GetParam().przed);

    EXPECT_EQ(Dopisz(plik, "a;1\r\n"), WynikDopisania::Dopisano);

    EXPECT_EQ(testy::CzytajBajty(plik), GetParam().po);
}

// The header is written only when the file is missing or empty. A last line that already ends in a
// bare LF is left alone: "z;0\n" becomes "z;0\na;1\r\n". A last line without an end gets "\r\n"
// first, even when it is a cut-off header ("nagl"), and the header is not written again in that
// case.
INSTANTIATE_TEST_SUITE_P(
    Tabela, DopisanieWiersza,
    ::testing::Values(PrzypadekDopisania{"nowy plik", std::nullopt, NAGLOWEK + "a;1\r\n"},
                      PrzypadekDopisania{"pusty plik", "", NAGLOWEK + "a;1\r\n"},
                      PrzypadekDopisania{"pelna linia", NAGLOWEK + "z;0\r\n", NAGLOWEK + "z;0\r\na;1\r\n"},
                      PrzypadekDopisania{"linia konczona samym LF", NAGLOWEK + "z;0\n",
                                         NAGLOWEK + "z;0\na;1\r\n"},
                      PrzypadekDopisania{"linia urwana", NAGLOWEK + "z;", NAGLOWEK + "z;\r\na;1\r\n"},
                      PrzypadekDopisania{"sam urwany naglowek", "nagl", "nagl\r\na;1\r\n"}));

// A folder under the name gives NieZwyklyPlik, not Blad, and the folder stays as it was.
TEST(DopisanieWiersza, FolderPodNazwaNieJestPlikiem)
{
    testy::KatalogTymczasowy katalog;
    testy::fs::create_directory(katalog / "historia.csv");

    EXPECT_EQ(Dopisz(katalog / "historia.csv", "a;1\r\n"), WynikDopisania::NieZwyklyPlik);

    EXPECT_TRUE(testy::fs::is_directory(katalog / "historia.csv"));
}

// A missing parent folder is an ordinary failure (Blad) with a description, not NieZwyklyPlik.
TEST(DopisanieWiersza, BrakKataloguMaOpis)
{
    testy::KatalogTymczasowy katalog;
    std::string opis;

    EXPECT_EQ(Dopisz(katalog / "nie ma" / "historia.csv", "a;1\r\n", &opis), WynikDopisania::Blad);

    EXPECT_FALSE(opis.empty());
}

#ifndef _WIN32
// A link under the name, to a file or to nothing, is never written through nor replaced.
TEST(DopisanieWiersza, LaczeNigdyNieJestPrzechodzone)
{
    testy::KatalogTymczasowy katalog;
    testy::ZapiszBajty(katalog / "cudzy.txt", "cudzy");
    testy::fs::create_symlink(katalog / "cudzy.txt", katalog / "historia.csv");
    // A dangling link: if it were followed, appending would create "nie ma.txt". The check further
    // down expects that file not to exist.
    testy::fs::create_symlink(katalog / "nie ma.txt", katalog / "wiszace.csv");

    EXPECT_EQ(Dopisz(katalog / "historia.csv", "a;1\r\n"), WynikDopisania::NieZwyklyPlik);
    EXPECT_EQ(Dopisz(katalog / "wiszace.csv", "a;1\r\n"), WynikDopisania::NieZwyklyPlik);

    EXPECT_EQ(testy::CzytajBajty(katalog / "cudzy.txt"), "cudzy");
    EXPECT_FALSE(testy::fs::exists(katalog / "nie ma.txt"));
    EXPECT_TRUE(testy::fs::is_symlink(katalog / "historia.csv"));
}

TEST(DopisanieWiersza, NowyPlikTylkoDlaWlasciciela)
{
    testy::KatalogTymczasowy katalog;
    // With umask 022, a file created as 0666 would end up 0644. Getting 0600 shows the mode
    // requested at creation is owner-only, because umask can only take bits away. The old umask is
    // restored before the ASSERT, so a failure does not leave it changed.
    const mode_t dawna = ::umask(022);
    const WynikDopisania wynik = Dopisz(katalog / "historia.csv", "a;1\r\n");
    ::umask(dawna);
    ASSERT_EQ(wynik, WynikDopisania::Dopisano);

    struct stat st
    {
    };
    ASSERT_EQ(::stat(testy::Utf8(katalog / "historia.csv").c_str(), &st), 0);
    // 07777 keeps the permission bits, including setuid, setgid and sticky, and drops the
    // file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}
#endif

// ---- many writers at once ----

struct Piszacy
{
    const char* opis;
    bool procesy; // separate processes (dziecko_dopisz), or threads of this one
};

void PrintTo(const Piszacy& p, std::ostream* os)
{
    *os << p.opis;
}

class WieluPiszacych : public ::testing::TestWithParam<Piszacy>
{
};

// Every writer opens the file anew for each line, as jobs do: with a new file, none of the lines is
// lost, none is cut or mixed with another, the header is there once and no line is empty.
TEST_P(WieluPiszacych, ZadenWierszNieGinie)
{
    // 4 writers × 100 lines each, so 400 lines are expected after the header.
    constexpr int PISZACYCH = 4;
    constexpr int WIERSZY = 100;
    testy::KatalogTymczasowy katalog;
    const testy::fs::path plik = katalog / "historia.csv";

    // -1 stays if a writer never records a result. A process stores its exit code; a thread stores
    // 0, or 1 after any failed append.
    std::vector<int> wyniki(PISZACYCH, -1);
    {
        // The jthreads join when this block ends, so wyniki and the file are read only after every
        // writer has finished.
        std::vector<std::jthread> watki;
        for (int p = 0; p < PISZACYCH; ++p) {
            // p is copied, so each thread keeps its own index and writes only its own element of
            // wyniki.
            watki.emplace_back([&, p] {
                const std::string nazwa = "piszacy" + std::to_string(p);
                if (GetParam().procesy) {
                    wyniki[p] =
                        platforma::UruchomProgram({testy::Utf8(testy::SciezkaDziecka("dziecko_dopisz")),
                                                   {testy::Utf8(plik), nazwa, std::to_string(WIERSZY)},
                                                   {}},
                                                  nullptr);
                    return;
                }
                wyniki[p] = 0;
                // Each line carries 200 'x', so a line cut short or mixed with another would not
                // match any expected entry.
                for (int i = 0; i < WIERSZY; ++i)
                    if (Dopisz(plik, nazwa + ";" + std::to_string(i) + ";" + std::string(200, 'x') +
                                         "\r\n") != WynikDopisania::Dopisano)
                        wyniki[p] = 1;
            });
        }
    }
    for (int p = 0; p < PISZACYCH; ++p)
        EXPECT_EQ(wyniki[p], 0) << "piszacy" << p;

    const std::string tresc = testy::CzytajBajty(plik);
    // rfind with position 0 matches only at the very start, so the file must begin with the
    // header.
    ASSERT_EQ(tresc.rfind(NAGLOWEK, 0), 0u) << tresc.substr(0, 100);
    std::multiset<std::string> wiersze;
    // The lines are split on "\r\n", starting just past the header. A trailing piece with no
    // "\r\n" fails the test.
    for (std::size_t poczatek = NAGLOWEK.size(); poczatek < tresc.size();) {
        const std::size_t koniec = tresc.find("\r\n", poczatek);
        ASSERT_NE(koniec, std::string::npos) << "the last line has no end";
        wiersze.insert(tresc.substr(poczatek, koniec - poczatek));
        poczatek = koniec + 2;
    }
    std::multiset<std::string> oczekiwane;
    for (int p = 0; p < PISZACYCH; ++p)
        for (int i = 0; i < WIERSZY; ++i)
            oczekiwane.insert("piszacy" + std::to_string(p) + ";" + std::to_string(i) + ";" +
                              std::string(200, 'x'));
    // An empty entry would come from two "\r\n" in a row.
    EXPECT_EQ(wiersze.count(""), 0u);
    EXPECT_EQ(wiersze.size(), oczekiwane.size());
    // Comparing multisets ignores the order between writers but requires each of the 400 lines
    // exactly once.
    EXPECT_TRUE(wiersze == oczekiwane);
}

INSTANTIATE_TEST_SUITE_P(Tabela, WieluPiszacych,
                         ::testing::Values(Piszacy{"procesy", true}, Piszacy{"watki", false}));

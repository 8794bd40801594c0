// INI files with the private-profile semantics: the bytes a sequence of writes leaves, lookups without
// regard to letter case, the value length limit, and failed writes that leave the old file whole.
#include "platform/PlikIni.h"
#include "platform/WpisIni.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>
#include <random>

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zapasnik::platforma {
namespace {

// Checks the INI helpers through the files they leave: each test gets its own temporary folder,
// with `sciezka` and `plik` naming the same konfig.ini there as a path and as a UTF-8 string.
// `ustaw` lays down exact starting bytes and `tresc` reads back the bytes after the calls under
// test, so line ends, order and spelling are checked and not just the values. The tests cover
// writes, lookups without regard to letter case, value length limits and the round trip of encoded
// texts. Linux tests add file modes, symlinks and an unwritable folder; the Windows test holds the
// file open with no sharing.
class PlikIniTest : public ::testing::Test
{
protected:
    std::string tresc() const { return testy::CzytajBajty(sciezka); }
    void ustaw(const std::string& bajty) const { testy::ZapiszBajty(sciezka, bajty); }

    testy::KatalogTymczasowy katalog;
    // Members are built in declaration order, so `katalog` already exists when the path and then
    // the UTF-8 string are derived from it.
    testy::fs::path sciezka = katalog / "konfig.ini";
    std::string plik = testy::Utf8(sciezka);
};

// A new file gets CRLF line ends, and sections appear in the order of their first write.
TEST_F(PlikIniTest, ZapisyIUsunietaSekcjaDajaTeBajty)
{
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Harmonogram", "Pn", "T"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Harmonogram", "Wt", "T"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Opcje", "Baza", "T"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "LISTA", "PROGRAM0", "a.ini"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "LISTA", "PROGRAM1", "b.ini"));
    EXPECT_EQ(tresc(), "[Harmonogram]\r\nPn=T\r\nWt=T\r\n[Opcje]\r\nBaza=T\r\n[LISTA]\r\nPROGRAM0=a.ini\r\n"
                       "PROGRAM1=b.ini\r\n");

    // An existing key keeps its spelling and place; a new one goes at the end of its section.
    EXPECT_TRUE(ZapiszWartoscIni(plik, "HARMONOGRAM", "pn", "N"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "opcje", "Pliki", "T"));
    // The section is found whatever its letter case, and it goes with all its keys, so the later
    // write of LISTA makes a fresh section after Parametry rather than in its old place.
    EXPECT_TRUE(UsunSekcjeIni(plik, "Lista"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Parametry", "Automat", "N"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "LISTA", "PROGRAM0", "c.ini"));
    EXPECT_EQ(tresc(), "[Harmonogram]\r\nPn=N\r\nWt=T\r\n[Opcje]\r\nBaza=T\r\nPliki=T\r\n[Parametry]\r\n"
                       "Automat=N\r\n[LISTA]\r\nPROGRAM0=c.ini\r\n");

    EXPECT_TRUE(UsunSekcjeIni(plik, "LISTA"));
    EXPECT_TRUE(UsunSekcjeIni(plik, "LISTA")); // nothing left to erase
    EXPECT_EQ(tresc(), "[Harmonogram]\r\nPn=N\r\nWt=T\r\n[Opcje]\r\nBaza=T\r\nPliki=T\r\n[Parametry]\r\n"
                       "Automat=N\r\n");
}

TEST_F(PlikIniTest, OdczytNieZwazaNaWielkoscLiterIPrzycinaOdstepy)
{
    // Seeds spaces around key and value, an empty value and a value in quotes, to show what a read
    // trims and what it keeps.
    ustaw("[Lokalizacja]\r\n  Archiwum =  /kopie/Zapasnik  \r\nSYSDBA=\r\nCytat=\"  w cudzyslowie \"\r\n"
          "[PROGRAM]\r\nNAZWA=Lipa\r\n");
    EXPECT_EQ(CzytajWartoscIni(plik, "lokalizacja", "ARCHIWUM"), "/kopie/Zapasnik");
    // A key that is present with an empty value gives "", not the default.
    EXPECT_EQ(CzytajWartoscIni(plik, "Lokalizacja", "SYSDBA", "domyslna"), "");
    // The surrounding quotes are dropped, and the spaces inside them are kept.
    EXPECT_EQ(CzytajWartoscIni(plik, "Lokalizacja", "Cytat"), "  w cudzyslowie ");
    EXPECT_EQ(CzytajWartoscIni(plik, "Program", "nazwa"), "Lipa");
    EXPECT_EQ(CzytajWartoscIni(plik, "Program", "BAZA", "brak"), "brak");
    // The default is trimmed too: "brak  " comes back as "brak".
    EXPECT_EQ(CzytajWartoscIni(plik, "Brak", "NAZWA", "brak  "), "brak");
    // Keys come back in file order, spelled as they are in the file, not as asked.
    EXPECT_EQ(KluczeSekcjiIni(plik, "LOKALIZACJA"),
              (std::vector<std::string>{"Archiwum", "SYSDBA", "Cytat"}));
    EXPECT_TRUE(KluczeSekcjiIni(plik, "Brak").empty());
}

TEST_F(PlikIniTest, BrakujacyPlikDajeWartoscDomyslnaINiePowstaje)
{
    EXPECT_EQ(CzytajWartoscIni(plik, "Opcje", "Baza", "T"), "T");
    EXPECT_TRUE(KluczeSekcjiIni(plik, "Opcje").empty());
    // Erasing from a missing file counts as success and does not make the file.
    EXPECT_TRUE(UsunSekcjeIni(plik, "Opcje"));
    EXPECT_FALSE(testy::fs::exists(sciezka));
}

TEST_F(PlikIniTest, OdczytDajeNajwyzej2047Znakow)
{
    // The write keeps all 3000 characters; only the read cuts at the limit, and a default of the
    // same length is cut the same way.
    EXPECT_TRUE(ZapiszWartoscIni(plik, "A", "dlugi", std::string(3000, 'x')));
    EXPECT_EQ(CzytajWartoscIni(plik, "A", "dlugi"), std::string(NAJDLUZSZA_WARTOSC_INI, 'x'));
    EXPECT_EQ(CzytajWartoscIni(plik, "A", "brak", std::string(3000, 'y')),
              std::string(NAJDLUZSZA_WARTOSC_INI, 'y'));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "A", "krotki", std::string(NAJDLUZSZA_WARTOSC_INI, 'z')));
    EXPECT_EQ(CzytajWartoscIni(plik, "A", "krotki"), std::string(NAJDLUZSZA_WARTOSC_INI, 'z'));
}

TEST_F(PlikIniTest, WartoscZeZnakiemKoncaWierszaJestOdrzucana)
{
    ASSERT_TRUE(ZapiszWartoscIni(plik, "A", "k", "1"));
    const std::string przed = tresc();
    // A line break in a value could start a new line, such as a section header, so both writes
    // fail and the file keeps its old bytes.
    EXPECT_FALSE(ZapiszWartoscIni(plik, "A", "k", "dwa\r\n[B]"));
    EXPECT_FALSE(ZapiszWartoscIni(plik, "A", "nowy", "x\ny"));
    EXPECT_EQ(tresc(), przed);
}

TEST_F(PlikIniTest, ZapisDoNieistniejacegoKataloguSieNieUdaje)
{
    const std::string wBrakujacym = testy::Utf8(katalog / "brak/konfig.ini");
    EXPECT_FALSE(ZapiszWartoscIni(wBrakujacym, "A", "k", "1"));
    EXPECT_EQ(CzytajWartoscIni(wBrakujacym, "A", "k", "d"), "d");
}

TEST_F(PlikIniTest, KatalogWMiejscuPlikuDajeFalszIWartoscDomyslna)
{
    // A folder standing at the file's name makes the write fail and the read give the default, and
    // the folder is left as it was.
    testy::fs::create_directory(sciezka);
    EXPECT_FALSE(ZapiszWartoscIni(plik, "A", "k", "1"));
    EXPECT_EQ(CzytajWartoscIni(plik, "A", "k", "d"), "d");
    EXPECT_TRUE(testy::fs::is_directory(sciezka));
}

TEST_F(PlikIniTest, PolskieLiteryWNazwachIWartosciach)
{
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Żółw", "Ścieżka",
                                 std::string(1500, 'x') + std::string("ąęł") + std::string(1000, 'y')));
    const std::string wartosc = CzytajWartoscIni(plik, "żÓŁW", "ŚCIEŻKA");
    // The limit counts letters, not bytes: 1500 x, the three two-byte letters and `limit − 1503` y
    // make exactly `limit` characters.
    EXPECT_EQ(wartosc, std::string(1500, 'x') + "ąęł" + std::string(NAJDLUZSZA_WARTOSC_INI - 1503, 'y'));
#ifdef _WIN32
    // The private-profile functions keep the file in the ANSI code page (1250).
    EXPECT_EQ(tresc().rfind("[\257\363\263w]\r\n\214cie\277ka=xx", 0), 0u);
#else
    // On Linux the names stay in UTF-8 as given.
    EXPECT_EQ(tresc().rfind("[Żółw]\r\nŚcieżka=xx", 0), 0u);
#endif
}

TEST_F(PlikIniTest, WierszeSekcjiPoKoleiZPowtorzeniamiIUcietymWierszem)
{
    // The section holds a comment, a blank line, the same key in two cases, a quoted value, an
    // empty value and a cut line with no '='.
    ustaw("[Opcje]\r\nBaza=T\r\n[LISTA]\r\n; lista\r\nPROGRAM0 = a.ini \r\n\r\nprogram0=b.ini\r\n"
          "PROGRAM1=\"c d.ini\"\r\nPROGRAM2=\r\nPROGR\r\n[Parametry]\r\nAutomat=N\r\n");
    // Each key line comes back in order, duplicates included, trimmed and unquoted. A line with no
    // '=' gets no value at all, which tells it apart from PROGRAM2's empty one.
    EXPECT_EQ(WierszeSekcjiIni(plik, "lista"), (std::vector<WierszSekcjiIni>{{"PROGRAM0", "a.ini"},
                                                                             {"program0", "b.ini"},
                                                                             {"PROGRAM1", "c d.ini"},
                                                                             {"PROGRAM2", ""},
                                                                             {"PROGR", std::nullopt}}));
    EXPECT_TRUE(WierszeSekcjiIni(plik, "Brak").empty());
    // A missing file gives no lines.
    EXPECT_TRUE(WierszeSekcjiIni(testy::Utf8(katalog / "brak.ini"), "LISTA").empty());
}

TEST_F(PlikIniTest, DluzszaWartoscGdyCzytajacyPozwala)
{
    const std::string dluga = std::string(70000, 'x') + "ą" + std::string(70000, 'y');
    EXPECT_TRUE(ZapiszWartoscIni(plik, "A", "k", dluga));
    // The fourth argument sets the read limit: 200000 returns all 140001 characters, 10 returns
    // the first ten x.
    EXPECT_EQ(CzytajWartoscIni(plik, "A", "k", {}, 200000), dluga);
    EXPECT_EQ(CzytajWartoscIni(plik, "A", "k", {}, 10), std::string(10, 'x'));
}

// Texts that a plain value loses, ordinary ones, and many made of troublesome characters: each one
// stored with ZapisTekstuIni reads back exactly.
std::vector<std::u16string> TekstyProbne()
{
    std::vector<std::u16string> teksty = {
        u"",
        u"masterkey",
        u"pdvwhunh|",
        u"zażółć gęślą jaźń",
        u"'ab'",
        u"\"ab\"",
        u"  odstepy  ",
        u"tab\t",
        u"\x0C"
        u"ab\x1A",
        u"\x01\x02",
        u"dwa\r\nwiersze",
        std::u16string(u"a\0b", 3),
        u"\x80"
        u"abc",
        u"ĈĆą",
        u"€ab",
        u"!!0041",
        u"!!",
        u"!!zz",
        u"a\xD800"
        u"b",
        u"\xDC00",
        u"😀",
        u"\xFFFF\xFFFE",
        u";[sekcja]=x",
        std::u16string(3000, u'x'),
        std::u16string(32767, u'\x80'),
    };
    const std::u16string znaki = u"aZ0 $'\"\t\x1D\x1E\x1F!}|~ąłŻó€\x80\x85\xA0\xFFFF\xD83D\xDE00\n\r=;[]#\\";
    // A fixed seed makes the 300 random texts the same on every run, so a failure can be repeated.
    std::mt19937 los(20240305);
    for (int i = 0; i < 300; ++i) {
        std::u16string tekst;
        // Each random text is 0 to 23 units drawn from `znaki`, which mixes line breaks, INI
        // punctuation, control characters and halves of a surrogate pair.
        for (std::size_t dlugosc = los() % 24; dlugosc > 0; --dlugosc)
            tekst += znaki[los() % znaki.size()];
        teksty.push_back(tekst);
    }
    return teksty;
}

TEST_F(PlikIniTest, TekstZapisanyWracaDokladnie)
{
    for (const std::u16string& tekst : TekstyProbne()) {
        ASSERT_TRUE(ZapiszWartoscIni(plik, "Lokalizacja", "SYSDBA", ZapisTekstuIni(tekst)));
        // The read limit grows with the text, so the stored form of a long text such as the
        // 32767-unit one is not cut at the default limit.
        const std::u16string odczytany =
            OdczytTekstuIni(CzytajWartoscIni(plik, "Lokalizacja", "SYSDBA", {}, 4 * tekst.size() + 16));
        // The message shows the text's length and the first 80 characters of its stored form; the
        // assert stops at the first text that does not come back.
        ASSERT_TRUE(odczytany == tekst) << "text of " << tekst.size() << " units, stored as \""
                                        << ZapisTekstuIni(tekst).substr(0, 80) << "\"";
    }
}

// A plain value is what the earlier tool reads: every value that WartoscIniPrzetrwa accepts reads back
// as it was written, and ordinary ones are accepted (and so stored as they stand).
TEST_F(PlikIniTest, WartoscUznanaZaBezpiecznaWracaBezZmian)
{
    for (const std::u16string& tekst : TekstyProbne()) {
        const std::optional<std::string> utf8 = ini::Utf8(tekst);
        // Texts that `ini::Utf8` cannot give in UTF-8, and values `WartoscIniPrzetrwa` refuses,
        // are not tried as plain values.
        if (!utf8 || !WartoscIniPrzetrwa(*utf8))
            continue;
        ASSERT_TRUE(ZapiszWartoscIni(plik, "A", "k", *utf8));
        // A limit one past the byte length can never cut a value, since a value has no more
        // characters than bytes.
        ASSERT_EQ(CzytajWartoscIni(plik, "A", "k", {}, utf8->size() + 1), *utf8);
    }
    for (const char* zwykla : {"pdvwhunh", "Ex}glnr#5358$", "{[=]}#&", "'ab", "a'"}) {
        EXPECT_TRUE(WartoscIniPrzetrwa(zwykla)) << zwykla;
        // An accepted value is its own stored form.
        EXPECT_EQ(ZapisTekstuIni(ini::Utf16(zwykla)), zwykla);
    }
    // Values with surrounding quotes, outer spaces, control characters, a line break or a leading
    // "!!" are stored in another form.
    for (const char* zla : {"'ab'", "\"ab\"", " ab", "ab\t", "ab\x1A", "a\nb", "!!0041"})
        EXPECT_NE(ZapisTekstuIni(ini::Utf16(zla)), zla) << zla;
#ifdef _WIN32
    // Outside the ANSI code page 1250.
    EXPECT_FALSE(WartoscIniPrzetrwa("\xC2\x80"
                                    "abc"));
    EXPECT_FALSE(WartoscIniPrzetrwa("Ĉ"));
    EXPECT_TRUE(WartoscIniPrzetrwa("zażółć"));
#endif
}

#ifndef _WIN32

TEST_F(PlikIniTest, NowyPlikTylkoDlaWlascicielaMimoMaski)
{
    // With mask 022 a plain create would give 0644; the file must still come out 0600.
    const mode_t dawna = ::umask(022);
    const bool zapisano = ZapiszWartoscIni(plik, "Lokalizacja", "SYSDBA", "pdvwhunh");
    ::umask(dawna);
    ASSERT_TRUE(zapisano);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(plik.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PlikIniTest, IstniejacyPlikZachowujeKonceWierszyIObceWiersze)
{
    // LF line ends, comments, a blank line and no final line end, so the test shows what a write
    // keeps of an existing file.
    ustaw("; ustawienia\n[Opcje]\nInny = 5\nBaza=N\n; koniec opcji\n\n[Lokalizacja]\nArchiwum=/kopie");
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Opcje", "BAZA", "T"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Opcje", "Nowy", "1"));
    EXPECT_TRUE(ZapiszWartoscIni(plik, "Lokalizacja", "Minimalizuj", "N"));
    // Nowy goes after Baza, the section's last key, ahead of the comment line; Minimalizuj goes
    // after Archiwum, which gains an LF end.
    EXPECT_EQ(tresc(), "; ustawienia\n[Opcje]\nInny = 5\nBaza=T\nNowy=1\n; koniec opcji\n\n[Lokalizacja]\n"
                       "Archiwum=/kopie\nMinimalizuj=N\n");
    EXPECT_TRUE(UsunSekcjeIni(plik, "opcje"));
    // The section goes together with the comment and blank line that follow it, up to the next
    // section header.
    EXPECT_EQ(tresc(), "; ustawienia\n[Lokalizacja]\nArchiwum=/kopie\nMinimalizuj=N\n");
}

// Runs `dzialanie` as an ordinary user in a child process when this process is root, who writes
// anywhere; true when `dzialanie` returned true.
template <typename Dzialanie> bool JakoZwyklyUzytkownik(Dzialanie dzialanie)
{
    if (::geteuid() != 0)
        return dzialanie();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A child that cannot drop to user and group 65534 exits with 3, which the parent reports
        // as a failure.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(dzialanie() ? 1 : 0);
    }
    int status = 0;
    // `waitpid` interrupted by a signal is tried again until it returns the child's status.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "the child could not drop its rights";
    // Exit codes 0 and 1 carry `dzialanie`'s result; anything else counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST_F(PlikIniTest, NiezapisywalnyKatalogDajeFalszIStaryPlikZostaje)
{
    ustaw("[A]\r\nk=1\r\n");
    // Group and others get only read and search on the folder, and read on the file, so the
    // dropped child can change neither.
    testy::fs::permissions(katalog.sciezka(), testy::fs::perms::owner_all | testy::fs::perms::group_read |
                                                  testy::fs::perms::group_exec |
                                                  testy::fs::perms::others_read |
                                                  testy::fs::perms::others_exec);
    testy::fs::permissions(sciezka, testy::fs::perms::owner_read | testy::fs::perms::owner_write |
                                        testy::fs::perms::group_read | testy::fs::perms::others_read);
    EXPECT_FALSE(JakoZwyklyUzytkownik([&] { return ZapiszWartoscIni(plik, "A", "k", "2"); }));
    EXPECT_FALSE(JakoZwyklyUzytkownik([&] { return UsunSekcjeIni(plik, "A"); }));
    EXPECT_EQ(tresc(), "[A]\r\nk=1\r\n");
    // Only konfig.ini remains in the folder.
    EXPECT_EQ(
        std::distance(testy::fs::directory_iterator(katalog.sciezka()), testy::fs::directory_iterator()), 1)
        << "a temporary file was left behind";
}

TEST_F(PlikIniTest, ZapisZachowujePrawaDostepuIPodazaZaDowiazaniem)
{
    ustaw("[A]\r\nk=1\r\n");
    ::chmod(plik.c_str(), 0640);
    const auto dowiazanie = katalog / "dowiazanie.ini";
    testy::fs::create_symlink(sciezka, dowiazanie);
    EXPECT_TRUE(ZapiszWartoscIni(testy::Utf8(dowiazanie), "A", "k", "2"));
    // The link stays a link: the write goes through it to the target.
    EXPECT_TRUE(testy::fs::is_symlink(dowiazanie));
    EXPECT_EQ(tresc(), "[A]\r\nk=2\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(plik.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

#else

TEST_F(PlikIniTest, PlikOtwartyBezWspoldzieleniaDajeFalszIZostajeJakByl)
{
    // Another program holds the file open and lets no one else at it.
    ustaw("[A]\r\nk=1\r\n");
    const HANDLE trzymany =
        CreateFileW(sciezka.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(trzymany, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ZapiszWartoscIni(plik, "A", "k", "2"));
    // A write that only adds a new section fails as well.
    EXPECT_FALSE(ZapiszWartoscIni(plik, "B", "k", "2"));
    EXPECT_FALSE(UsunSekcjeIni(plik, "A"));
    CloseHandle(trzymany);
    EXPECT_EQ(tresc(), "[A]\r\nk=1\r\n");
}

#endif

} // namespace
} // namespace zapasnik::platforma

// Putting a finished file in place of another: in one step, and never over a file held in use.
#include "platform/ZastepowaniePliku.h"

#include "Trzymanie.h"
#include "WsparcieTestow.h"

#include <gtest/gtest.h>

using namespace zapasnik;

namespace {

class ZastepowaniePliku : public ::testing::TestWithParam<bool>
{
protected:
    // Declared before nowy and cel because members are initialized in declaration order and both
    // paths are built from this folder.
    testy::KatalogTymczasowy katalog;
    // Both names carry non-ASCII letters, so they reach the platform layer as UTF-8 through Utf8.
    const testy::fs::path nowy = katalog / "baza żółw.GDB.tmp";
    const testy::fs::path cel = katalog / "baza żółw.GDB";
};

} // namespace

TEST_P(ZastepowaniePliku, NowyPlikZajmujeMiejsceCelu)
{
    // true: an old cel exists before the call; false: there is none. Both cases must end with
    // Zastapiono.
    const bool celIstnieje = GetParam();
    testy::ZapiszBajty(nowy, "nowa baza");
    if (celIstnieje)
        testy::ZapiszBajty(cel, "stara baza");

    EXPECT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel)),
              platforma::WynikZastapienia::Zastapiono);

    EXPECT_EQ(testy::CzytajBajty(cel), "nowa baza");
    // The new file is moved into place, not copied: its own name no longer exists afterwards.
    EXPECT_FALSE(testy::fs::exists(nowy));
}

// ::testing::Bool() runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(CelIstnieje, ZastepowaniePliku, ::testing::Bool());

TEST_F(ZastepowaniePliku, CelTrzymanyPrzezInnegoZostaje)
{
    testy::ZapiszBajty(nowy, "nowa baza");
    testy::ZapiszBajty(cel, "stara baza");
    {
        const testy::Trzymanie trzymanie(cel);
        ASSERT_TRUE(trzymanie.trzyma());
        // While the holder keeps cel open, it is reported as in use and ZastapPlik refuses with
        // CelWUzyciu, so neither file changes.
        EXPECT_TRUE(platforma::PlikWUzyciu(testy::Utf8(cel)));
        EXPECT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel)),
                  platforma::WynikZastapienia::CelWUzyciu);
    }
    // Read once the holder let go: on Windows it shares nothing while it holds the file.
    EXPECT_EQ(testy::CzytajBajty(cel), "stara baza");
    EXPECT_EQ(testy::CzytajBajty(nowy), "nowa baza");
    EXPECT_FALSE(platforma::PlikWUzyciu(testy::Utf8(cel)));
    // A file that does not exist counts as not in use.
    EXPECT_FALSE(platforma::PlikWUzyciu(testy::Utf8(katalog / "nie ma.GDB")));
}

TEST_F(ZastepowaniePliku, OdmowaSystemuMaOpisICelZostaje)
{
    // The file to put in place is missing.
    testy::ZapiszBajty(cel, "stara baza");
    // Passed by pointer, so the system's description is written here when the result is Blad.
    std::string opis;

    EXPECT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel), &opis),
              platforma::WynikZastapienia::Blad);

    EXPECT_FALSE(opis.empty());
    EXPECT_EQ(testy::CzytajBajty(cel), "stara baza");
}

TEST_F(ZastepowaniePliku, ZachowanyPlikMaStaraZawartoscPoZastapieniu)
{
    testy::ZapiszBajty(nowy, "nowa baza");
    testy::ZapiszBajty(cel, "stara baza");
    // The mode is narrowed to owner read and write, so that it can be compared on the kept copy at
    // the end.
    testy::fs::permissions(cel, testy::fs::perms::owner_read | testy::fs::perms::owner_write);
    const testy::fs::path zachowany = katalog / "baza żółw.GDB.przed_przywroceniem";

    // Keeping the file leaves cel in place with its content, so ZastapPlik that follows still has
    // a target to replace.
    ASSERT_EQ(platforma::ZachowajPlik(testy::Utf8(cel), testy::Utf8(zachowany)),
              platforma::WynikZachowania::Zachowano);
    EXPECT_EQ(testy::CzytajBajty(cel), "stara baza");
    ASSERT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel)), platforma::WynikZastapienia::Zastapiono);

    EXPECT_EQ(testy::CzytajBajty(cel), "nowa baza");
    EXPECT_EQ(testy::CzytajBajty(zachowany), "stara baza");
#ifndef _WIN32
    // The kept file has the old file's POSIX mode (Windows keeps its ACL with the file itself).
    EXPECT_EQ(testy::fs::status(zachowany).permissions(),
              testy::fs::perms::owner_read | testy::fs::perms::owner_write);
#endif
}

// What may already bear the name the file is to be kept under.
class ZajetaNazwaZachowania : public ZastepowaniePliku
{
};

// Parameter true: the taken name is an empty folder; false: a file of the user's. Either way
// ZachowajPlik answers NazwaZajeta and leaves both cel and the taken name as they were.
TEST_P(ZajetaNazwaZachowania, NicNieZostajeNadpisane)
{
    testy::ZapiszBajty(cel, "stara baza");
    const testy::fs::path zachowany = katalog / "zajęta nazwa";
    if (GetParam())
        testy::fs::create_directory(zachowany);
    else
        testy::ZapiszBajty(zachowany, "plik użytkownika");

    EXPECT_EQ(platforma::ZachowajPlik(testy::Utf8(cel), testy::Utf8(zachowany)),
              platforma::WynikZachowania::NazwaZajeta);

    EXPECT_EQ(testy::CzytajBajty(cel), "stara baza");
    // The folder must stay empty: nothing was put inside it.
    if (GetParam())
        EXPECT_TRUE(testy::fs::is_empty(zachowany));
    else
        EXPECT_EQ(testy::CzytajBajty(zachowany), "plik użytkownika");
}

INSTANTIATE_TEST_SUITE_P(NazwaToFolder, ZajetaNazwaZachowania, ::testing::Bool());

TEST_F(ZastepowaniePliku, BrakPlikuDoZachowaniaMaOpis)
{
    std::string opis;

    EXPECT_EQ(platforma::ZachowajPlik(testy::Utf8(cel), testy::Utf8(katalog / "zachowany"), &opis),
              platforma::WynikZachowania::Blad);

    EXPECT_FALSE(opis.empty());
    // On Blad nothing is created under the name the file was to be kept as.
    EXPECT_FALSE(testy::fs::exists(katalog / "zachowany"));
}

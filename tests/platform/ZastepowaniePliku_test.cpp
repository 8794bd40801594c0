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
    testy::KatalogTymczasowy katalog;
    const testy::fs::path nowy = katalog / "baza żółw.GDB.tmp";
    const testy::fs::path cel = katalog / "baza żółw.GDB";
};

} // namespace

TEST_P(ZastepowaniePliku, NowyPlikZajmujeMiejsceCelu)
{
    const bool celIstnieje = GetParam();
    testy::ZapiszBajty(nowy, "nowa baza");
    if (celIstnieje)
        testy::ZapiszBajty(cel, "stara baza");

    EXPECT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel)),
              platforma::WynikZastapienia::Zastapiono);

    EXPECT_EQ(testy::CzytajBajty(cel), "nowa baza");
    EXPECT_FALSE(testy::fs::exists(nowy));
}

INSTANTIATE_TEST_SUITE_P(CelIstnieje, ZastepowaniePliku, ::testing::Bool());

TEST_F(ZastepowaniePliku, CelTrzymanyPrzezInnegoZostaje)
{
    testy::ZapiszBajty(nowy, "nowa baza");
    testy::ZapiszBajty(cel, "stara baza");
    {
        const testy::Trzymanie trzymanie(cel);
        ASSERT_TRUE(trzymanie.trzyma());
        EXPECT_TRUE(platforma::PlikWUzyciu(testy::Utf8(cel)));
        EXPECT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel)),
                  platforma::WynikZastapienia::CelWUzyciu);
    }
    // Read once the holder let go: on Windows it shares nothing while it holds the file.
    EXPECT_EQ(testy::CzytajBajty(cel), "stara baza");
    EXPECT_EQ(testy::CzytajBajty(nowy), "nowa baza");
    EXPECT_FALSE(platforma::PlikWUzyciu(testy::Utf8(cel)));
    EXPECT_FALSE(platforma::PlikWUzyciu(testy::Utf8(katalog / "nie ma.GDB")));
}

TEST_F(ZastepowaniePliku, OdmowaSystemuMaOpisICelZostaje)
{
    // The file to put in place is missing.
    testy::ZapiszBajty(cel, "stara baza");
    std::string opis;

    EXPECT_EQ(platforma::ZastapPlik(testy::Utf8(nowy), testy::Utf8(cel), &opis),
              platforma::WynikZastapienia::Blad);

    EXPECT_FALSE(opis.empty());
    EXPECT_EQ(testy::CzytajBajty(cel), "stara baza");
}

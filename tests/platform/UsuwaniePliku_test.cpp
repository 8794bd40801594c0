// Deleting a file: a file in use by another holder stays, as on Windows.
#include "platform/UsuwaniePliku.h"

#include "Trzymanie.h"
#include "WsparcieTestow.h"

#include <gtest/gtest.h>

using namespace zapasnik;

TEST(UsuwaniePliku, UsuwaWolnyPlikANieUsuwaBrakujacego)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path plik = katalog / "baza zażółć.GDB";
    testy::ZapiszBajty(plik, "dane");
    EXPECT_TRUE(platforma::UsunPlik(testy::Utf8(plik)));
    EXPECT_FALSE(testy::fs::exists(plik));
    EXPECT_FALSE(platforma::UsunPlik(testy::Utf8(plik)));
}

TEST(UsuwaniePliku, PlikTrzymanyPrzezInnegoZostaje)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path plik = katalog / "baza.GDB";
    testy::ZapiszBajty(plik, "dane");
    {
        const testy::Trzymanie trzymanie(plik);
        ASSERT_TRUE(trzymanie.trzyma());
        EXPECT_FALSE(platforma::UsunPlik(testy::Utf8(plik)));
    }
    // Read once the holder let go: on Windows it shares nothing while it holds the file.
    EXPECT_EQ(testy::CzytajBajty(plik), "dane");
    EXPECT_TRUE(platforma::UsunPlik(testy::Utf8(plik)));
}

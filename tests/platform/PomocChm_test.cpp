// Compiled help in the system's viewer: nothing opens where there is no file, and Linux has no viewer.
#include "platform/PomocChm.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

namespace zapasnik::platforma {
namespace {

TEST(PomocChm, BrakujacyPlikNieJestOtwierany)
{
    testy::KatalogTymczasowy katalog;
    const WynikPomocyChm wynik = OtworzPomocChm(testy::Utf8(katalog / "arch.chm"), 1);
    EXPECT_NE(wynik, WynikPomocyChm::Otwarto);
#ifndef _WIN32
    EXPECT_EQ(wynik, WynikPomocyChm::BrakPrzegladarki);
#endif
}

#ifndef _WIN32
TEST(PomocChm, NaLinuksieNieMaPrzegladarkiTakzeDlaIstniejacegoPliku)
{
    testy::KatalogTymczasowy katalog;
    testy::ZapiszBajty(katalog / "arch.chm", "ITSF");
    EXPECT_EQ(OtworzPomocChm(testy::Utf8(katalog / "arch.chm"), 1), WynikPomocyChm::BrakPrzegladarki);
}
#endif

} // namespace
} // namespace zapasnik::platforma

// The Windows tests run with the code pages of a Polish system: ANSI 1250 and OEM 852 (under Wine they
// come from the locale pl_PL.UTF-8). They are checked before any test runs, since with other pages the
// tests of Polish letters would fail for no fault of the code. Then the conversions between those
// pages and the program's UTF-8.
#ifdef _WIN32

#include "platform/TekstKonsoli.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace zapasnik::platforma {
namespace {

class PolskieStronyKodowe : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 1250u) << "the ANSI code page is not 1250 (under Wine: LC_ALL=pl_PL.UTF-8, "
                                      "with the locale generated)";
        ASSERT_EQ(GetOEMCP(), 852u) << "the OEM code page is not 852";
    }
};

[[maybe_unused]] ::testing::Environment* const strony =
    ::testing::AddGlobalTestEnvironment(new PolskieStronyKodowe);

TEST(StronyKodowe, TekstKonsoliZeStrony852)
{
    EXPECT_EQ(ZKonsoliNaUtf8("Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4"), "Zażółć gęślą jaźń");
    EXPECT_EQ(ZKonsoliNaUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(ZKonsoliNaUtf8(""), "");
}

TEST(StronyKodowe, DziennikWStronie1250)
{
    EXPECT_EQ(ZUtf8NaAnsi("Zażółć gęślą jaźń\r\n"), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n");
    EXPECT_EQ(ZUtf8NaAnsi("ZAŻÓŁĆ"), "ZA\xAF\xD3\xA3\xC6");
    EXPECT_EQ(ZUtf8NaAnsi(""), "");
}

} // namespace
} // namespace zapasnik::platforma

#endif

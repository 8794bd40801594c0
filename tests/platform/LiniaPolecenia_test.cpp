// Splitting a command line by the Windows rules, as the Linux runner does it itself (on Windows the
// child's C runtime does it, and the runner's tests cover that through a child that prints its arguments).
#ifndef _WIN32

#include "platform/linux/LiniaPolecenia.h"

#include <gtest/gtest.h>

namespace zapasnik::platforma {
namespace {

struct PrzypadekPodzialu
{
    const char* tekst;
    std::vector<std::string> argumenty;
};

class PodzialArgumentow : public ::testing::TestWithParam<PrzypadekPodzialu>
{
};

TEST_P(PodzialArgumentow, JakWWindows)
{
    EXPECT_EQ(RozbijArgumenty(GetParam().tekst), GetParam().argumenty) << GetParam().tekst;
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PodzialArgumentow,
    ::testing::Values(PrzypadekPodzialu{"", {}}, PrzypadekPodzialu{" \t ", {}},
                      PrzypadekPodzialu{"-password tajne haslo", {"-password", "tajne", "haslo"}},
                      PrzypadekPodzialu{"\"tajne haslo\"", {"tajne haslo"}},
                      PrzypadekPodzialu{"a\"b c\"d e", {"ab cd", "e"}}, PrzypadekPodzialu{"\"\"", {""}},
                      PrzypadekPodzialu{"\"a b", {"a b"}}, PrzypadekPodzialu{"C:\\a\\b", {"C:\\a\\b"}},
                      PrzypadekPodzialu{"a\\\"b", {"a\"b"}}, PrzypadekPodzialu{"a\\\\\"b c\"", {"a\\b c"}},
                      PrzypadekPodzialu{"a\\\\\\\"b", {"a\\\"b"}},
                      PrzypadekPodzialu{"a\\\\\\\\", {"a\\\\\\\\"}},
                      // Inside quotes a doubled quote is one quote, and the quoted part goes on.
                      PrzypadekPodzialu{"\"a\"\"b c\"", {"a\"b c"}}, PrzypadekPodzialu{"\"\"\"\"", {"\""}},
                      PrzypadekPodzialu{"Zażółć \"gęślą jaźń\"", {"Zażółć", "gęślą jaźń"}}));

struct PrzypadekNazwy
{
    const char* linia;
    const char* nazwa;
    std::size_t koniec;
    bool wCudzyslowie;
};

class NazwaProgramu : public ::testing::TestWithParam<PrzypadekNazwy>
{
};

TEST_P(NazwaProgramu, KonczySiePierwszymOdstepemPozaCudzyslowem)
{
    const NazwaProgramuWLinii nazwa = PierwszyTokenLinii(GetParam().linia);
    EXPECT_EQ(nazwa.tekst, GetParam().nazwa);
    EXPECT_EQ(nazwa.koniec, GetParam().koniec);
    EXPECT_EQ(nazwa.wCudzyslowie, GetParam().wCudzyslowie);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, NazwaProgramu,
    ::testing::Values(PrzypadekNazwy{"gbak -b", "gbak", 4, false},
                      PrzypadekNazwy{"  /opt/my tools/gbak -b", "/opt/my", 9, false},
                      PrzypadekNazwy{"\"/opt/my tools/gbak\" -b", "/opt/my tools/gbak", 20, true},
                      // Backslashes are plain characters in the program's name.
                      PrzypadekNazwy{"\"C:\\a b\\\" x", "C:\\a b\\", 9, true},
                      PrzypadekNazwy{"/opt/\"my tools\"/gbak -b", "/opt/my tools/gbak", 20, true},
                      PrzypadekNazwy{"", "", 0, false}));

} // namespace
} // namespace zapasnik::platforma

#endif

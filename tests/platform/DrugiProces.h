// This test program started again as a second process that runs one disabled test of its own, for the
// platform tests of what two processes must not hold at once.
#pragma once

#include "WsparcieTestow.h"
#include "platform/Polecenie.h"

#include <functional>
#include <string>

namespace zapasnik::testy {

// Runs the test `test` (a DISABLED_ one, "Suite.DISABLED_Name") of this test program in a second process
// and returns its exit code, its output in `wyjscie`. The second process writes "gotowe" into `katalog`
// once it holds what it is to hold; `wTrakcie` then runs, and "stop" written there lets it end.
inline int UruchomDrugiProces(const fs::path& katalog, const std::string& test,
                              std::function<void()> wTrakcie, std::string& wyjscie)
{
    const auto program =
        Sciezka(KATALOG_DZIECI).parent_path() / (std::string("test_platform") + ROZSZERZENIE_PROGRAMU);
    platforma::OpcjeUruchomienia opcje;
    // Asked in every wait cycle: `wTrakcie` runs from there once the second process holds; the wait
    // goes on.
    opcje.przerwano = [&] {
        if (wTrakcie && fs::exists(katalog / "gotowe")) {
            wTrakcie();
            wTrakcie = {};
            ZapiszBajty(katalog / "stop", "");
        }
        return false;
    };
    const int kod = platforma::UruchomProgram(
        {Utf8(program), {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test}, {}}, &wyjscie, opcje);
    EXPECT_FALSE(wTrakcie) << "the second process never held the lock";
    return kod;
}

} // namespace zapasnik::testy

// This test program started again as a second process that runs one disabled test of its own, for the
// platform tests of what two processes must not hold at once.
#pragma once

#include "ProcesyTestow.h"
#include "WsparcieTestow.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zapasnik::testy {

// Runs the test `test` (a DISABLED_ one, "Suite.DISABLED_Name") of this test program in a second process
// and returns its exit code, its output in `wyjscie`. The second process writes "gotowe" into `katalog`
// once it holds what it is to hold; `wTrakcie` then runs, and "stop" written there lets it end.
inline int UruchomDrugiProces(const fs::path& katalog, const std::string& test,
                              std::function<void()> wTrakcie, std::string& wyjscie)
{
    const auto program =
        Sciezka(ZAPASNIK_KATALOG_DZIECI).parent_path() / (std::string("test_platform") + ROZSZERZENIE_PROGRAMU);
    // The second process runs as one of its own would: what it starts is not ended with it.
    std::atomic<bool> skonczony{false};
    std::thread obserwator;
    if (wTrakcie)
        obserwator = std::thread([&] {
            if (CzekajNa([&] { return skonczony || fs::exists(katalog / "gotowe"); }, std::chrono::seconds(60)) &&
                !skonczony) {
                wTrakcie();
                wTrakcie = {};
            }
            ZapiszBajty(katalog / "stop", "");
        });
    const fs::path plikWyjscia = katalog / "wyjscie.txt";
    const int kod = UruchomBezNadzoru(Utf8(program), {"--gtest_also_run_disabled_tests", "--gtest_filter=" + test},
                                      Utf8(plikWyjscia));
    skonczony = true;
    if (obserwator.joinable())
        obserwator.join();
    wyjscie = CzytajBajty(plikWyjscia);
    EXPECT_FALSE(wTrakcie) << "the second process never held the lock";
    return kod;
}

} // namespace zapasnik::testy

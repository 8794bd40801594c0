// What the test helpers know of the system the tests run on; each system's part is in support/linux and
// support/win32 (the Windows build runs under Wine here).
#pragma once

#include <gtest/gtest.h>

namespace zapasnik::testy {

// True in the Windows build.
bool NaWindows();

} // namespace zapasnik::testy

// Skips the current test in the Windows build, saying why (the run lists every skipped test with it).
#define ZAPASNIK_POMIN_NA_WINDOWS(powod)                                                                              \
    do {                                                                                                     \
        if (::zapasnik::testy::NaWindows())                                                                  \
            GTEST_SKIP() << (powod);                                                                         \
    } while (0)

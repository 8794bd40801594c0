// A thread of background work gives way to the others: its priority goes one step down, for that
// thread alone.
#include "platform/PriorytetWatku.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace zapasnik::platforma;

namespace {

// On Linux a higher nice value is a lower priority; on Windows a lower thread priority is.
bool Nizszy(int po, int przed)
{
#ifdef _WIN32
    return po < przed;
#else
    return po > przed;
#endif
}

TEST(PriorytetWatkuTest, ObnizaTylkoWlasnyWatek)
{
    const int glowny = PriorytetWatku();
    int przed = 0, po = 0;
    bool udane = false;
    std::string opis;
    std::thread([&] {
        przed = PriorytetWatku();
        udane = ObnizPriorytetWatku(&opis);
        po = PriorytetWatku();
    }).join();
    ASSERT_TRUE(udane) << opis;
    EXPECT_TRUE(Nizszy(po, przed)) << przed << " -> " << po;
    EXPECT_EQ(PriorytetWatku(), glowny);
}

} // namespace

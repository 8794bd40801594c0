// The single-instance guard seen from a second process: the test program starts itself as that process
// (the disabled test below), which holds the lock until told to stop, or ends without letting it go.
#include "platform/JednaInstancja.h"

#include "platform/Polecenie.h"

#include "DrugiProces.h"
#include "WsparcieTestow.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace zapasnik::platforma {
namespace {

using namespace std::chrono_literals;

const char* const ZMIENNA_KATALOGU = "ZAPASNIK_TEST_BLOKADY";
const char* const ZMIENNA_TRYBU = "ZAPASNIK_TEST_BLOKADY_TRYB";

std::string Identyfikator(const testy::fs::path& katalog)
{
    return "To jest identyfikator testu Zapasnika " + testy::Utf8(katalog);
}

// Run only in the second process, started by the tests below.
TEST(BlokadaInstancjiDrugiProces, DISABLED_TrzymaBlokade)
{
    const std::string katalog = testy::Zmienna(ZMIENNA_KATALOGU);
    if (katalog.empty())
        GTEST_SKIP();
    // Never destroyed: the lock goes only with the process.
    auto* blokada = new BlokadaInstancji(Identyfikator(testy::Sciezka(katalog)));
    if (testy::Zmienna(ZMIENNA_TRYBU) == "sprawdz") {
        // The first process holds the lock: this one, as a second instance would, sees it.
        EXPECT_TRUE(blokada->czyInnaInstancjaDziala());
        EXPECT_FALSE(blokada->utworz());
        return;
    }
    ASSERT_FALSE(blokada->czyInnaInstancjaDziala());
    ASSERT_TRUE(blokada->utworz());
    if (testy::Zmienna(ZMIENNA_TRYBU) == "porzuc")
        std::_Exit(0); // as a crash ends it: nothing is released or removed
    testy::ZapiszBajty(testy::Sciezka(katalog) / "gotowe", "");
    EXPECT_TRUE(testy::CzekajNa([&] { return testy::fs::exists(testy::Sciezka(katalog) / "stop"); }));
}

class JednaInstancja : public ::testing::Test
{
protected:
    JednaInstancja()
    {
        testy::UstawZmienna(ZMIENNA_KATALOGU, testy::Utf8(katalog.sciezka()));
        // A runtime folder of the test: the lock must not depend on it (each test's identifier is its
        // own, so tests do not meet in the user's lock folder).
        testy::fs::create_directory(katalog / "run");
        testy::UstawZmienna("XDG_RUNTIME_DIR", testy::Utf8(katalog / "run"));
    }
    ~JednaInstancja() override
    {
        testy::UstawZmienna(ZMIENNA_KATALOGU, "");
        testy::UstawZmienna(ZMIENNA_TRYBU, "");
        testy::UstawZmienna("XDG_RUNTIME_DIR", staryKatalogRoboczy);
    }

    // Starts this test program as the second process; `wTrakcie` runs while it holds the lock.
    int uruchomDrugiProces(const std::string& tryb, std::function<void()> wTrakcie = {})
    {
        testy::UstawZmienna(ZMIENNA_TRYBU, tryb);
        return testy::UruchomDrugiProces(katalog.sciezka(),
                                         "BlokadaInstancjiDrugiProces.DISABLED_TrzymaBlokade",
                                         std::move(wTrakcie), wyjscie);
    }

    std::string staryKatalogRoboczy = testy::Zmienna("XDG_RUNTIME_DIR");
    testy::KatalogTymczasowy katalog;
    std::string wyjscie;
};

TEST_F(JednaInstancja, BlokadaDrugiegoProcesuJestWidocznaIWylacznaDoJegoKonca)
{
    BlokadaInstancji blokada(Identyfikator(katalog.sciezka()));
    EXPECT_FALSE(blokada.czyInnaInstancjaDziala());
    EXPECT_EQ(uruchomDrugiProces("trzymaj",
                                 [&] {
                                     EXPECT_TRUE(blokada.czyInnaInstancjaDziala());
                                     EXPECT_FALSE(blokada.utworz());
                                 }),
              0)
        << wyjscie;

    EXPECT_FALSE(blokada.czyInnaInstancjaDziala());
    EXPECT_TRUE(blokada.utworz());
    // The lock this process holds is found too, as the named mutex is by OpenMutexW.
    EXPECT_TRUE(blokada.czyInnaInstancjaDziala());
}

TEST_F(JednaInstancja, DrugiProcesWidziBlokadeTegoProcesu)
{
    BlokadaInstancji blokada(Identyfikator(katalog.sciezka()));
    ASSERT_TRUE(blokada.utworz());
    EXPECT_EQ(uruchomDrugiProces("sprawdz"), 0) << wyjscie;
    EXPECT_TRUE(blokada.czyInnaInstancjaDziala());
}

TEST_F(JednaInstancja, ProcesZakonczonyBezZwolnieniaNieBlokujeNastepnego)
{
    EXPECT_EQ(uruchomDrugiProces("porzuc"), 0) << wyjscie;
    BlokadaInstancji blokada(Identyfikator(katalog.sciezka()));
    EXPECT_FALSE(blokada.czyInnaInstancjaDziala());
    EXPECT_TRUE(blokada.utworz());
}

TEST_F(JednaInstancja, RozneIdentyfikatorySieNieBlokuja)
{
    BlokadaInstancji pierwsza(Identyfikator(katalog.sciezka()) + " 1");
    BlokadaInstancji druga(Identyfikator(katalog.sciezka()) + " 2");
    ASSERT_TRUE(pierwsza.utworz());
    EXPECT_FALSE(druga.czyInnaInstancjaDziala());
    EXPECT_TRUE(druga.utworz());
}

} // namespace
} // namespace zapasnik::platforma

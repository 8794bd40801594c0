// What the single-instance guard needs of the system besides the lock: whose instance it is, and the
// window message by which another program calls the running instance to the front (Windows only).
#include "platform/JednaInstancja.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace zapasnik::platforma {
namespace {

class UzytkownikStrazy : public ::testing::Test
{
protected:
    ~UzytkownikStrazy() override
    {
        testy::UstawZmienna("USERDOMAIN", staraDomena);
        testy::UstawZmienna("USERNAME", staryUzytkownik);
    }

    std::string staraDomena = testy::Zmienna("USERDOMAIN");
    std::string staryUzytkownik = testy::Zmienna("USERNAME");
};

TEST_F(UzytkownikStrazy, NaWindowsDomenaINazwaZeSrodowiskaNaLinuksieNumerUzytkownika)
{
    testy::UstawZmienna("USERDOMAIN", "BIURO");
    testy::UstawZmienna("USERNAME", "jozef");
#ifdef _WIN32
    EXPECT_EQ(UzytkownikInstancji(), "BIURO\\jozef");
    testy::UstawZmienna("USERDOMAIN", "");
    EXPECT_EQ(UzytkownikInstancji(), "\\jozef");
#else
    // The environment does not count: cron, su or ssh may give another one.
    EXPECT_EQ(UzytkownikInstancji(), std::to_string(::getuid()));
#endif
}

TEST(KomunikatPrzywolania, JedenNumerNaIdentyfikatorNaWindowsBrakNaLinuksie)
{
    const unsigned a = KomunikatPrzywolania("Zapasnik test przywołania A");
    const unsigned b = KomunikatPrzywolania("Zapasnik test przywołania B");
#ifdef _WIN32
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(KomunikatPrzywolania("Zapasnik test przywołania A"), a);
#else
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
#endif
}

struct PrzypadekZdarzenia
{
    const char* rodzaj;
    int przesuniecie;   // added to the registered number to make the event's message
    bool bezKomunikatu; // the guard has no message (0)
    bool naWindows;     // on Linux never
};

class ZdarzeniePrzywolania : public ::testing::TestWithParam<PrzypadekZdarzenia>
{
};

TEST_P(ZdarzeniePrzywolania, RozpoznawaneTylkoJakoTenKomunikatOkna)
{
    const PrzypadekZdarzenia& p = GetParam();
    const unsigned zarejestrowany = KomunikatPrzywolania("Zapasnik test zdarzenia");
#ifdef _WIN32
    MSG zdarzenie{};
    zdarzenie.message = UINT(zarejestrowany + p.przesuniecie);
#else
    const unsigned zdarzenie = zarejestrowany + unsigned(p.przesuniecie);
#endif
    const unsigned komunikat = p.bezKomunikatu ? 0 : zarejestrowany;
#ifdef _WIN32
    if (p.bezKomunikatu)
        zdarzenie.message = 0;
    EXPECT_EQ(CzyKomunikatPrzywolania(p.rodzaj, &zdarzenie, komunikat), p.naWindows);
#else
    EXPECT_FALSE(CzyKomunikatPrzywolania(p.rodzaj, &zdarzenie, komunikat));
#endif
    EXPECT_FALSE(CzyKomunikatPrzywolania(p.rodzaj, nullptr, komunikat));
}

INSTANTIATE_TEST_SUITE_P(Tabela, ZdarzeniePrzywolania,
                         ::testing::Values(PrzypadekZdarzenia{"windows_generic_MSG", 0, false, true},
                                           PrzypadekZdarzenia{"windows_generic_MSG", 1, false, false},
                                           PrzypadekZdarzenia{"windows_generic_MSG", 0, true, false},
                                           PrzypadekZdarzenia{"windows_dispatcher_MSG", 0, false, false},
                                           PrzypadekZdarzenia{"xcb_generic_event_t", 0, false, false},
                                           PrzypadekZdarzenia{"", 0, false, false}));

} // namespace
} // namespace zapasnik::platforma

/*
 * Tests aAutomatArchExecute, which takes the current automatic mode, a flag saying the program
 * list is empty, a message sink and a set of steps, and returns the resulting mode. The fixture
 * replaces each step with a lambda that appends a tag to wywolania, so each test can compare the
 * exact order of steps. Turning the mode on runs the label, lock and save steps, while turning it
 * off also runs the stan step. With an empty list the mode is returned unchanged, no step runs and
 * one information message is shown.
 */
#include "schedule/AutomatArch.h"

#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiAutomatArchTestowe.h"

#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Records every step the command takes, in order.
class AutomatArchTest : public ::testing::Test
{
protected:
    AutomatArchTest()
    {
        // The tag holds the label NapisAutomatArch gives for the requested mode, so the
        // expectations check the label text and not only the flag.
        kroki.tryb = [this](bool t) { wywolania << QStringLiteral("napis:") + NapisAutomatArch(t); };
        // arg formats the bool as 0 or 1, which is why the expected tags read blokada:0 and
        // blokada:1.
        kroki.blokada = [this](bool w) { wywolania << QStringLiteral("blokada:%1").arg(w); };
        kroki.zapis = [this] { wywolania << QStringLiteral("zapis"); };
        kroki.stan = [this] { wywolania << QStringLiteral("stan"); };
    }

    KrokiAutomatArchTestowe kroki;
    QStringList wywolania;
    KomunikatyTestowe komunikaty;
};

TEST_F(AutomatArchTest, WlaczenieZmieniaNapisBlokujeIZapisuje)
{
    EXPECT_TRUE(aAutomatArchExecute(false, false, komunikaty, kroki));
    EXPECT_EQ(wywolania, (QStringList{QStringLiteral("napis:Zatrzymaj automatyczną archiwizację"),
                                      QStringLiteral("blokada:0"), QStringLiteral("zapis")}));
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

TEST_F(AutomatArchTest, WylaczenieZmieniaNapisOdblokowujeZapisujeIStosujeRegule)
{
    EXPECT_FALSE(aAutomatArchExecute(true, false, komunikaty, kroki));
    EXPECT_EQ(wywolania,
              (QStringList{QStringLiteral("napis:Uruchom automatyczną archiwizację"),
                           QStringLiteral("blokada:1"), QStringLiteral("zapis"), QStringLiteral("stan")}));
    EXPECT_TRUE(komunikaty.pokazane.isEmpty());
}

TEST_F(AutomatArchTest, ZapisWidziNowyTryb)
{
    bool tryb = false;
    QList<bool> zapisanyTryb;
    kroki.tryb = [&](bool t) { tryb = t; };
    kroki.zapis = [&] { zapisanyTryb << tryb; };
    // Feeding the returned mode into the second call covers switching on and then off, and
    // zapisanyTryb records true then false, showing the tryb step runs before zapis in both
    // directions.
    const bool wlaczony = aAutomatArchExecute(tryb, false, komunikaty, kroki);
    aAutomatArchExecute(wlaczony, false, komunikaty, kroki);
    EXPECT_EQ(zapisanyTryb, (QList<bool>{true, false}));
}

class PustaLista : public AutomatArchTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PustaLista, OdmawiaWObuKierunkachINicNieZmienia)
{
    const bool tryb = GetParam();
    // With an empty list the result equals the input for either parameter, so the command refuses
    // in both directions.
    EXPECT_EQ(aAutomatArchExecute(tryb, true, komunikaty, kroki), tryb);
    EXPECT_TRUE(wywolania.isEmpty());
    ASSERT_EQ(komunikaty.pokazane.size(), 1);
    EXPECT_EQ(komunikaty.pokazane.front().tekst,
              QStringLiteral("Lista programów do archiwizacji jest pusta."));
    EXPECT_EQ(komunikaty.pokazane.front().ikona, IkonaKomunikatu::Informacja);
    EXPECT_EQ(komunikaty.pokazane.front().tytul, QStringLiteral("Zapasnik"));
}

// A true parameter means the mode is already on, so that case is named as switching off.
INSTANTIATE_TEST_SUITE_P(ObaKierunki, PustaLista, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? std::string("Wylaczanie") : "Wlaczanie";
});

} // namespace

// The start-at-log-on entry as an XDG autostart desktop entry (the registry's Run value on Windows has
// tests of its own).
#ifndef _WIN32

#include "platform/Autostart.h"

#include "WsparcieTestow.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace zapasnik::platforma {
namespace {

// The constructor body runs after the members are initialised, so the saved XDG_CONFIG_HOME and
// HOME are the values from before the override; the destructor puts both back, since one test also
// changes HOME.
class WpisAutostartu : public ::testing::Test
{
protected:
    WpisAutostartu() { testy::UstawZmienna("XDG_CONFIG_HOME", testy::Utf8(katalog / "konfiguracja")); }
    ~WpisAutostartu() override
    {
        testy::UstawZmienna("XDG_CONFIG_HOME", staraKonfiguracja);
        testy::UstawZmienna("HOME", staryDom);
    }

    std::string wpis(const std::string& nazwa = "Zapasnik") const
    {
        return testy::CzytajBajty(katalog / ("konfiguracja/autostart/" + nazwa + ".desktop"));
    }

    static std::string Oczekiwany(const std::string& exec)
    {
        // The whole file is compared byte for byte, so the key order and the final newline are
        // part of what is checked.
        return "[Desktop Entry]\nType=Application\nName=Zapasnik\nExec=" + exec + "\nTerminal=false\n";
    }

    std::string staraKonfiguracja = testy::Zmienna("XDG_CONFIG_HOME");
    std::string staryDom = testy::Zmienna("HOME");
    testy::KatalogTymczasowy katalog;
};

// A second add replaces the Exec line in the same file, and a second remove must not throw; the
// autostart folder itself is kept, left empty.
TEST_F(WpisAutostartu, PowstajeJestNadpisywanyIUsuwany)
{
    EXPECT_TRUE(DodajWpisAutostartu("Zapasnik", "/opt/zapasnik/zapasnik"));
    EXPECT_EQ(wpis(), Oczekiwany("/opt/zapasnik/zapasnik"));
    EXPECT_TRUE(DodajWpisAutostartu("Zapasnik", "/usr/local/bin/zapasnik"));
    EXPECT_EQ(wpis(), Oczekiwany("/usr/local/bin/zapasnik"));

    UsunWpisAutostartu("Zapasnik");
    EXPECT_FALSE(testy::fs::exists(katalog / "konfiguracja/autostart/Zapasnik.desktop"));
    EXPECT_NO_THROW(UsunWpisAutostartu("Zapasnik"));
    EXPECT_TRUE(testy::fs::is_empty(katalog / "konfiguracja/autostart"));
}

TEST_F(WpisAutostartu, BezXdgConfigHomeTrafiaDoKonfiguracjiWKataloguDomowym)
{
    // An empty XDG_CONFIG_HOME counts as unset, so the entry goes under HOME/.config/autostart.
    testy::UstawZmienna("XDG_CONFIG_HOME", "");
    testy::UstawZmienna("HOME", testy::Utf8(katalog / "dom"));
    testy::fs::create_directory(katalog / "dom");
    EXPECT_TRUE(DodajWpisAutostartu("Zapasnik", "/opt/zapasnik/zapasnik"));
    EXPECT_EQ(testy::CzytajBajty(katalog / "dom/.config/autostart/Zapasnik.desktop"),
              Oczekiwany("/opt/zapasnik/zapasnik"));
}

struct PrzypadekExec
{
    const char* sciezka;
    const char* exec;
};

class ZapisExec : public WpisAutostartu, public ::testing::WithParamInterface<PrzypadekExec>
{
};

TEST_P(ZapisExec, CytujeIZnakujeJakWymagaFormatWpisu)
{
    EXPECT_TRUE(DodajWpisAutostartu("Zapasnik", GetParam().sciezka));
    EXPECT_EQ(wpis(), Oczekiwany(GetParam().exec));
}

// Each row pairs a path with the Exec text expected in the file. A space, apostrophe or
// parenthesis makes the path quoted. A quote, dollar or backtick inside the quotes gets one
// backslash, and every backslash is then doubled again for the entry's string format. For example,
// "/opt/a\b" becomes "/opt/a\\\\b" with four backslashes. A percent sign is doubled without
// quoting, and non-ASCII letters stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ZapisExec,
    ::testing::Values(PrzypadekExec{"/opt/Zapaśnik/zapasnik", "/opt/Zapaśnik/zapasnik"},
                      PrzypadekExec{"/opt/Moje programy/zapasnik", "\"/opt/Moje programy/zapasnik\""},
                      PrzypadekExec{"/opt/a\"b/c$d`e", "\"/opt/a\\\\\"b/c\\\\$d\\\\`e\""},
                      PrzypadekExec{"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
                      PrzypadekExec{"/opt/100%/zapasnik", "/opt/100%%/zapasnik"},
                      PrzypadekExec{"/opt/it's (x)/z", "\"/opt/it's (x)/z\""}));

TEST_F(WpisAutostartu, NiezapisywalnaKonfiguracjaDajeFalszIOpisSystemu)
{
    // A file where the configuration folder should be: no one, root included, can create the entry.
    testy::ZapiszBajty(katalog / "konfiguracja", "");
    std::string opis;
    EXPECT_FALSE(DodajWpisAutostartu("Zapasnik", "/opt/zapasnik/zapasnik", &opis));
    // The configuration path is a plain file, so creating the folder under it fails with ENOTDIR.
    EXPECT_EQ(opis, std::strerror(ENOTDIR));
    EXPECT_FALSE(DodajWpisAutostartu("Zapasnik", "/opt/zapasnik/zapasnik"));
    EXPECT_NO_THROW(UsunWpisAutostartu("Zapasnik"));
}

class NazwaWpisu : public WpisAutostartu, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(NazwaWpisu, NiebedacaNazwaPlikuNieDajeWpisu)
{
    std::string opis;
    EXPECT_FALSE(DodajWpisAutostartu(GetParam(), "/opt/zapasnik/zapasnik", &opis));
    EXPECT_FALSE(opis.empty());
    // A rejected name must fail before the autostart folder is even created.
    EXPECT_FALSE(testy::fs::exists(katalog / "konfiguracja/autostart")) << "nothing written";
}

// The length 3 keeps the embedded NUL, which the C-string constructor would cut off.
INSTANTIATE_TEST_SUITE_P(Tabela, NazwaWpisu,
                         ::testing::Values(std::string(), ".", "..", "a/b", std::string("a\0b", 3)));

} // namespace
} // namespace zapasnik::platforma

#endif

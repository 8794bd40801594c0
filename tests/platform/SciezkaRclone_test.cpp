// Where rclone is found: beside the tool first, then the system's place for it (/usr/bin on Linux, the
// PATH on Windows), nowhere else.
#include "platform/SciezkaRclone.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

namespace zapasnik::platforma {
namespace {

#ifdef _WIN32
inline constexpr const char* NAZWA_RCLONE = "rclone.exe";
inline constexpr bool PATH_PRZESZUKIWANY = true;
#else
inline constexpr const char* NAZWA_RCLONE = "rclone";
inline constexpr bool PATH_PRZESZUKIWANY = false;
#endif

// What stands where, and which one is taken.
enum class Wybrany
{
    ObokNarzedzia,
    ZeSciezkiPath,
    Systemowy, // Linux: /usr/bin/rclone when it is there; Windows: none (the PATH holds only our folder)
};

struct PrzypadekRclone
{
    const char* nazwa;
    bool obokNarzedzia;   // an rclone in the tool's folder
    bool obokWykonywalny; // ... that this user may run (Linux; Windows has no such mark)
    bool naSciezcePath;   // an rclone in a folder that is the only entry of PATH
    Wybrany wybrany;
};

class SciezkaRcloneTest : public testing::TestWithParam<PrzypadekRclone>
{
protected:
    void SetUp() override { m_path = testy::Zmienna("PATH"); }
    void TearDown() override { testy::UstawZmienna("PATH", m_path); }

    static void Program(const testy::fs::path& plik, bool wykonywalny)
    {
        testy::ZapiszBajty(plik, "#!/bin/sh\n");
        testy::fs::permissions(plik, wykonywalny
                                         ? testy::fs::perms::owner_all
                                         : testy::fs::perms::owner_read | testy::fs::perms::owner_write);
    }

    std::string m_path;
};

TEST_P(SciezkaRcloneTest, BierzeRcloneZeSwoichMiejsc)
{
    const PrzypadekRclone& p = GetParam();
    testy::KatalogTymczasowy tmp;
    const testy::fs::path narzedzie = tmp / "narzędzie";
    const testy::fs::path sciezka = tmp / "ścieżka";
    testy::fs::create_directories(narzedzie);
    testy::fs::create_directories(sciezka);
    if (p.obokNarzedzia)
        Program(narzedzie / NAZWA_RCLONE, p.obokWykonywalny);
    if (p.naSciezcePath)
        Program(sciezka / NAZWA_RCLONE, true);
    testy::UstawZmienna("PATH", testy::Utf8(sciezka));

    std::string oczekiwany;
    switch (p.wybrany) {
    case Wybrany::ObokNarzedzia:
        oczekiwany = testy::Utf8(narzedzie / NAZWA_RCLONE);
        break;
    case Wybrany::ZeSciezkiPath:
        oczekiwany = PATH_PRZESZUKIWANY ? testy::Utf8(sciezka / NAZWA_RCLONE) : std::string();
        break;
    case Wybrany::Systemowy:
        break;
    }
    // Where the PATH is not searched, or nothing is found in our folders, the system's own is taken.
    if (oczekiwany.empty() && !PATH_PRZESZUKIWANY && testy::fs::exists("/usr/bin/rclone"))
        oczekiwany = "/usr/bin/rclone";

    EXPECT_EQ(SciezkaRclone(testy::Utf8(narzedzie)), oczekiwany);
}

INSTANTIATE_TEST_SUITE_P(
    Miejsca, SciezkaRcloneTest,
    testing::Values(PrzypadekRclone{"ObokNarzedzia", true, true, true, Wybrany::ObokNarzedzia},
                    PrzypadekRclone{"TylkoNaSciezcePath", false, false, true, Wybrany::ZeSciezkiPath},
                    PrzypadekRclone{"Nigdzie", false, false, false, Wybrany::Systemowy}
#ifndef _WIN32
                    ,
                    PrzypadekRclone{"ObokNarzedziaBezPrawaUruchomienia", true, false, false,
                                    Wybrany::Systemowy}
#endif
                    ),
    [](const testing::TestParamInfo<PrzypadekRclone>& info) { return std::string(info.param.nazwa); });

} // namespace
} // namespace zapasnik::platforma

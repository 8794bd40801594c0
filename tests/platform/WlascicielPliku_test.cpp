// The local Firebird server's access to a folder and the handing over of a database file to it. On
// Linux the server runs as the "firebird" user (the test machine has the server installed); on Windows
// it has the system's rights.
#include "platform/WlascicielPliku.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zapasnik;
using platforma::DostepSerwera;

namespace {

struct PrzypadekKatalogu
{
    const char* nazwa;
    unsigned prawaPoDrodze; // the folder that holds the tested one
    unsigned prawa;         // the tested folder (0: it does not exist)
    DostepSerwera jakoRoot;
    DostepSerwera jakoWlasciciel; // run by the folders' owner, another user than root and the server's
};

void PrintTo(const PrzypadekKatalogu& p, std::ostream* os)
{
    *os << p.nazwa;
}

class DostepSerweraTest : public ::testing::TestWithParam<PrzypadekKatalogu>
{
};

} // namespace

TEST_P(DostepSerweraTest, WedlugPrawFolderuIDrogiDoNiego)
{
    const PrzypadekKatalogu& p = GetParam();
    testy::KatalogTymczasowy katalog;
    const testy::fs::path posredni = katalog / "droga";
    const testy::fs::path badany = posredni / "bazy żółte";
    testy::fs::create_directory(posredni);
    if (p.prawa)
        testy::fs::create_directory(badany);
#ifndef _WIN32
    ASSERT_NE(::getpwnam("firebird"), nullptr) << "no firebird user: the Firebird server is not installed";
    ASSERT_EQ(::chmod(katalog.sciezka().c_str(), 0755), 0);
    if (p.prawa) {
        ASSERT_EQ(::chmod(badany.c_str(), p.prawa), 0);
    }
    ASSERT_EQ(::chmod(posredni.c_str(), p.prawaPoDrodze), 0);
    const DostepSerwera oczekiwany = ::geteuid() == 0 ? p.jakoRoot : p.jakoWlasciciel;
#else
    const DostepSerwera oczekiwany = DostepSerwera::Systemowy;
#endif

    EXPECT_EQ(platforma::DostepSerweraDoKatalogu(testy::Utf8(badany)), oczekiwany);
}

INSTANTIATE_TEST_SUITE_P(
    Katalogi, DostepSerweraTest,
    ::testing::Values(
        PrzypadekKatalogu{"otwarty", 0755, 0777, DostepSerwera::Tworzy, DostepSerwera::Tworzy},
        PrzypadekKatalogu{"lepki", 0755, 01777, DostepSerwera::Tworzy, DostepSerwera::Tworzy},
        PrzypadekKatalogu{"do_odczytu", 0755, 0755, DostepSerwera::PoPrzekazaniu, DostepSerwera::BezDostepu},
        PrzypadekKatalogu{"zamkniety", 0755, 0700, DostepSerwera::BezDostepu, DostepSerwera::BezDostepu},
        PrzypadekKatalogu{"zamknieta_droga", 0700, 0777, DostepSerwera::BezDostepu,
                          DostepSerwera::BezDostepu},
        PrzypadekKatalogu{"brak", 0755, 0, DostepSerwera::BezDostepu, DostepSerwera::BezDostepu}));

TEST(WlascicielPliku, PlikTrafiaDoSerwera)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path plik = katalog / "odtworzona baza.GDB";
    testy::ZapiszBajty(plik, "baza");
#ifndef _WIN32
    ASSERT_EQ(::chmod(plik.c_str(), 0600), 0);
    const passwd* serwer = ::getpwnam("firebird");
    ASSERT_NE(serwer, nullptr) << "no firebird user: the Firebird server is not installed";
    const uid_t uidSerwera = serwer->pw_uid;
    const gid_t gidSerwera = serwer->pw_gid;
    const bool root = ::geteuid() == 0;

    EXPECT_EQ(platforma::PrzekazPlikSerwerowi(testy::Utf8(plik)), root);

    struct stat st
    {
    };
    ASSERT_EQ(::stat(plik.c_str(), &st), 0);
    if (root) {
        EXPECT_EQ(st.st_uid, uidSerwera);
        EXPECT_EQ(st.st_gid, gidSerwera);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        // Already the server's: nothing to do, and still true.
        EXPECT_TRUE(platforma::PrzekazPlikSerwerowi(testy::Utf8(plik)));
    }
    EXPECT_FALSE(platforma::PrzekazPlikSerwerowi(testy::Utf8(katalog / "nie ma.GDB")));
#else
    EXPECT_TRUE(platforma::PrzekazPlikSerwerowi(testy::Utf8(plik)));
#endif
    EXPECT_EQ(testy::CzytajBajty(plik), "baza");
}

// Files and folders made after TylkoDlaWlasciciela, by this process and by the programs it starts, are
// the owner's alone whatever umask the process was started with.
#include "platform/Prywatnosc.h"
#include "platform/Polecenie.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zapasnik::platforma {
namespace {

#ifndef _WIN32

unsigned Prawa(const testy::fs::path& sciezka)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(sciezka.c_str(), &st), 0) << sciezka;
    return st.st_mode & 07777;
}

TEST(Prywatnosc, NowePlikiIKatalogiTylkoDlaWlascicielaTakzeUDzieci)
{
    testy::KatalogTymczasowy katalog;
    testy::ZapiszBajty(katalog / "istniejacy.txt", "x");
    ::chmod(testy::Utf8(katalog / "istniejacy.txt").c_str(), 0644);

    const mode_t dawna = ::umask(022);
    TylkoDlaWlasciciela();
    testy::ZapiszBajty(katalog / "wlasny.txt", "x");
    testy::fs::create_directory(katalog / "wlasny");
    // A child such as gbak inherits it.
    const int kod = UruchomProgram(
        {"/bin/sh",
         {"-c", "cd \"$1\" && echo x > dziecka.txt && mkdir dziecka && echo y >> istniejacy.txt", "sh",
          testy::Utf8(katalog.sciezka())},
         {}},
        nullptr);
    ::umask(dawna);
    ASSERT_EQ(kod, 0);

    EXPECT_EQ(Prawa(katalog / "wlasny.txt"), 0600u);
    EXPECT_EQ(Prawa(katalog / "wlasny"), 0700u);
    EXPECT_EQ(Prawa(katalog / "dziecka.txt"), 0600u);
    EXPECT_EQ(Prawa(katalog / "dziecka"), 0700u);
    // An existing file keeps its permissions.
    EXPECT_EQ(Prawa(katalog / "istniejacy.txt"), 0644u);
    EXPECT_EQ(testy::CzytajBajty(katalog / "istniejacy.txt"), "xy\n");
}

#endif

} // namespace
} // namespace zapasnik::platforma

// The destination's test behind "Sprawdź": against a real server it makes the folder, writes and
// deletes a small file, and says plainly what is wrong when it cannot.
#include "SerweryZdalne.h"

#include "support/DrukowanieTestow.h"
#include "support/Pliki.h"
#include "support/System.h"

#include "core/Dziennik.h"
#include "programs/UruchamiaczPolecen.h"
#include "remote/Wysylanie.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Each value picks the one fault the test sets up before the check; Brak sets up none.
enum class Usterka
{
    Brak,
    SerwerWylaczony,
    ZleLogowanie,
    NieznaneMiejsce, // the remote's name is not in rclone's configuration
};

struct PrzypadekSprawdzenia
{
    const char* nazwa;
    RodzajSerwera serwer;
    Usterka usterka;
    // Compared verbatim with what sprawdzCel returns.
    const char* odpowiedz; // empty: all is well
};

class SprawdzenieCeluTest : public ::testing::TestWithParam<PrzypadekSprawdzenia>
{
};

TEST_P(SprawdzenieCeluTest, MowiCoJestNieTak)
{
    ZAPASNIK_POMIN_NA_WINDOWS(
        "rclone and the test servers run on Linux only (rclone is not available under Wine here)");
    if (const QString brak = SerwerZdalny::CzegoBrakuje(); !brak.isEmpty())
        GTEST_SKIP() << brak.toStdString();
    const PrzypadekSprawdzenia& p = GetParam();
    KatalogDlaSerwera katalog;
    SerwerZdalny serwer(p.serwer, katalog.sciezka());
    const QString blad = serwer.uruchom();
    ASSERT_TRUE(blad.isEmpty()) << blad.toStdString();
    const QString konfiguracja = katalog.sciezka() + QStringLiteral("/rclone.conf");
    // The port is fixed at preparation, so this configuration still names the same port after a
    // stop.
    ZapiszPlik(konfiguracja, serwer.konfiguracjaRclone(p.usterka == Usterka::ZleLogowanie).toUtf8());
    // Stopped only after the configuration is written, so rclone is sent to a port where nothing
    // listens any more.
    if (p.usterka == Usterka::SerwerWylaczony)
        serwer.zatrzymaj();

    SystemowyUruchamiacz uruchamiacz;
    Dziennik dziennik;
    // "inny" is a remote name the written configuration never defines.
    const CelWysylania cel{.cel = p.usterka == Usterka::NieznaneMiejsce ? QStringLiteral("inny:kopie")
                                                                        : serwer.cel(),
                           .konfiguracja = konfiguracja};
    Wysylanie wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik}, cel);

    EXPECT_EQ(wysylanie.sprawdzCel(), QString::fromUtf8(p.odpowiedz));
    // The test leaves the folder and nothing in it.
    if (p.usterka == Usterka::Brak) {
        // Only in the good cases must the check remove its own test file; hidden entries count, so
        // a leftover dot-file fails too.
        EXPECT_TRUE(
            QDir(serwer.katalogDanych()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

// The name generator turns each case's nazwa into the test's name suffix, so every nazwa must be
// unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, SprawdzenieCeluTest,
    ::testing::Values(PrzypadekSprawdzenia{"SftpDobry", RodzajSerwera::Sftp, Usterka::Brak, ""},
                      PrzypadekSprawdzenia{"SmbDobry", RodzajSerwera::Smb, Usterka::Brak, ""},
                      PrzypadekSprawdzenia{"SftpWylaczony", RodzajSerwera::Sftp, Usterka::SerwerWylaczony,
                                           "serwer nie przyjmuje połączeń (czy jest włączony?)"},
                      PrzypadekSprawdzenia{"SmbWylaczony", RodzajSerwera::Smb, Usterka::SerwerWylaczony,
                                           "serwer nie przyjmuje połączeń (czy jest włączony?)"},
                      PrzypadekSprawdzenia{
                          "SftpZleLogowanie", RodzajSerwera::Sftp, Usterka::ZleLogowanie,
                          "serwer odrzucił logowanie (sprawdź użytkownika, hasło lub klucz)"},
                      PrzypadekSprawdzenia{"SmbZleLogowanie", RodzajSerwera::Smb, Usterka::ZleLogowanie,
                                           "serwer odrzucił logowanie (sprawdź użytkownika i hasło)"},
                      PrzypadekSprawdzenia{"NieznaneMiejsce", RodzajSerwera::Sftp, Usterka::NieznaneMiejsce,
                                           "w konfiguracji rclone nie ma takiego zdalnego miejsca"}),
    [](const ::testing::TestParamInfo<PrzypadekSprawdzenia>& info) { return std::string(info.param.nazwa); });

} // namespace

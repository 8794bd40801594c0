// On Windows the tool is a window program (no console window beside the tray icon), and the console
// launcher zapasnik.com beside it makes a console wait for it: the launcher hands the tool its
// arguments untouched and its redirections, and ends with the tool's exit code.
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/UruchomienieNarzedzia.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const char* const TYLKO_WINDOWS = "Windows' own kinds of executables (window and console programs)";

// The subsystem in an executable's PE header (2: a window program, 3: a console program); 0 when it is no
// PE file.
int PodsystemPE(const QString& plik)
{
    const QByteArray bajty = CzytajPlik(plik);
    if (bajty.size() < 0x40 || !bajty.startsWith("MZ"))
        return 0;
    const qint64 pe = qFromLittleEndian<quint32>(bajty.constData() + 0x3c);
    // "PE\0\0", the file header (20 bytes), then the optional header, whose subsystem is at 68.
    if (pe + 24 + 70 > bajty.size() || bajty.mid(pe, 4) != QByteArray("PE\0\0", 4))
        return 0;
    return qFromLittleEndian<quint16>(bajty.constData() + pe + 24 + 68);
}

class UruchomienieZKonsoli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!NaWindows())
            GTEST_SKIP() << TYLKO_WINDOWS;
        ASSERT_TRUE(katalog.isValid());
        ASSERT_TRUE(UtworzKatalogNarzedzia(katalog.path(), true));
        ASSERT_TRUE(
            QFile::copy(QFileInfo(QStringLiteral(ZAPASNIK_PROGRAM)).path() + QStringLiteral("/zapasnik.com"),
                        launcher()));
    }

    QString launcher() const { return katalog.filePath(QStringLiteral("zapasnik.com")); }

    WynikNarzedzia uruchom(const QString& program, const QStringList& argumenty)
    {
        QProcess p;
        p.setProcessEnvironment(SrodowiskoBezEkranu());
        p.setWorkingDirectory(katalog.path());
        p.start(program, argumenty);
        EXPECT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
        return ZaczekajNaNarzedzie(p, 60000);
    }

    QTemporaryDir katalog;
};

TEST_F(UruchomienieZKonsoli, NarzedzieJestProgramemOkienkowymALauncherKonsolowym)
{
    EXPECT_EQ(PodsystemPE(ProgramWKatalogu(katalog.path())), 2);
    EXPECT_EQ(PodsystemPE(launcher()), 3);
}

struct PrzypadekLaunchera
{
    const char* opis;
    QStringList argumenty;
    int kod;
    const char* naWyjsciu; // "" when standard output stays empty
    const char* naBledach;
};

void PrintTo(const PrzypadekLaunchera& p, std::ostream* os)
{
    *os << p.opis;
}

class LauncherKonsoli : public UruchomienieZKonsoli, public ::testing::WithParamInterface<PrzypadekLaunchera>
{
};

// The launcher gives what the tool itself gives: the same output, errors and exit code.
TEST_P(LauncherKonsoli, DajeWyjscieIKodNarzedzia)
{
    const PrzypadekLaunchera& p = GetParam();
    const WynikNarzedzia przezLauncher = uruchom(launcher(), p.argumenty);
    const WynikNarzedzia wprost = uruchom(ProgramWKatalogu(katalog.path()), p.argumenty);
    EXPECT_EQ(przezLauncher.kod, p.kod) << przezLauncher.bledy.toStdString();
    EXPECT_TRUE(przezLauncher.wyjscie.contains(QString::fromUtf8(p.naWyjsciu)))
        << przezLauncher.wyjscie.toStdString();
    EXPECT_TRUE(przezLauncher.bledy.contains(QString::fromUtf8(p.naBledach)))
        << przezLauncher.bledy.toStdString();
    if (!*p.naWyjsciu) {
        EXPECT_TRUE(przezLauncher.wyjscie.isEmpty()) << przezLauncher.wyjscie.toStdString();
    }
    EXPECT_EQ(przezLauncher.kod, wprost.kod);
    EXPECT_EQ(przezLauncher.wyjscie, wprost.wyjscie);
    EXPECT_EQ(przezLauncher.bledy, wprost.bledy);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, LauncherKonsoli,
    ::testing::Values(
        PrzypadekLaunchera{"pomoc", {QStringLiteral("--help")}, 0, "zapasnik --archiwizuj", ""},
        PrzypadekLaunchera{
            "nieznana_opcja", {QStringLiteral("--nieznana")}, 2, "", "Nieznana opcja: --nieznana"},
        // An argument with a blank and Polish letters arrives whole.
        PrzypadekLaunchera{"argument_ze_spacja", {QStringLiteral("opcja źdźbło")}, 2, "", "opcja źdźbło"},
        // No settings and an empty list: the job's own exit code.
        PrzypadekLaunchera{"pusta_lista",
                           {QStringLiteral("--archiwizuj")},
                           2,
                           "",
                           "Lista programów do archiwizacji jest pusta."}),
    [](const auto& info) { return std::string(info.param.opis); });

} // namespace

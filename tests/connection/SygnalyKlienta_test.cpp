// The Firebird client installs handlers of SIGINT and SIGTERM of its own at its first connection. The
// process keeps its own: a stop request still ends a process with the default handling, reaches the
// tool's handling when it is installed, and does not shut the client down for the checks that follow.
#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/System.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

class SygnalyKlienta : public testing::Test
{
protected:
    void SetUp() override
    {
        ZAPASNIK_POMIN_NA_WINDOWS(
            "the Firebird client's own handlers of SIGINT and SIGTERM are POSIX signal handlers, "
            "and the client library for Windows (fbclient.dll) is not to be had here");
        ASSERT_TRUE(SerwerFirebirdDziala()) << "the local Firebird server does not answer";
        baza = katalog.sciezka() + QStringLiteral("/baza.fdb");
        UtworzBaze(baza, QStringLiteral("CREATE TABLE T (A INTEGER);"));
    }

    void TearDown() override
    {
        if (dziecko.state() != QProcess::NotRunning) {
            dziecko.kill();
            dziecko.waitForFinished(5000);
        }
    }

    void uruchom(const QStringList& dodatkowe = {})
    {
        dziecko.start(QStringLiteral(ZAPASNIK_DZIECKO_KLIENTA),
                      QStringList{QStringLiteral("localhost"), baza} + dodatkowe);
        ASSERT_TRUE(dziecko.waitForStarted(10000));
    }

    // Waits (a minute at the most) until the child's output holds `tekst`.
    bool czekajNa(const QString& tekst)
    {
        QElapsedTimer czas;
        czas.start();
        while (!wyjscie.contains(tekst) && czas.elapsed() < 60000 &&
               dziecko.state() != QProcess::NotRunning) {
            dziecko.waitForReadyRead(100);
            wyjscie += QString::fromUtf8(dziecko.readAllStandardOutput());
        }
        return wyjscie.contains(tekst);
    }

    KatalogDlaSerwera katalog;
    QString baza;
    QProcess dziecko;
    QString wyjscie;
};

TEST_F(SygnalyKlienta, PoDwochSprawdzeniachSIGTERMKonczyProces)
{
    uruchom();
    ASSERT_TRUE(czekajNa(QStringLiteral("czekam;"))) << wyjscie.toStdString();
    dziecko.write("\n");
    ASSERT_TRUE(czekajNa(QStringLiteral("gotowe;"))) << wyjscie.toStdString();
    EXPECT_EQ(wyjscie, QStringLiteral("1;czekam;1;gotowe;"));

    dziecko.terminate(); // SIGTERM
    ASSERT_TRUE(dziecko.waitForFinished(20000)) << "SIGTERM did not end the process";
    EXPECT_EQ(dziecko.exitStatus(), QProcess::CrashExit);
}

TEST_F(SygnalyKlienta, SIGTERMDocieraDoNaszejObslugiASprawdzeniaDzialajaDalej)
{
    uruchom({QStringLiteral("przechwytuj")});
    ASSERT_TRUE(czekajNa(QStringLiteral("czekam;"))) << wyjscie.toStdString();
    // The request comes after the client's first connection, before the second.
    dziecko.terminate(); // SIGTERM
    dziecko.write("\n");
    ASSERT_TRUE(dziecko.waitForFinished(60000));
    wyjscie += QString::fromUtf8(dziecko.readAllStandardOutput());
    EXPECT_EQ(dziecko.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(dziecko.exitCode(), 0);
    EXPECT_EQ(wyjscie, QStringLiteral("1;czekam;1;gotowe;przerwano:15"));
}

} // namespace

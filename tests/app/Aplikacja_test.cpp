// The GUI start-up: the process-wide formats, the single-instance guard with its channel, and a
// second copy of the built tool refused while the first keeps running.
#include "app/Aplikacja.h"
#include "app/StrazInstancji.h"

#include "support/GlowneTestowe.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

TEST(FormatyProcesu, PrzecinekDziesietny)
{
    UstawFormatyProcesu();
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
}

QString NowyIdentyfikator()
{
    return QStringLiteral("Zapasnik test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(StrazInstancji, DrugaStrazTegoSamegoIdentyfikatoraJestOdrzucana)
{
    AplikacjaTestowa();
    const QString id = NowyIdentyfikator();
    StrazInstancji pierwsza(id);
    ASSERT_TRUE(pierwsza.zajmij());
    EXPECT_TRUE(pierwsza.nasluchuje());
    StrazInstancji druga(id);
    EXPECT_FALSE(druga.zajmij());
    EXPECT_FALSE(druga.nasluchuje());
    // Another identifier is another instance.
    StrazInstancji inna(NowyIdentyfikator());
    EXPECT_TRUE(inna.zajmij());
}

TEST(StrazInstancji, WiadomoscKanalemPrzywolujeOkno)
{
    AplikacjaTestowa();
    const QString id = NowyIdentyfikator();
    StrazInstancji straz(id);
    ASSERT_TRUE(straz.zajmij());
    QSignalSpy przywolania(&straz, &StrazInstancji::przywolanie);
    EXPECT_TRUE(StrazInstancji::Przywolaj(id));
    EXPECT_TRUE(przywolania.count() == 1 || przywolania.wait(5000));

    // Through the channel, the running window comes back from the tray.
    SrodowiskoGlownego srodowisko;
    auto okno = srodowisko.utworzOkno();
    QObject::connect(&straz, &StrazInstancji::przywolanie, okno.get(), [&] { okno->aOtworzExecute(); });
    okno->hide();
    EXPECT_TRUE(StrazInstancji::Przywolaj(id));
    EXPECT_TRUE(przywolania.wait(5000));
    EXPECT_TRUE(okno->isVisible());

    EXPECT_FALSE(StrazInstancji::Przywolaj(NowyIdentyfikator(), 200));
    EXPECT_NE(StrazInstancji::NazwaKanalu(id), StrazInstancji::NazwaKanalu(NowyIdentyfikator()));
}

// Two copies of the built tool in a folder of their own; the per-user lock and the channel live in
// a runtime folder of the test (XDG_RUNTIME_DIR, TMPDIR), and messages go to standard error.
class DrugaInstancja : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(narzedzia.isValid() && srodowisko.isValid());
        program = narzedzia.filePath(QStringLiteral("zapasnik"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZAPASNIK_PROGRAM), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), srodowisko.path());
        env.insert(QStringLiteral("TMPDIR"), srodowisko.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), srodowisko.filePath(QStringLiteral("konfiguracja")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZAPASNIK_KOMUNIKATY"), QStringLiteral("stderr"));
        for (QProcess* p : {&pierwsza, &druga}) {
            p->setProgram(program);
            p->setProcessEnvironment(env);
            p->setWorkingDirectory(narzedzia.path());
        }
    }

    void TearDown() override
    {
        if (pierwsza.state() != QProcess::NotRunning) {
            pierwsza.kill();
            pierwsza.waitForFinished(5000);
        }
    }

    // True once the first instance listens on its channel (its lock is taken by then).
    bool czekajNaKanal()
    {
        const QString kanal = srodowisko.filePath(StrazInstancji::NazwaKanalu());
        QElapsedTimer czas;
        czas.start();
        while (czas.elapsed() < 20000 && pierwsza.state() != QProcess::NotRunning) {
            QLocalSocket gniazdo;
            gniazdo.connectToServer(kanal);
            if (gniazdo.waitForConnected(200))
                return true;
            pierwsza.waitForFinished(100);
        }
        return false;
    }

    QTemporaryDir narzedzia;
    QTemporaryDir srodowisko;
    QString program;
    QProcess pierwsza;
    QProcess druga;
};

TEST_F(DrugaInstancja, JestOdrzucanaAPierwszaDzialaDalej)
{
    AplikacjaTestowa();
    pierwsza.start();
    ASSERT_TRUE(pierwsza.waitForStarted(10000));
    ASSERT_TRUE(czekajNaKanal()) << pierwsza.readAllStandardError().toStdString();
    // The first start writes the settings next to the copied tool, key by key, while its window is
    // made: the channel is up before that, so the whole file (its last section) is waited for.
    const QString plikUstawien = narzedzia.filePath(QStringLiteral("konfig.ini"));
    QElapsedTimer czas;
    czas.start();
    while (czas.elapsed() < 20000 && pierwsza.state() != QProcess::NotRunning &&
           !(QFile::exists(plikUstawien) && CzytajPlik(plikUstawien).contains("[Parametry]")))
        pierwsza.waitForFinished(50);
    EXPECT_TRUE(QFile::exists(narzedzia.filePath(QStringLiteral("konfig.ini"))));
    const QByteArray ustawienia = CzytajPlik(narzedzia.filePath(QStringLiteral("konfig.ini")));

    druga.start();
    ASSERT_TRUE(druga.waitForFinished(20000));
    EXPECT_EQ(druga.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(druga.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(druga.readAllStandardError()).trimmed(),
              QStringLiteral("Zapasnik: Program Zapasnik jest już uruchomiony.\nNie można uruchomic drugiego "
                             "egzemplarza tej aplikacji."));

    // The running instance is not affected: it still runs, listens, and its settings are untouched.
    EXPECT_EQ(pierwsza.state(), QProcess::Running);
    EXPECT_TRUE(czekajNaKanal());
    EXPECT_EQ(CzytajPlik(narzedzia.filePath(QStringLiteral("konfig.ini"))), ustawienia);
}

} // namespace

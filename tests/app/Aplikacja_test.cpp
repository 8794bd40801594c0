// The GUI start-up: the process-wide formats, the single-instance guard with its channel, and a
// second copy of the built tool refused while the first keeps running.
#include "app/Aplikacja.h"
#include "app/StrazInstancji.h"

#include "support/GlowneTestowe.h"
#include "support/KatalogNarzedzia.h"
#include "support/UruchomienieNarzedzia.h"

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

// Two copies of the built tool in a folder of their own, messages on standard error. The first runs in
// a desktop login's environment; the second in the environment of the parameter: the same, or one of
// cron, su or ssh, without the runtime folder and with another temporary folder.
class DrugaInstancja : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ZAPASNIK_POMIN_NA_WINDOWS(OKNO_BEZ_EKRANU_WINE);
        ASSERT_TRUE(narzedzia.isValid() && srodowisko.isValid());
        program = ProgramWKatalogu(narzedzia.path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZAPASNIK_PROGRAM), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), srodowisko.path());
        env.insert(QStringLiteral("TMPDIR"), srodowisko.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), srodowisko.filePath(QStringLiteral("konfiguracja")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZAPASNIK_KOMUNIKATY"), QStringLiteral("stderr"));
        DodajWtyczkiTestow(env);
        for (QProcess* p : {&pierwsza, &druga}) {
            p->setProgram(program);
            p->setProcessEnvironment(env);
            p->setWorkingDirectory(narzedzia.path());
        }
        if (GetParam()) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("TMPDIR"), inny.path());
            druga.setProcessEnvironment(env);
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
        const QString kanal = StrazInstancji::NazwaKanalu();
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
    QTemporaryDir inny;
    QString program;
    QProcess pierwsza;
    QProcess druga;
};

TEST_P(DrugaInstancja, JestOdrzucanaAPierwszaDzialaDalej)
{
    AplikacjaTestowa();
    pierwsza.start();
    ASSERT_TRUE(pierwsza.waitForStarted(10000));
    ASSERT_TRUE(czekajNaKanal()) << pierwsza.readAllStandardError().toStdString();
    // The first start wrote the settings next to the copied tool (the channel listens before they
    // are written: the last key shows that they are all there).
    QElapsedTimer czas;
    czas.start();
    const QString konfig = narzedzia.filePath(QStringLiteral("konfig.ini"));
    while (!(QFile::exists(konfig) && CzytajPlik(konfig).contains("Automat=")) && czas.elapsed() < 20000)
        pierwsza.waitForFinished(100);
    ASSERT_TRUE(QFile::exists(konfig));
    const QByteArray ustawienia = CzytajPlik(konfig);
    EXPECT_TRUE(ustawienia.contains("Automat="));

    druga.start();
    ASSERT_TRUE(druga.waitForFinished(20000));
    EXPECT_EQ(druga.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(druga.exitCode(), 0);
    // (Qt may warn of the missing runtime folder first.)
    const QString bledyDrugiej = QString::fromUtf8(druga.readAllStandardError()).trimmed();
    EXPECT_TRUE(
        bledyDrugiej.endsWith(QStringLiteral("Zapasnik: Program Zapasnik jest już uruchomiony.\nNie można "
                                             "uruchomic drugiego egzemplarza tej aplikacji.")))
        << bledyDrugiej.toStdString();

    // The running instance is not affected: it still runs, listens, and its settings are untouched.
    EXPECT_EQ(pierwsza.state(), QProcess::Running);
    EXPECT_TRUE(czekajNaKanal());
    EXPECT_EQ(CzytajPlik(narzedzia.filePath(QStringLiteral("konfig.ini"))), ustawienia);
}

INSTANTIATE_TEST_SUITE_P(Srodowiska, DrugaInstancja, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("BezKataloguRoboczegoZInnymTmp") : std::string("TakieSamo");
});

} // namespace

// What the built tool creates on Linux is its user's alone, whatever umask it was started with: the
// settings file (it holds the password) and everything an archive job makes (folders, the backup that
// gbak writes, the archives, the log). An existing settings file keeps its permissions.
#include "settings/PlikUstawien.h"

#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/SystemPlikow.h"
#include "support/System.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

unsigned Prawa(const QString& sciezka)
{
    EXPECT_TRUE(QFileInfo::exists(sciezka) || QFileInfo(sciezka).isSymLink()) << sciezka.toStdString();
    return PrawaPliku(sciezka);
}

class PrawaDostepuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZAPASNIK_POMIN_NA_WINDOWS("POSIX modes: on Windows what the tool creates takes its folder's access rights "
                         "(tests/platform checks the tool's own rights there)");
        ASSERT_TRUE(katalog.isValid());
        narzedzie = katalog.path() + QStringLiteral("/Zapasnik");
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        // A stand-in gbak: writes the backup file it is given as its last argument, as gbak does.
        const QString gbak = narzedzie + QStringLiteral("/gbak/gbak");
        ASSERT_TRUE(QFile::remove(gbak));
        ZapiszPlik(gbak, "#!/bin/sh\nfor a in \"$@\"; do ostatni=\"$a\"; done\nprintf kopia > \"$ostatni\"\n"
                         "echo \"gbak: kopia zapisana\"\n");
        ASSERT_TRUE(QFile::setPermissions(gbak, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ustawienia = narzedzie + QStringLiteral("/konfig.ini");
        archiwum = katalog.path() + QStringLiteral("/archiwum");
    }

    // The tool started as a session with the usual umask 022 starts it.
    int uruchom(const QStringList& argumenty)
    {
        QProcess p;
        QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
        srodowisko.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(srodowisko);
        p.setWorkingDirectory(katalog.path());
        UruchamiajZMaska(p, 022);
        p.start(ProgramWKatalogu(narzedzie), argumenty);
        EXPECT_TRUE(p.waitForFinished(180000));
        bledy = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    QString programSerwowany()
    {
        const QString folder = katalog.path() + QStringLiteral("/Klon");
        ZapiszPlik(folder + QStringLiteral("/raporty/r.txt"), "raport");
        ZapiszPlik(folder + QStringLiteral("/klon.exe"), "program");
        return UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                                    folder + QStringLiteral("/bazy"), QStringLiteral("klon.fdb"));
    }

    QTemporaryDir katalog;
    QString narzedzie;
    QString ustawienia;
    QString archiwum;
    QString bledy;
};

} // namespace

TEST_F(PrawaDostepuTest, UstawieniaIPlikiZadaniaTylkoDlaWlasciciela)
{
    // The first start writes the settings file.
    EXPECT_EQ(uruchom({QStringLiteral("--archiwizuj")}), 2);
    ASSERT_TRUE(QFileInfo(ustawienia).isFile());
    EXPECT_EQ(Prawa(ustawienia), 0600u);

    Ustawienia u;
    ListaProgramow lista;
    SciezkiPrzywracania sciezki;
    const PlikUstawien plik(ustawienia);
    plik.OdczytajINI(u, lista, sciezki, false);
    u.Archiwum = archiwum;
    lista.dodaj(QStringLiteral("Klon"), programSerwowany());
    plik.ZapiszDoINI(u, false, lista);

    uruchom({QStringLiteral("--archiwizuj")});
    QStringList nazwy;
    QDirIterator wszystko(archiwum, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
    EXPECT_EQ(Prawa(archiwum), 0700u);
    while (wszystko.hasNext()) {
        const QFileInfo info(wszystko.next());
        nazwy << info.fileName();
        EXPECT_EQ(Prawa(info.filePath()), info.isDir() ? 0700u : 0600u) << info.filePath().toStdString();
    }
    for (const char* zrobiony : {"KL", "klon.GDK", "raporty.zip", "pliki_programu.zip", "log_archiwum.txt"})
        EXPECT_TRUE(nazwy.contains(QLatin1String(zrobiony)))
            << zrobiony << " missing: " << nazwy.join(' ').toStdString() << bledy.toStdString();
    EXPECT_EQ(Prawa(ustawienia), 0600u);
}

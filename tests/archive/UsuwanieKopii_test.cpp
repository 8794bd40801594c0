#include "archive/UsuwanieKopii.h"
#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

static void PrintTo(const QString& tekst, std::ostream* os)
{
    *os << '"' << tekst.toStdString() << '"';
}

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QDateTime TERAZ(QDate(2024, 3, 12), QTime(7, 30, 0));
const QDateTime DAWNO(QDate(2023, 1, 10), QTime(12, 0, 0));

void Dowiazanie(const QString& cel, const QString& sciezka)
{
    ASSERT_EQ(symlink(QFile::encodeName(cel).constData(), QFile::encodeName(sciezka).constData()), 0);
}

class UsuwanieKopiiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(archiwum));
    }

    QString wArchiwum(const QString& nazwa) const { return archiwum + QLatin1Char('/') + nazwa; }

    // A copy folder with something in it; its time is set last, since filling it changes it.
    QString kopia(const QString& nazwa, const QDateTime& czas) const
    {
        const QString katalog = wArchiwum(nazwa);
        ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
        UstawCzasModyfikacji(katalog, czas);
        return katalog;
    }

    void usun(int ileDni = 7) { UsunStareKopie(archiwum, ileDni, zegar, dziennik, formaty); }

    QString linia(const QString& nazwa, const QString& data) const
    {
        return QStringLiteral("Usunięto wszystkie kopie z katalogu: ") + archiwum + QLatin1Char('/') + nazwa +
               QStringLiteral(" z dnia ") + data;
    }

    QTemporaryDir tmp;
    QString archiwum = tmp.path() + QStringLiteral("/archiwum");
    ZegarTestowy zegar{TERAZ};
    Dziennik dziennik;
    Formaty formaty; // HH:mm:ss
};

// ---- the age limit ----

struct PrzypadekGranicy
{
    const char* opis;
    qint64 msZegara;    // the clock, relative to 12.03.2024 07:30:00
    qint64 msOdGranicy; // the folder's time, relative to the clock minus seven days
    bool usuniety;
};

void PrintTo(const PrzypadekGranicy& p, std::ostream* os)
{
    *os << p.opis;
}

class GranicaWiekuTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<PrzypadekGranicy>
{
};

// A folder goes when its entry date is strictly earlier than the clock minus the age limit, and the
// entry date is the folder's time floored to even seconds, as FAT keeps it. With the clock on an even
// second the floor changes nothing at the limit: a folder exactly seven days old stays, 07:30:01
// (floored to 07:30:00) stays, 07:29:59.999 and 07:29:59 (floored to 07:29:58) go like 07:29:58.
// With the clock on an odd second (07:30:01) a folder exactly at the limit goes, since its date floors
// to 07:30:00; with milliseconds on the clock (07:30:00.500) a folder of 07:30:00 is earlier and goes.
TEST_P(GranicaWiekuTest, FolderOlderThanTheLimitGoes)
{
    zegar.ustaw(TERAZ.addMSecs(GetParam().msZegara));
    const QString nazwa = QStringLiteral("2024.03.05_07.30.00");
    const QString katalog = kopia(nazwa, zegar.teraz().addDays(-7).addMSecs(GetParam().msOdGranicy));

    usun(7);

    EXPECT_EQ(QFileInfo::exists(katalog), !GetParam().usuniety);
    if (GetParam().usuniety)
        EXPECT_EQ(dziennik.wpisy(), QStringList{linia(nazwa, QStringLiteral("05.03.2024"))});
    else
        EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, GranicaWiekuTest,
    ::testing::Values(
        PrzypadekGranicy{"exactly seven days: kept", 0, 0, false},
        PrzypadekGranicy{"two seconds older: deleted", 0, -2000, true},
        PrzypadekGranicy{"one millisecond older: deleted", 0, -1, true},
        PrzypadekGranicy{"one second older, floored to 07:29:58: deleted", 0, -1000, true},
        PrzypadekGranicy{"one second younger, floored to the limit: kept", 0, 1000, false},
        PrzypadekGranicy{"1.999 s younger, floored to the limit: kept", 0, 1999, false},
        PrzypadekGranicy{"clock on an odd second, exactly at the limit: deleted", 1000, 0, true},
        PrzypadekGranicy{"clock on an odd second, one second younger: kept", 1000, 1000, false},
        PrzypadekGranicy{"clock with milliseconds, folder on the whole second: deleted", 500, -500, true},
        PrzypadekGranicy{"a day younger: kept", 0, 86400000, false}));

TEST_F(UsuwanieKopiiTest, AgeLimitIsReadAtEachCall)
{
    const QString katalog = kopia(QStringLiteral("2024.02.01_10.00.00"), TERAZ.addDays(-30));

    usun(31);
    EXPECT_TRUE(QFileInfo::exists(katalog));
    usun(29);
    EXPECT_FALSE(QFileInfo::exists(katalog));
}

// ---- what goes ----

TEST_F(UsuwanieKopiiTest, StampFolderGoesWithEverythingInItAndItsOwnDateIsLogged)
{
    const QString nazwa = QStringLiteral("2024.03.01_18.05.00");
    const QString katalog = wArchiwum(nazwa);
    ZapiszPlik(katalog + QStringLiteral("/LI/baza.GDK"), "kopia");
    ZapiszPlik(katalog + QStringLiteral("/LI/głęboko/niżej/raporty.zip"), "zip");
    ZapiszPlik(katalog + QStringLiteral("/KA/.ukryty"), "ukryty");
    ZapiszPlik(katalog + QStringLiteral("/inne rzeczy.txt"), "cokolwiek");
    chmod(QFile::encodeName(katalog + QStringLiteral("/LI/baza.GDK")).constData(), 0444);
    chmod(QFile::encodeName(katalog + QStringLiteral("/LI/głęboko/niżej")).constData(), 0555);
    UstawCzasModyfikacji(katalog, DAWNO); // the date in the name is not the one logged

    usun();

    EXPECT_FALSE(QFileInfo::exists(katalog));
    EXPECT_EQ(dziennik.wpisy(), QStringList{linia(nazwa, QStringLiteral("10.01.2023"))});
}

TEST_F(UsuwanieKopiiTest, OldStampNamedFileGoesWithoutALogLine)
{
    const QString plik = wArchiwum(QStringLiteral("2024.01.01_00.00.00.txt"));
    ZapiszPlik(plik, "x");
    chmod(QFile::encodeName(plik).constData(), 0444);
    UstawCzasModyfikacji(plik, DAWNO);

    usun();

    EXPECT_FALSE(QFileInfo::exists(plik));
    EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

TEST_F(UsuwanieKopiiTest, SeveralOldFoldersOneLineEachYoungOnesStay)
{
    kopia(QStringLiteral("2024.01.01_07.00.00"), DAWNO);
    kopia(QStringLiteral("2024.01.02_07.00.00"), DAWNO.addDays(1));
    const QString mlody = kopia(QStringLiteral("2024.03.12_07.29.00"), TERAZ.addSecs(-60));

    usun();

    QStringList wpisy = dziennik.wpisy();
    wpisy.sort();
    EXPECT_EQ(wpisy,
              (QStringList{linia(QStringLiteral("2024.01.01_07.00.00"), QStringLiteral("10.01.2023")),
                           linia(QStringLiteral("2024.01.02_07.00.00"), QStringLiteral("11.01.2023"))}));
    EXPECT_TRUE(QFileInfo::exists(mlody));
}

// ---- what never goes ----

struct NazwaWpisu
{
    const char* nazwa;
    bool stempel;
};

void PrintTo(const NazwaWpisu& n, std::ostream* os)
{
    *os << n.nazwa;
}

class NazwaStemplaTest : public UsuwanieKopiiTest, public ::testing::WithParamInterface<NazwaWpisu>
{
};

TEST_P(NazwaStemplaTest, OnlyStampNamesGoHoweverOld)
{
    const QString nazwa = QString::fromUtf8(GetParam().nazwa);
    const QString katalog = kopia(nazwa, DAWNO);

    usun();

    EXPECT_EQ(CzyNazwaStempla(nazwa), GetParam().stempel);
    EXPECT_EQ(QFileInfo::exists(katalog), !GetParam().stempel);
    EXPECT_EQ(dziennik.wpisy().size(), GetParam().stempel ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, NazwaStemplaTest,
    ::testing::Values(NazwaWpisu{"2024.03.05_07.30.00", true}, NazwaWpisu{"2024.03.05_07.30.00 stare", true},
                      NazwaWpisu{"abcd.ef.gh_ij.kl.m", true}, // digits are not checked
                      NazwaWpisu{"2024.03.05_07.30.", true},  // 17 characters are enough
                      NazwaWpisu{"2024.03.05_07.30", false}, NazwaWpisu{"kopie", false},
                      NazwaWpisu{"2024-03-05_07-30-00", false}, NazwaWpisu{"2024.03.05-07.30.00", false},
                      NazwaWpisu{"2024.03.05_07:30:00", false}, NazwaWpisu{"20240305_073000_LI", false},
                      NazwaWpisu{"2024.3.5_7.30.00.000", false}));

TEST_F(UsuwanieKopiiTest, MissingArchiveFolderEndsQuietly)
{
    UsunStareKopie(tmp.path() + QStringLiteral("/nie ma takiego"), 7, zegar, dziennik, formaty);

    EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

// ---- symbolic links are never followed ----

TEST_F(UsuwanieKopiiTest, LinksInsideACopyFolderGoAsLinksTheirTargetsStay)
{
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/katalog/wazne.txt"), "ważne");
    ZapiszPlik(poza + QStringLiteral("/plik.txt"), "plik");
    chmod(QFile::encodeName(poza + QStringLiteral("/plik.txt")).constData(), 0444);
    const QString katalog = wArchiwum(QStringLiteral("2024.01.01_07.00.00"));
    ZapiszPlik(katalog + QStringLiteral("/LI/log_archiwum.txt"), "log");
    Dowiazanie(poza + QStringLiteral("/katalog"), katalog + QStringLiteral("/LI/do katalogu"));
    Dowiazanie(poza + QStringLiteral("/plik.txt"), katalog + QStringLiteral("/do pliku"));
    UstawCzasModyfikacji(katalog, DAWNO);

    usun();

    EXPECT_FALSE(QFileInfo::exists(katalog));
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/katalog/wazne.txt")), "ważne");
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/plik.txt")), "plik");
    EXPECT_EQ(QFileInfo(poza + QStringLiteral("/plik.txt")).permissions() & QFileDevice::WriteOwner, 0)
        << "the link's target was made writable";
}

TEST_F(UsuwanieKopiiTest, OldStampNamedLinkGoesAsALinkWithoutALogLine)
{
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/wazne.txt"), "ważne");
    UstawCzasModyfikacji(poza, DAWNO);
    const QString link = wArchiwum(QStringLiteral("2024.01.01_07.00.00"));
    Dowiazanie(poza, link);
    UstawCzasModyfikacji(link, DAWNO);

    usun();

    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/wazne.txt")), "ważne");
    EXPECT_TRUE(dziennik.wpisy().isEmpty());
}

TEST_F(UsuwanieKopiiTest, DateOfALinkIsTheLinksOwn)
{
    // The target is old, the link itself new: the link is young and stays.
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/wazne.txt"), "ważne");
    UstawCzasModyfikacji(poza, DAWNO);
    const QString link = wArchiwum(QStringLiteral("2024.01.01_07.00.00"));
    Dowiazanie(poza, link);
    UstawCzasModyfikacji(link, TERAZ.addSecs(-60));

    usun();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(UsuwanieKopiiTest, UsunKatalogOnALinkRemovesOnlyTheLink)
{
    const QString poza = tmp.path() + QStringLiteral("/poza");
    ZapiszPlik(poza + QStringLiteral("/wazne.txt"), "ważne");
    const QString link = tmp.path() + QStringLiteral("/link");
    Dowiazanie(poza, link);

    UsunKatalog(link);

    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(CzytajPlik(poza + QStringLiteral("/wazne.txt")), "ważne");
}

} // namespace

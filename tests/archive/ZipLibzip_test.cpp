#include "archive/ZipLibzip.h"
#include "support/ArchiwumZip.h"
#include "support/Pliki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

// Readable failure messages for texts and lists of texts.
static void PrintTo(const QString& tekst, std::ostream* os)
{
    *os << '"' << tekst.toStdString() << '"';
}

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

QStringList NazwyWpisow(const QString& archiwum)
{
    return CzytajArchiwum(archiwum).keys();
}

QByteArray DaneLosowe(qsizetype rozmiar, quint32 ziarno)
{
    QByteArray dane(rozmiar, Qt::Uninitialized);
    quint32 x = ziarno | 1;
    for (qsizetype i = 0; i < rozmiar; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        dane[i] = char(x);
    }
    return dane;
}

// Files left beside the archive by a write that did not finish (libzip's temporary files).
QStringList PlikiTymczasowe(const QString& archiwum)
{
    const QFileInfo info(archiwum);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

class ZipLibzipTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString sciezka(const QString& wzgledna) const { return tmp.path() + QLatin1Char('/') + wzgledna; }
    void plik(const QString& wzgledna, const QByteArray& dane = "dane") const
    {
        ZapiszPlik(sciezka(wzgledna), dane);
    }

    WynikZip zapisz(const QStringList& specyfikacje, const QString& baza = {})
    {
        QStringList pelne;
        for (const QString& s : specyfikacje)
            pelne.append(sciezka(s));
        return pisarz.dodajDoArchiwum(archiwum, baza.isEmpty() ? sciezka(QStringLiteral("prog")) : baza,
                                      pelne);
    }

    QTemporaryDir tmp;
    ZipLibzip pisarz;
    QString archiwum = sciezka(QStringLiteral("kopie/raporty.zip"));
};

TEST_F(ZipLibzipTest, TakesSubfoldersKeepingFolderNamesContentsAndTimes)
{
    const QDateTime czas(QDate(2024, 3, 5), QTime(7, 30, 12));
    plik(QStringLiteral("prog/raporty/a.txt"), "raport A");
    plik(QStringLiteral("prog/raporty/2024/marzec.txt"), QByteArray(5000, 'm'));
    plik(QStringLiteral("prog/raporty/2024/kwiecień/Żółw zażółcony.txt"), "żółw");
    plik(QStringLiteral("prog/inne/b.txt"));
    UstawCzasModyfikacji(sciezka(QStringLiteral("prog/raporty/a.txt")), czas);

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    EXPECT_TRUE(wynik.problemy.isEmpty()) << wynik.problemy.join(QLatin1Char('\n')).toStdString();
    const auto wpisy = CzytajArchiwum(archiwum);
    EXPECT_EQ(wpisy.keys(),
              (QStringList{QStringLiteral("raporty/2024/kwiecień/Żółw zażółcony.txt"),
                           QStringLiteral("raporty/2024/marzec.txt"), QStringLiteral("raporty/a.txt")}));
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/a.txt")).dane, "raport A");
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/2024/marzec.txt")).dane, QByteArray(5000, 'm'));
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/2024/kwiecień/Żółw zażółcony.txt")).dane, "żółw");
    // The ZIP format keeps local time to two seconds; 12 is even.
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/a.txt")).czas, czas);
}

TEST_F(ZipLibzipTest, LeavesOutHiddenFilesAndFolders)
{
    plik(QStringLiteral("prog/raporty/widoczny.txt"));
    plik(QStringLiteral("prog/raporty/.ukryty.txt"));
    plik(QStringLiteral("prog/raporty/.ukryty_katalog/a.txt"));
    plik(QStringLiteral("prog/raporty/sub/.ukryty.ini"));

    zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{QStringLiteral("raporty/widoczny.txt")});
}

TEST_F(ZipLibzipTest, SpecificationsOfProgramFilesGiveEachFileOnce)
{
    plik(QStringLiteral("prog/konfig.ini"));
    plik(QStringLiteral("prog/program.exe"));
    plik(QStringLiteral("prog/sub/x.ini"));
    plik(QStringLiteral("prog/sub/x.inix"));
    plik(QStringLiteral("prog/sub/notatka.txt"));
    plik(QStringLiteral("prog/Platnik/dane.dat"));
    plik(QStringLiteral("prog/Platnik/p.ini")); // "*.ini" and "Platnik/*.*" both take it

    const WynikZip wynik = zapisz(
        {QStringLiteral("prog/*.ini"), QStringLiteral("prog/*.exe"), QStringLiteral("prog/Platnik/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    EXPECT_EQ(NazwyWpisow(archiwum),
              (QStringList{QStringLiteral("Platnik/dane.dat"), QStringLiteral("Platnik/p.ini"),
                           QStringLiteral("konfig.ini"), QStringLiteral("program.exe"),
                           QStringLiteral("sub/x.ini")}));
}

TEST_F(ZipLibzipTest, FolderOutsideTheBaseKeepsNamesBelowItself)
{
    plik(QStringLiteral("gdzie indziej/sub/a.txt"));

    zapisz({QStringLiteral("gdzie indziej/*.*")});

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{QStringLiteral("sub/a.txt")});
}

TEST_F(ZipLibzipTest, AddsToAnExistingArchiveReplacingEntriesOfTheSameName)
{
    // Two programs of one kind share a copy folder: the second adds to the first one's archive.
    plik(QStringLiteral("prog/raporty/a.txt"), "pierwszy");
    plik(QStringLiteral("prog/raporty/b.txt"), "b");
    ASSERT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);
    plik(QStringLiteral("prog2/raporty/a.txt"), "drugi");
    plik(QStringLiteral("prog2/raporty/c.txt"), "c");

    const WynikZip wynik = zapisz({QStringLiteral("prog2/raporty/*.*")}, sciezka(QStringLiteral("prog2")));

    EXPECT_TRUE(wynik.zapisano);
    const auto wpisy = CzytajArchiwum(archiwum);
    EXPECT_EQ(wpisy.keys(), (QStringList{QStringLiteral("raporty/a.txt"), QStringLiteral("raporty/b.txt"),
                                         QStringLiteral("raporty/c.txt")}));
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/a.txt")).dane, "drugi");
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/b.txt")).dane, "b");
}

TEST_F(ZipLibzipTest, MissingFolderWritesNothingAndLeavesAnExistingArchiveAlone)
{
    const WynikZip bezArchiwum = zapisz({QStringLiteral("prog/raporty/*.*")});
    EXPECT_TRUE(bezArchiwum.zapisano);
    EXPECT_TRUE(bezArchiwum.problemy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(archiwum));

    plik(QStringLiteral("prog/konfig.ini"));
    ASSERT_TRUE(zapisz({QStringLiteral("prog/*.ini")}).zapisano);
    const QByteArray przed = CzytajPlik(archiwum);
    const WynikZip zArchiwum = zapisz({QStringLiteral("prog/raporty/*.*")});
    EXPECT_TRUE(zArchiwum.zapisano);
    EXPECT_TRUE(zArchiwum.problemy.isEmpty());
    EXPECT_EQ(CzytajPlik(archiwum), przed);
}

TEST_F(ZipLibzipTest, ArchiveNameWithBlanksAndPolishLetters)
{
    plik(QStringLiteral("prog/raporty/a.txt"), "a");
    archiwum = sciezka(QStringLiteral("kopie zapasowe/Łódź – raporty.zip"));

    EXPECT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{QStringLiteral("raporty/a.txt")});
}

TEST_F(ZipLibzipTest, ArchiveInsideTheTreeDoesNotTakeItself)
{
    plik(QStringLiteral("prog/a.txt"));
    archiwum = sciezka(QStringLiteral("prog/kopie/raporty.zip"));
    ASSERT_TRUE(zapisz({QStringLiteral("prog/*.*")}).zapisano);

    ASSERT_TRUE(zapisz({QStringLiteral("prog/*.*")}).zapisano);

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{QStringLiteral("a.txt")});
}

TEST_F(ZipLibzipTest, SymbolicLinks)
{
    // A link to a folder is not entered (no loops, nothing from outside); a link to a file gives the
    // file's content; a dangling link is named as a file that could not be read.
    plik(QStringLiteral("poza/tajne.txt"), "poza");
    plik(QStringLiteral("prog/raporty/a.txt"), "a");
    ASSERT_EQ(symlink(QFile::encodeName(sciezka(QStringLiteral("poza"))).constData(),
                      QFile::encodeName(sciezka(QStringLiteral("prog/raporty/katalog"))).constData()),
              0);
    ASSERT_EQ(symlink(QFile::encodeName(sciezka(QStringLiteral("prog/raporty"))).constData(),
                      QFile::encodeName(sciezka(QStringLiteral("prog/raporty/petla"))).constData()),
              0);
    ASSERT_EQ(symlink(QFile::encodeName(sciezka(QStringLiteral("poza/tajne.txt"))).constData(),
                      QFile::encodeName(sciezka(QStringLiteral("prog/raporty/plik.txt"))).constData()),
              0);
    ASSERT_EQ(
        symlink("nie-ma-takiego", QFile::encodeName(sciezka(QStringLiteral("prog/raporty/zerwany.txt")))), 0);

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_TRUE(wynik.zapisano);
    const auto wpisy = CzytajArchiwum(archiwum);
    EXPECT_EQ(wpisy.keys(),
              (QStringList{QStringLiteral("raporty/a.txt"), QStringLiteral("raporty/plik.txt")}));
    EXPECT_EQ(wpisy.value(QStringLiteral("raporty/plik.txt")).dane, "poza");
    EXPECT_EQ(wynik.problemy, QStringList{QStringLiteral("Pominięto plik, którego nie można odczytać: ") +
                                          sciezka(QStringLiteral("prog/raporty/zerwany.txt"))});
}

// Root reads a file whatever its mode says: as root the test runs in a child process that has given
// up root's rights.
void JakoZwyklyUzytkownik(const QString& katalog, const std::function<void()>& test)
{
    if (geteuid() != 0) {
        test();
        return;
    }
    chmod(QFile::encodeName(katalog).constData(), 0777);
    fflush(nullptr);
    const pid_t dziecko = fork();
    ASSERT_GE(dziecko, 0);
    if (dziecko == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0 ||
            access(QFile::encodeName(katalog).constData(), W_OK) != 0)
            _exit(77);
        test();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int stan = 0;
    ASSERT_EQ(waitpid(dziecko, &stan, 0), dziecko);
    ASSERT_TRUE(WIFEXITED(stan));
    if (WEXITSTATUS(stan) == 77)
        GTEST_SKIP() << "running as root and the rights of the user nobody cannot be taken: a file cannot be "
                        "made unreadable";
    EXPECT_EQ(WEXITSTATUS(stan), 0) << "the test failed in its child process (messages above)";
}

TEST_F(ZipLibzipTest, UnreadableFileIsLeftOutAndNamedTheRestIsWritten)
{
    JakoZwyklyUzytkownik(tmp.path(), [this] {
        plik(QStringLiteral("prog/raporty/a.txt"), "a");
        plik(QStringLiteral("prog/raporty/sub/zablokowany.txt"), "nie");
        plik(QStringLiteral("prog/raporty/z.txt"), "z");
        const QString zablokowany = sciezka(QStringLiteral("prog/raporty/sub/zablokowany.txt"));
        ASSERT_EQ(chmod(QFile::encodeName(zablokowany).constData(), 0), 0);

        const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

        EXPECT_TRUE(wynik.zapisano);
        EXPECT_EQ(wynik.problemy,
                  QStringList{QStringLiteral("Pominięto plik, którego nie można odczytać: ") + zablokowany});
        EXPECT_EQ(NazwyWpisow(archiwum),
                  (QStringList{QStringLiteral("raporty/a.txt"), QStringLiteral("raporty/z.txt")}));
    });
}

TEST_F(ZipLibzipTest, FailedWriteKeepsTheOldArchive)
{
    plik(QStringLiteral("prog/raporty/stary.txt"), "stary");
    ASSERT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);
    const QByteArray przed = CzytajPlik(archiwum);
    plik(QStringLiteral("prog/raporty/duzy.jpg"), DaneLosowe(3 << 20, 7));

    // A full disk, made by a file size limit (root is bound by it too): writes past 1 MiB fail.
    rlimit stary{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &stary), 0);
    rlimit ciasny = stary;
    ciasny.rlim_cur = 1 << 20;
    const auto staraObsluga = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &ciasny), 0);
    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});
    setrlimit(RLIMIT_FSIZE, &stary);
    std::signal(SIGXFSZ, staraObsluga);

    EXPECT_FALSE(wynik.zapisano);
    ASSERT_EQ(wynik.problemy.size(), 1);
    EXPECT_TRUE(wynik.problemy[0].startsWith(QStringLiteral("Nie zapisano archiwum ") + archiwum +
                                             QStringLiteral(": ")))
        << wynik.problemy[0].toStdString();
    EXPECT_EQ(CzytajPlik(archiwum), przed);
    EXPECT_TRUE(PlikiTymczasowe(archiwum).isEmpty())
        << PlikiTymczasowe(archiwum).join(QLatin1Char(' ')).toStdString();
}

TEST_F(ZipLibzipTest, FolderForTheArchiveCannotBeMade)
{
    plik(QStringLiteral("prog/raporty/a.txt"));
    plik(QStringLiteral("plik"));
    archiwum = sciezka(QStringLiteral("plik/kopie/raporty.zip"));

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_FALSE(wynik.zapisano);
    EXPECT_EQ(wynik.problemy, QStringList{QStringLiteral("Nie można utworzyć katalogu archiwum: ") +
                                          sciezka(QStringLiteral("plik/kopie"))});
}

TEST_F(ZipLibzipTest, FileThatIsNoArchiveIsLeftAlone)
{
    plik(QStringLiteral("prog/raporty/a.txt"));
    plik(QStringLiteral("kopie/raporty.zip"), "to nie jest archiwum ZIP");

    const WynikZip wynik = zapisz({QStringLiteral("prog/raporty/*.*")});

    EXPECT_FALSE(wynik.zapisano);
    ASSERT_EQ(wynik.problemy.size(), 1);
    EXPECT_TRUE(wynik.problemy[0].startsWith(QStringLiteral("Nie można otworzyć archiwum ") + archiwum));
    EXPECT_EQ(CzytajPlik(archiwum), "to nie jest archiwum ZIP");
}

TEST_F(ZipLibzipTest, PumpRunsWhileTheArchiveIsWritten)
{
    plik(QStringLiteral("prog/raporty/duzy.dat"), DaneLosowe(4 << 20, 3));
    int wTrakcieZapisu = 0;
    // libzip writes into a temporary file beside the archive only inside zip_close.
    ZipLibzip pompowany([&] { wTrakcieZapisu += PlikiTymczasowe(archiwum).isEmpty() ? 0 : 1; });
    pompowany.ustawOdstepPompy(std::chrono::milliseconds(0));

    EXPECT_TRUE(pompowany
                    .dodajDoArchiwum(archiwum, sciezka(QStringLiteral("prog")),
                                     {sciezka(QStringLiteral("prog/raporty/*.*"))})
                    .zapisano);

    EXPECT_GT(wTrakcieZapisu, 100); // about one call per 8 KiB block
}

TEST_F(ZipLibzipTest, PumpThatThrowsEndsTheCallAndKeepsTheOldArchive)
{
    plik(QStringLiteral("prog/raporty/stary.txt"), "stary");
    ASSERT_TRUE(zapisz({QStringLiteral("prog/raporty/*.*")}).zapisano);
    const QByteArray przed = CzytajPlik(archiwum);
    plik(QStringLiteral("prog/raporty/duzy.dat"), DaneLosowe(2 << 20, 5));
    ZipLibzip pompowany([&] {
        if (!PlikiTymczasowe(archiwum).isEmpty())
            throw std::runtime_error("zamykanie programu");
    });
    pompowany.ustawOdstepPompy(std::chrono::milliseconds(0));

    EXPECT_THROW(pompowany.dodajDoArchiwum(archiwum, sciezka(QStringLiteral("prog")),
                                           {sciezka(QStringLiteral("prog/raporty/*.*"))}),
                 std::runtime_error);

    EXPECT_EQ(CzytajPlik(archiwum), przed);
    EXPECT_TRUE(PlikiTymczasowe(archiwum).isEmpty());
}

// ---- compression method per extension ----

struct MetodaPliku
{
    const char* nazwa;
    int metoda;
};

class ZipMetodaTest : public ::testing::TestWithParam<MetodaPliku>
{
protected:
    // One archive for the whole table, every file compressible text.
    static void SetUpTestSuite()
    {
        katalog = new QTemporaryDir;
        for (const MetodaPliku& m : Tabela())
            ZapiszPlik(katalog->path() + QStringLiteral("/prog/pliki/") + QString::fromUtf8(m.nazwa),
                       QByteArray(20000, 'x'));
        const QString archiwum = katalog->path() + QStringLiteral("/pliki.zip");
        ZipLibzip().dodajDoArchiwum(archiwum, katalog->path() + QStringLiteral("/prog"),
                                    {katalog->path() + QStringLiteral("/prog/pliki/*.*")});
        wpisy = new QMap<QString, WpisArchiwum>(CzytajArchiwum(archiwum));
    }
    static void TearDownTestSuite()
    {
        delete wpisy;
        delete katalog;
    }

public:
    static std::vector<MetodaPliku> Tabela()
    {
        return {
            {"zdjecie.jpg", ZIP_CM_STORE},  {"FOTO.JPG", ZIP_CM_STORE},
            {"a.jpeg", ZIP_CM_STORE},       {"a.gif", ZIP_CM_STORE},
            {"a.png", ZIP_CM_STORE},        {"a.z", ZIP_CM_STORE},
            {"a.zip", ZIP_CM_STORE},        {"Archiwum.ZIP", ZIP_CM_STORE},
            {"a.zoo", ZIP_CM_STORE},        {"a.arc", ZIP_CM_STORE},
            {"a.lzh", ZIP_CM_STORE},        {"a.arj", ZIP_CM_STORE},
            {"a.taz", ZIP_CM_STORE},        {"a.tgz", ZIP_CM_STORE},
            {"a.lha", ZIP_CM_STORE},        {"a.rar", ZIP_CM_STORE},
            {"a.ace", ZIP_CM_STORE},        {"a.cab", ZIP_CM_STORE},
            {"kopia.tar.gz", ZIP_CM_STORE}, {"a.gzip", ZIP_CM_STORE},
            {"a.jar", ZIP_CM_STORE},        {"a.7zp", ZIP_CM_STORE},
            {"a.mp3", ZIP_CM_STORE},        {"a.wmv", ZIP_CM_STORE},
            {"a.wma", ZIP_CM_STORE},        {"nagranie.dvr-ms", ZIP_CM_STORE},
            {"a.AVI", ZIP_CM_STORE},        {"README", ZIP_CM_DEFLATE},
            {"raport.txt", ZIP_CM_DEFLATE}, {"program.exe", ZIP_CM_DEFLATE},
            {"a.7z", ZIP_CM_DEFLATE},       {"a.bmp", ZIP_CM_DEFLATE},
            {"jpg", ZIP_CM_DEFLATE},        {"a.jpg.txt", ZIP_CM_DEFLATE},
            {"a.", ZIP_CM_DEFLATE},
        };
    }

    static QTemporaryDir* katalog;
    static QMap<QString, WpisArchiwum>* wpisy;
};

QTemporaryDir* ZipMetodaTest::katalog = nullptr;
QMap<QString, WpisArchiwum>* ZipMetodaTest::wpisy = nullptr;

TEST_P(ZipMetodaTest, StoredOrDeflatedByExtension)
{
    const QString nazwa = QStringLiteral("pliki/") + QString::fromUtf8(GetParam().nazwa);
    ASSERT_TRUE(wpisy->contains(nazwa));
    EXPECT_EQ(wpisy->value(nazwa).metoda, GetParam().metoda);
    EXPECT_EQ(wpisy->value(nazwa).dane, QByteArray(20000, 'x'));
}

INSTANTIATE_TEST_SUITE_P(Rozszerzenia, ZipMetodaTest, ::testing::ValuesIn(ZipMetodaTest::Tabela()));

TEST(ZipPoziom, DeflatesAtLevelSix)
{
    // Level 6, not libzip's default 9: the general purpose bits 1-2 say "normal" for 6 and "maximum"
    // for 9; Info-ZIP's listing shows them as defN and defX.
    QTemporaryDir tmp;
    ZapiszPlik(tmp.path() + QStringLiteral("/prog/a.txt"), QByteArray(20000, 'x'));
    const QString archiwum = tmp.path() + QStringLiteral("/a.zip");
    ASSERT_TRUE(ZipLibzip()
                    .dodajDoArchiwum(archiwum, tmp.path() + QStringLiteral("/prog"),
                                     {tmp.path() + QStringLiteral("/prog/*.*")})
                    .zapisano);
    const QByteArray zip = CzytajPlik(archiwum);
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    const int bity = (quint8(zip[6]) | quint8(zip[7]) << 8);
    EXPECT_EQ(bity & 0x6, 0) << "general purpose bits " << bity;
}

// ---- wildcards ----

struct WzorzecNazwy
{
    const char* nazwa;
    const char* wzorzec;
    bool pasuje;
};

class ZipWzorzecTest : public ::testing::TestWithParam<WzorzecNazwy>
{
};

TEST_P(ZipWzorzecTest, MatchesTheFileNameLikeWindows)
{
    EXPECT_EQ(
        ZipLibzip::PasujeDoWzorca(QString::fromUtf8(GetParam().nazwa), QString::fromUtf8(GetParam().wzorzec)),
        GetParam().pasuje);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ZipWzorzecTest,
    ::testing::Values(
        WzorzecNazwy{"x.ini", "*.ini", true}, WzorzecNazwy{"X.INI", "*.ini", true},
        WzorzecNazwy{"x.inix", "*.ini", false}, WzorzecNazwy{"x.ini.bak", "*.ini", false},
        WzorzecNazwy{"ini", "*.ini", false}, WzorzecNazwy{".ini", "*.ini", true},
        WzorzecNazwy{"README", "*.*", true}, WzorzecNazwy{"a.b.c", "*.*", true},
        WzorzecNazwy{"README", "*", true}, WzorzecNazwy{"raport", "raport.*", true},
        WzorzecNazwy{"raport.txt", "raport.*", true}, WzorzecNazwy{"raporty", "raport.*", false},
        WzorzecNazwy{"raport1.txt", "raport?.txt", true}, WzorzecNazwy{"raport12.txt", "raport?.txt", false},
        WzorzecNazwy{"raport.txt", "raport?.txt", false}, WzorzecNazwy{"Zażółć.TXT", "zaŻÓŁĆ.txt", true},
        WzorzecNazwy{"abcabd", "*abd", true}, WzorzecNazwy{"program.exe", "*.exe", true},
        WzorzecNazwy{"program.exe.txt", "*.exe", false}));

TEST_F(ZipLibzipTest, PatternIsMatchedAgainstTheNameNotTheFolders)
{
    plik(QStringLiteral("prog/ini/a.txt"));
    plik(QStringLiteral("prog/a.ini/b.txt"));
    plik(QStringLiteral("prog/a.ini/c.ini"));

    zapisz({QStringLiteral("prog/*.ini")});

    EXPECT_EQ(NazwyWpisow(archiwum), QStringList{QStringLiteral("a.ini/c.ini")});
}

} // namespace

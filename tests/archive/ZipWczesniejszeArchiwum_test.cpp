// The ZIP writer taking the compressed data of unchanged files from the previous copy's archive: the
// archive is the same, byte for byte, as one made from scratch, and an earlier archive that is damaged,
// gone or unreadable never gives anything.
#include "archive/ZipLibzip.h"
#include "support/ArchiwumZip.h"
#include "support/NaglowkiZip.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/ZwyklyUzytkownik.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

constexpr std::size_t KIB = 1024;

const QDateTime CZAS(QDate(2024, 3, 5), QTime(7, 30, 12));

// The files an unchanged tree takes over: a.txt, b.txt, c.dat and the Polish one compressed whole, and
// duzy.txt, over the bound, compressed in pieces. The empty file and the picture go through libzip.
constexpr int PRZEJMOWANE = 5;

class ZipWczesniejszeTest
{
public:
    ZipWczesniejszeTest() : m_prog(m_tmp.path() + QStringLiteral("/prog")) {}

    bool gotowy() const { return m_tmp.isValid(); }
    QString sciezka(const QString& wzgledna) const { return m_tmp.path() + QLatin1Char('/') + wzgledna; }
    QString plik(const QString& nazwa) const { return m_prog + QLatin1Char('/') + nazwa; }

    void pisz(const QString& nazwa, const QByteArray& dane, const QDateTime& czas = CZAS) const
    {
        ZapiszPlik(plik(nazwa), dane);
        UstawCzasModyfikacji(plik(nazwa), czas);
    }

    void drzewo() const
    {
        pisz(QStringLiteral("a.txt"), TekstRaportu(70000, 1));
        pisz(QStringLiteral("b.txt"), TekstRaportu(5000, 2));
        pisz(QStringLiteral("c.dat"), DaneLosowe(30000, 3));
        pisz(QStringLiteral("pusty.txt"), QByteArray());
        pisz(QStringLiteral("d.jpg"), DaneLosowe(20000, 4));
        pisz(QStringLiteral("raporty/Żółw zażółcony.txt"), TekstRaportu(1000, 5));
        pisz(QStringLiteral("raporty/duzy.txt"), TekstRaportu(200000, 6));
    }

    // The writer with small bounds, so that a file of 200 000 bytes goes in pieces (its earlier entry
    // is checked and copied in steps as a big one's) and the earlier entries of files over 16 KiB
    // (a.txt, c.dat) are checked in steps, the smaller ones whole.
    WynikZip zapisz(const QString& archiwum, const QString& wczesniejsze = {}) const
    {
        ZipLibzip::Ustawienia ustawienia;
        ustawienia.watki = 2;
        ustawienia.granicaCalosci = 100 * KIB;
        ustawienia.czesc = 32 * KIB;
        ustawienia.inflacjaWCalosci = 16 * KIB;
        ZipLibzip pisarz(ustawienia);
        pisarz.wskazWczesniejszeArchiwum(wczesniejsze);
        return pisarz.dodajDoArchiwum(archiwum, m_prog, {m_prog + QStringLiteral("/*.*")});
    }

    QString wczesniejsze() const { return sciezka(QStringLiteral("2024.03.04_07.30.00/LIPA/raporty.zip")); }
    QString nowe() const { return sciezka(QStringLiteral("2024.03.05_07.30.00/LIPA/raporty.zip")); }
    QString odNowa() const { return sciezka(QStringLiteral("od_nowa/raporty.zip")); }

    // The new archive with the earlier one, against one made from scratch of the same files.
    void porownaj(int przejete) const
    {
        const WynikZip wynik = zapisz(nowe(), wczesniejsze());
        const WynikZip oczekiwany = zapisz(odNowa());
        ASSERT_TRUE(wynik.zapisano);
        EXPECT_EQ(wynik.problemy, oczekiwany.problemy);
        EXPECT_EQ(wynik.przejete, przejete);
        EXPECT_EQ(oczekiwany.przejete, 0);
        const QByteArray bajty = CzytajPlik(nowe());
        ASSERT_FALSE(bajty.isEmpty());
        EXPECT_TRUE(bajty == CzytajPlik(odNowa())) << "the archive differs from one made from scratch";
        // libzip reads every entry back and checks its CRC.
        const SprawdzenieArchiwum test = SprawdzProgramem(ProgramLinuksa(QStringLiteral("unzip")),
                                                          {QStringLiteral("-tq"), SciezkaLinuksa(nowe())});
        EXPECT_EQ(test.kod, 0) << test.wyjscie.toStdString();
    }

private:
    QTemporaryDir m_tmp;
    QString m_prog;
};

// ---- the same archive as from scratch, whatever changed since the earlier copy ----

struct Zmiana
{
    const char* opis;
    void (*zmien)(const ZipWczesniejszeTest& t);
    int przejete;
};

void PrintTo(const Zmiana& z, std::ostream* os)
{
    *os << z.opis;
}

const Zmiana ZMIANY[] = {
    {"nothing changed", [](const ZipWczesniejszeTest&) {}, PRZEJMOWANE},
    {"same size and time, other content",
     [](const ZipWczesniejszeTest& t) { t.pisz(QStringLiteral("b.txt"), TekstRaportu(5000, 99)); },
     PRZEJMOWANE - 1},
    {"other size",
     [](const ZipWczesniejszeTest& t) { t.pisz(QStringLiteral("a.txt"), TekstRaportu(70001, 1)); },
     PRZEJMOWANE - 1},
    {"other time, same content",
     [](const ZipWczesniejszeTest& t) {
         t.pisz(QStringLiteral("b.txt"), TekstRaportu(5000, 2), CZAS.addSecs(3600));
     },
     PRZEJMOWANE - 1},
    {"a new file",
     [](const ZipWczesniejszeTest& t) { t.pisz(QStringLiteral("raporty/nowy.txt"), TekstRaportu(3000, 7)); },
     PRZEJMOWANE},
    {"a file removed", [](const ZipWczesniejszeTest& t) { QFile::remove(t.plik(QStringLiteral("a.txt"))); },
     PRZEJMOWANE - 1},
    {"a file emptied", [](const ZipWczesniejszeTest& t) { t.pisz(QStringLiteral("c.dat"), QByteArray()); },
     PRZEJMOWANE - 1},
    {"an empty file filled",
     [](const ZipWczesniejszeTest& t) { t.pisz(QStringLiteral("pusty.txt"), TekstRaportu(800, 8)); },
     PRZEJMOWANE},
    {"the big file changed, same size and time",
     [](const ZipWczesniejszeTest& t) {
         t.pisz(QStringLiteral("raporty/duzy.txt"), TekstRaportu(200000, 9));
     },
     PRZEJMOWANE - 1},
    {"permissions changed",
     [](const ZipWczesniejszeTest& t) { UstawPrawa(t.plik(QStringLiteral("a.txt")), 0640); }, PRZEJMOWANE},
};

class ZipZmianaTest : public ::testing::TestWithParam<Zmiana>
{
};

TEST_P(ZipZmianaTest, ArchiveIsTheSameAsOneMadeFromScratch)
{
    ZipWczesniejszeTest t;
    ASSERT_TRUE(t.gotowy());
    t.drzewo();
    ASSERT_TRUE(t.zapisz(t.wczesniejsze()).zapisano);
    GetParam().zmien(t);
    t.porownaj(GetParam().przejete);
}

INSTANTIATE_TEST_SUITE_P(Tabela, ZipZmianaTest, ::testing::ValuesIn(ZMIANY));

// ---- a damaged earlier archive never leaks into the new copy ----

// The offset of the compressed data of the entry whose name ends with `koncowka`.
qsizetype DaneWpisu(const QByteArray& archiwum, const QByteArray& koncowka, quint32& dlugosc)
{
    for (const NaglowekWpisu& n : CzytajNaglowki(archiwum)) {
        if (!n.nazwa.endsWith(koncowka))
            continue;
        const qsizetype nazwa = archiwum.indexOf(n.nazwa); // the local header comes first
        dlugosc = n.rozmiarSkompresowany;
        return nazwa + n.nazwa.size() + n.dodatkoweLokalne.size();
    }
    return -1;
}

struct Uszkodzenie
{
    const char* opis;
    void (*uszkodz)(const QString& archiwum);
    int przejete;
    bool tylkoPosix = false;
};

void PrintTo(const Uszkodzenie& u, std::ostream* os)
{
    *os << u.opis;
}

void ZamienBajt(const QString& archiwum, const QByteArray& koncowka, double gdzie)
{
    QByteArray bajty = CzytajPlik(archiwum);
    quint32 dlugosc = 0;
    const qsizetype dane = DaneWpisu(bajty, koncowka, dlugosc);
    ASSERT_GE(dane, 0);
    ASSERT_GT(dlugosc, 2u);
    const qsizetype i = dane + qsizetype(dlugosc * gdzie);
    bajty[i] = char(bajty[i] ^ 0x5a);
    ZapiszPlik(archiwum, bajty);
}

const Uszkodzenie USZKODZENIA[] = {
    {"a byte flipped amid an entry's data (checked in steps)",
     [](const QString& a) { ZamienBajt(a, "/a.txt", 0.5); }, PRZEJMOWANE - 1},
    {"a byte flipped amid an entry's data (checked whole)",
     [](const QString& a) { ZamienBajt(a, "/b.txt", 0.5); }, PRZEJMOWANE - 1},
    {"the first byte of an entry's data flipped (checked whole)",
     [](const QString& a) { ZamienBajt(a, "/Żółw zażółcony.txt", 0.0); }, PRZEJMOWANE - 1},
    {"a byte flipped near the end of an entry's data", [](const QString& a) { ZamienBajt(a, "/b.txt", 0.9); },
     PRZEJMOWANE - 1},
    {"a byte flipped amid a big file's entry", [](const QString& a) { ZamienBajt(a, "/duzy.txt", 0.5); },
     PRZEJMOWANE - 1},
    {"the last byte of a big file's entry flipped",
     [](const QString& a) { ZamienBajt(a, "/duzy.txt", 0.9999); }, PRZEJMOWANE - 1},
    {"the archive cut short", [](const QString& a) { ZapiszPlik(a, CzytajPlik(a).chopped(100)); }, 0},
    {"the archive deleted", [](const QString& a) { QFile::remove(a); }, 0},
    {"no archive at all", [](const QString& a) { ZapiszPlik(a, TekstRaportu(5000, 11)); }, 0},
    {"the archive unreadable", [](const QString& a) { UstawPrawa(a, 0); }, 0, true},
};

class ZipUszkodzenieTest : public ::testing::TestWithParam<Uszkodzenie>
{
};

TEST_P(ZipUszkodzenieTest, FilesAreCompressedAnew)
{
    if (GetParam().tylkoPosix) {
        ZAPASNIK_POMIN_NA_WINDOWS(
            "a file its owner may not read needs POSIX modes (Wine maps no Windows ACLs)");
    }
    ZipWczesniejszeTest t;
    ASSERT_TRUE(t.gotowy());
    JakoZwyklyUzytkownik(t.sciezka(QString()), [&t] {
        t.drzewo();
        ASSERT_TRUE(t.zapisz(t.wczesniejsze()).zapisano);
        GetParam().uszkodz(t.wczesniejsze());
        t.porownaj(GetParam().przejete);
    });
}

INSTANTIATE_TEST_SUITE_P(Tabela, ZipUszkodzenieTest, ::testing::ValuesIn(USZKODZENIA));

// With the writer's own bounds: a file just over the bound for whole compression is taken over in its
// 1 MiB pieces, and the archive is the one made from scratch.
TEST(ZipWczesniejsze, FileJustOverTheBoundIsTakenOver)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString prog = tmp.path() + QStringLiteral("/prog");
    const QString plik = prog + QStringLiteral("/duzy.txt");
    ZapiszPlik(plik, TekstRaportu(int(ZipLibzip::Ustawienia().granicaCalosci) + 1, 12));
    UstawCzasModyfikacji(plik, CZAS);
    const auto zapisz = [&](const QString& nazwa, const QString& wczesniejsze) {
        ZipLibzip pisarz;
        pisarz.wskazWczesniejszeArchiwum(wczesniejsze);
        return pisarz.dodajDoArchiwum(tmp.path() + nazwa, prog, {prog + QStringLiteral("/*.*")});
    };
    ASSERT_TRUE(zapisz(QStringLiteral("/1/a.zip"), QString()).zapisano);
    const WynikZip wynik = zapisz(QStringLiteral("/2/a.zip"), tmp.path() + QStringLiteral("/1/a.zip"));
    ASSERT_TRUE(wynik.zapisano);
    EXPECT_EQ(wynik.przejete, 1);
    ASSERT_TRUE(zapisz(QStringLiteral("/3/a.zip"), QString()).zapisano);
    EXPECT_TRUE(CzytajPlik(tmp.path() + QStringLiteral("/2/a.zip")) ==
                CzytajPlik(tmp.path() + QStringLiteral("/3/a.zip")));
}

// The earlier archive is named for one call only: the next call compresses everything.
TEST(ZipWczesniejsze, ServesOneCallOnly)
{
    ZipWczesniejszeTest t;
    ASSERT_TRUE(t.gotowy());
    t.drzewo();
    ASSERT_TRUE(t.zapisz(t.wczesniejsze()).zapisano);
    ZipLibzip pisarz;
    pisarz.wskazWczesniejszeArchiwum(t.wczesniejsze());
    const QString prog = t.sciezka(QStringLiteral("prog"));
    EXPECT_GT(
        pisarz.dodajDoArchiwum(t.sciezka(QStringLiteral("1.zip")), prog, {prog + QStringLiteral("/*.*")})
            .przejete,
        0);
    EXPECT_EQ(
        pisarz.dodajDoArchiwum(t.sciezka(QStringLiteral("2.zip")), prog, {prog + QStringLiteral("/*.*")})
            .przejete,
        0);
}

} // namespace

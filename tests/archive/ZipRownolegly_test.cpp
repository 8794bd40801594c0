// The ZIP writer's workers against libzip's own path: the same entries, the same failures.
#include "archive/ZipLibzip.h"
#include "doubles/PostepZipTestowy.h"
#include "doubles/PrzerwanieTestowe.h"
#include "support/ArchiwumZip.h"
#include "support/NaglowkiZip.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/System.h"
#include "support/SystemPlikow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <zip.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The writer's settings with `watki` workers (0: libzip alone).
ZipLibzip::Ustawienia ZWatkami(int watki)
{
    // Only the worker count differs from the writer's defaults; callers that need other bounds or
    // another budget set them on the returned value.
    ZipLibzip::Ustawienia ustawienia;
    ustawienia.watki = watki;
    return ustawienia;
}

// Byte sizes for the trees below; with them the edge cases in NaKrawedziachCzesci read as whole
// KiB.
constexpr std::size_t KIB = 1024;
constexpr std::size_t MIB = 1024 * 1024;

// Files left beside the archive by a write that did not finish (libzip's temporary files).
QStringList PlikiTymczasowe(const QString& archiwum)
{
    // The name filter needs a dot and a suffix after the archive's full name, so the archive
    // itself never matches; only files such as raporty.zip.<suffix> beside it are listed, hidden
    // ones included.
    const QFileInfo info(archiwum);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

// ---- the same archive either way ----

struct Drzewo
{
    const char* opis;
    // The writer under test gets this count; the reference archive is always written with 0 by
    // zapisz, whatever the row holds.
    int watki;
    // Taken together with czesc: zapisz copies czesc only when this is non-zero, so a row cannot
    // set a piece size alone.
    std::size_t granicaCalosci; // 0: the writer's own limits
    std::size_t czesc;
    // The row "a budget smaller than one piece" sets 1 here, a single byte against 32 KiB pieces.
    std::size_t budzet; // 0: the writer's own budget
    bool dopisywanie;   // the files are added to an archive that holds entries already
    // Writes the files below `prog`; the writers take "prog/*.*".
    void (*przygotuj)(const QString& prog);
};

// Gives gtest the row's description in place of a byte dump of the struct in test names and
// failure output.
void PrintTo(const Drzewo& d, std::ostream* os)
{
    *os << d.opis;
}

void Pisz(const QString& sciezka, const QByteArray& dane)
{
    ZapiszPlik(sciezka, dane);
}

// An empty file, a one-byte file, nested folders, a blank and Polish letters in names, CRLF text
// and random bytes that deflate cannot shrink; all are small.
void MaleIPuste(const QString& prog)
{
    Pisz(prog + QStringLiteral("/konfig.ini"), "[Ustawienia]\r\nBAZA=C:\\Lipa\\dane.fdb\r\n");
    Pisz(prog + QStringLiteral("/pusty.txt"), QByteArray());
    Pisz(prog + QStringLiteral("/raporty/2024/marzec.txt"), TekstRaportu(70000, 1));
    Pisz(prog + QStringLiteral("/raporty/jeden bajt.txt"), "x");
    Pisz(prog + QStringLiteral("/raporty/losowe.dat"), DaneLosowe(300000, 2));
    Pisz(prog + QStringLiteral("/raporty/Żółw zażółcony.txt"), TekstRaportu(1000, 3));
}

// The row keeps granicaCalosci at 0, so these are measured against the writer's default bound. 9
// MiB + 12345 and 8 MiB + 1 are not multiples of any whole number of MiB, so each ends with a
// short piece.
void NadGranica(const QString& prog)
{
    Pisz(prog + QStringLiteral("/male.txt"), TekstRaportu(5000, 4));
    Pisz(prog + QStringLiteral("/raporty/roczny.txt"), TekstRaportu(9 * MIB + 12345, 5));
    Pisz(prog + QStringLiteral("/raporty/zrzut.dat"), DaneLosowe(8 * MIB + 1, 6));
    Pisz(prog + QStringLiteral("/z.txt"), TekstRaportu(3000, 7));
}

// With a bound of 64 KiB and pieces of 32 KiB: a file exactly at the bound, one byte over, whole
// pieces only, a short last piece.
void NaKrawedziachCzesci(const QString& prog)
{
    Pisz(prog + QStringLiteral("/a_granica.txt"), TekstRaportu(64 * KIB, 8));
    Pisz(prog + QStringLiteral("/b_granica_plus_1.txt"), TekstRaportu(64 * KIB + 1, 9));
    // With 32 KiB pieces: 96 KiB is exactly 3 pieces with nothing left over.
    Pisz(prog + QStringLiteral("/c_trzy_cale.txt"), TekstRaportu(96 * KIB, 10));
    // 200000 = 6 × 32768 + 3392, so the last piece is 3392 bytes.
    Pisz(prog + QStringLiteral("/d_krotka_ostatnia.txt"), TekstRaportu(200000, 11));
    // 150000 = 4 × 32768 + 18928; random content, so its pieces barely compress.
    Pisz(prog + QStringLiteral("/e_losowe.dat"), DaneLosowe(150000, 12));
    // 300000 bytes of one letter deflate to almost nothing: 9 full pieces and a 5088-byte tail.
    Pisz(prog + QStringLiteral("/f_powtorzenia.txt"), QByteArray(300000, 'a'));
}

void ZapisaneBezKompresji(const QString& prog)
{
    // The contents do not match the extensions (c.zip is report text, d.exe half random, half
    // text), so the entries agree only if both paths pick each entry's method by the same rule.
    Pisz(prog + QStringLiteral("/a.jpg"), DaneLosowe(200000, 13));
    Pisz(prog + QStringLiteral("/b.txt"), TekstRaportu(200000, 14));
    Pisz(prog + QStringLiteral("/c.zip"), TekstRaportu(20000, 15));
    Pisz(prog + QStringLiteral("/d.exe"), DaneLosowe(100000, 16) + TekstRaportu(100000, 17));
    Pisz(prog + QStringLiteral("/e.png"), QByteArray());
}

// Every row writes the same tree twice, once with libzip alone and once with the row's workers,
// and the two archives must agree.
const Drzewo DRZEWA[] = {
    {"small and empty files", 2, 0, 0, 0, false, MaleIPuste},
    {"small files on one worker", 1, 0, 0, 0, false, MaleIPuste},
    {"files above the bound, in pieces", 2, 0, 0, 0, false, NadGranica},
    {"pieces at their edges, three workers", 3, 64 * KIB, 32 * KIB, 0, false, NaKrawedziachCzesci},
    {"a budget smaller than one piece", 2, 64 * KIB, 32 * KIB, 1, false, NaKrawedziachCzesci},
    {"stored types among deflated ones", 2, 0, 0, 0, false, ZapisaneBezKompresji},
    {"added to an archive that holds entries", 2, 64 * KIB, 32 * KIB, 0, true, NaKrawedziachCzesci},
};

class ZipRownoleglyTest : public ::testing::TestWithParam<Drzewo>
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString sciezka(const QString& wzgledna) const { return tmp.path() + QLatin1Char('/') + wzgledna; }

    WynikZip zapisz(int watki, const QString& archiwum)
    {
        ZipLibzip::Ustawienia ustawienia = ZWatkami(watki);
        if (GetParam().granicaCalosci > 0) {
            ustawienia.granicaCalosci = GetParam().granicaCalosci;
            ustawienia.czesc = GetParam().czesc;
        }
        if (GetParam().budzet > 0)
            ustawienia.budzet = GetParam().budzet;
        ZipLibzip pisarz(ustawienia);
        return pisarz.dodajDoArchiwum(archiwum, sciezka(QStringLiteral("prog")),
                                      {sciezka(QStringLiteral("prog/*.*"))});
    }

    // Removed with everything in it when the fixture is destroyed, so each row starts from an
    // empty folder.
    QTemporaryDir tmp;
};

TEST_P(ZipRownoleglyTest, WorkersGiveTheEntriesLibzipGives)
{
    const QString zwykle = sciezka(QStringLiteral("kopie/zwykle.zip"));
    const QString rownolegle = sciezka(QStringLiteral("kopie/rownolegle.zip"));
    // Both archives must start from identical bytes: libzip alone writes the first, and the copy
    // becomes the second.
    if (GetParam().dopisywanie) {
        // Entries written earlier (one of them of a file the writers take again, never replaced).
        Pisz(sciezka(QStringLiteral("prog/wczesniej.txt")), TekstRaportu(50000, 20));
        Pisz(sciezka(QStringLiteral("prog/a_granica.txt")), "stara treść");
        ASSERT_TRUE(ZipLibzip(ZWatkami(0))
                        .dodajDoArchiwum(zwykle, sciezka(QStringLiteral("prog")),
                                         {sciezka(QStringLiteral("prog/*.*"))})
                        .zapisano);
        // QFile::copy does not overwrite; rownolegle.zip cannot exist yet in the fresh folder.
        ASSERT_TRUE(QFile::copy(zwykle, rownolegle));
        // Removed from disk, so wczesniejsze.txt lives on only as an entry the second round must
        // carry over unchanged.
        QFile::remove(sciezka(QStringLiteral("prog/wczesniej.txt")));
    }
    // For the appending row this overwrites a_granica.txt with 64 KiB of text, while the archive
    // still holds the older entry of that name.
    GetParam().przygotuj(sciezka(QStringLiteral("prog")));

    // libzip alone first, then the workers, over the same files on disk, so times and contents
    // match.
    const WynikZip wynikZwykly = zapisz(0, zwykle);
    const WynikZip wynikRownolegly = zapisz(GetParam().watki, rownolegle);

    EXPECT_TRUE(wynikZwykly.zapisano);
    EXPECT_TRUE(wynikRownolegly.zapisano);
    EXPECT_EQ(wynikRownolegly.problemy, wynikZwykly.problemy);
    // Headers are compared index by index, central and local alike, so entry order must match as
    // well as every field.
    const QList<NaglowekWpisu> oczekiwane = CzytajNaglowki(CzytajPlik(zwykle));
    const QList<NaglowekWpisu> naglowki = CzytajNaglowki(CzytajPlik(rownolegle));
    ASSERT_EQ(naglowki.size(), oczekiwane.size());
    for (qsizetype i = 0; i < naglowki.size(); ++i) {
        const NaglowekWpisu& w = naglowki[i];
        const NaglowekWpisu& o = oczekiwane[i];
        // Each failure inside the loop is labelled with the entry's name.
        SCOPED_TRACE(o.nazwa.toStdString());
        EXPECT_EQ(w.nazwa, o.nazwa);
        EXPECT_EQ(w.wersjaUtworzenia, o.wersjaUtworzenia);
        EXPECT_EQ(w.wersjaPotrzebna, o.wersjaPotrzebna);
        EXPECT_EQ(w.flagi, o.flagi);
        EXPECT_EQ(w.metoda, o.metoda);
        EXPECT_EQ(w.czas, o.czas);
        EXPECT_EQ(w.data, o.data);
        EXPECT_EQ(w.crc, o.crc);
        EXPECT_EQ(w.rozmiar, o.rozmiar);
        EXPECT_EQ(w.atrybutyWewnetrzne, o.atrybutyWewnetrzne);
        EXPECT_EQ(w.atrybutyZewnetrzne, o.atrybutyZewnetrzne);
        EXPECT_EQ(w.dodatkowe, o.dodatkowe);
        EXPECT_EQ(w.wersjaPotrzebnaLokalnie, o.wersjaPotrzebnaLokalnie);
        EXPECT_EQ(w.flagiLokalne, o.flagiLokalne);
        EXPECT_EQ(w.metodaLokalna, o.metodaLokalna);
        EXPECT_EQ(w.crcLokalne, o.crcLokalne);
        EXPECT_EQ(w.rozmiarLokalny, o.rozmiarLokalny);
        EXPECT_EQ(w.dodatkoweLokalne, o.dodatkoweLokalne);
    }
    // The content, read back by libzip with its CRC checks.
    const auto wpisy = CzytajArchiwum(rownolegle);
    const auto wpisyZwykle = CzytajArchiwum(zwykle);
    // Keys are entry names; comparing them first makes the lookups below safe.
    ASSERT_EQ(wpisy.keys(), wpisyZwykle.keys());
    for (const QString& nazwa : wpisy.keys()) {
        EXPECT_EQ(wpisy[nazwa].dane, wpisyZwykle[nazwa].dane) << nazwa.toStdString();
        EXPECT_EQ(wpisy[nazwa].metoda, wpisyZwykle[nazwa].metoda) << nazwa.toStdString();
        EXPECT_EQ(wpisy[nazwa].czas, wpisyZwykle[nazwa].czas) << nazwa.toStdString();
    }

    // Other readers take it too.
    const QString sciezka = SciezkaLinuksa(rownolegle);
    const SprawdzenieArchiwum unzip =
        SprawdzProgramem(ProgramLinuksa(QStringLiteral("unzip")), {QStringLiteral("-tq"), sciezka});
    EXPECT_EQ(unzip.kod, 0) << unzip.wyjscie.toStdString();
    const SprawdzenieArchiwum siedem = SprawdzProgramem(
        ProgramLinuksa(QStringLiteral("7z")), {QStringLiteral("t"), QStringLiteral("-bd"), sciezka});
    EXPECT_EQ(siedem.kod, 0) << siedem.wyjscie.toStdString();
    // A zero exit code alone is not taken as enough: 7z must also print its success line.
    EXPECT_TRUE(siedem.wyjscie.contains(QStringLiteral("Everything is Ok"))) << siedem.wyjscie.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tabela, ZipRownoleglyTest, ::testing::ValuesIn(DRZEWA));

// ---- a failure on the way cancels the whole archive ----

struct Awaria
{
    const char* opis;
    // 0 runs libzip's own path, so each failure can be checked with and without workers.
    int watki;
    enum Rodzaj
    {
        PlikUsuniety,     // a file is removed after it was gathered, before it is read
        PelnyDysk,        // writes past 1 MiB fail
        ZadaniePrzerwane, // the call's stop request comes while libzip waits for a worker
        PostepRzuca,      // the progress report throws there
    } rodzaj;
};

// The same description appears with several worker counts, so the count is printed to keep test
// names distinct.
void PrintTo(const Awaria& a, std::ostream* os)
{
    *os << a.opis << " (" << a.watki << " workers)";
}

class ZipRownoleglaAwariaTest : public ::testing::TestWithParam<Awaria>
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString sciezka(const QString& wzgledna) const { return tmp.path() + QLatin1Char('/') + wzgledna; }
    QTemporaryDir tmp;
};

TEST_P(ZipRownoleglaAwariaTest, KeepsTheOldArchiveAndLeavesNothingBehind)
{
    if (GetParam().rodzaj == Awaria::PelnyDysk)
        ZAPASNIK_POMIN_NA_WINDOWS("needs a file size limit (setrlimit) to make a full disk");
    const QString archiwum = sciezka(QStringLiteral("kopie/raporty.zip"));
    // An older archive is written first; its bytes in przed must survive every failure.
    Pisz(sciezka(QStringLiteral("stare/stary.txt")), "stary");
    ASSERT_TRUE(
        ZipLibzip().dodajDoArchiwum(archiwum, tmp.path(), {sciezka(QStringLiteral("stare/*.*"))}).zapisano);
    const QByteArray przed = CzytajPlik(archiwum);
    // The first file is written while the second waits: the budget lets one file be in flight at a time.
    Pisz(sciezka(QStringLiteral("prog/a.dat")), DaneLosowe(2 * MIB, 21));
    const QString drugi = sciezka(QStringLiteral("prog/b.txt"));
    Pisz(drugi, TekstRaportu(3 * MIB, 22));

    // Set only by the progress callback, and only once a temporary file sits beside the archive,
    // i.e. once the write itself has begun.
    bool zapisWToku = false;
    ZipLibzip::Ustawienia ustawienia = ZWatkami(GetParam().watki);
    ustawienia.odstepPompy = std::chrono::milliseconds(0);
    // One byte of budget: together with the 2 MiB and 3 MiB files below, at most one file is in
    // flight at a time.
    ustawienia.budzet = 1;
    ZipLibzip pisarz(ustawienia);

    std::optional<LimitRozmiaruPliku> limit;
    if (GetParam().rodzaj == Awaria::PelnyDysk) {
        // 1 << 20 = 1048576 bytes, the 1 MiB past which PelnyDysk's writes fail; dziala() confirms
        // the limit took effect before the write starts.
        limit.emplace(1 << 20);
        ASSERT_TRUE(limit->dziala());
    }
    bool stop = false;
    PrzerwanieTestowe przerwanie([&] { return stop; });
    // Each progress call before the temporary file appears returns at once, so every failure is
    // caused mid-write; afterwards it repeats its action on every call.
    PostepZipTestowy postep([&] {
        if (PlikiTymczasowe(archiwum).isEmpty())
            return;
        zapisWToku = true;
        if (GetParam().rodzaj == Awaria::PlikUsuniety)
            QFile::remove(drugi);
        if (GetParam().rodzaj == Awaria::ZadaniePrzerwane)
            stop = true;
        if (GetParam().rodzaj == Awaria::PostepRzuca)
            throw std::runtime_error("okno zamknięte");
    });
    WynikZip wynik;
    bool rzucil = false;
    try {
        wynik = pisarz.dodajDoArchiwum(archiwum, sciezka(QStringLiteral("prog")),
                                       {sciezka(QStringLiteral("prog/*.*"))}, przerwanie, postep);
    } catch (const std::runtime_error&) {
        rzucil = true;
    }
    // Lifted before the checks, so reading the archive back is not bound by it; it is reset on the
    // throwing path too, since the catch keeps control here.
    limit.reset();

    // Proves the failure came while writing, not before the write began.
    EXPECT_TRUE(zapisWToku);
    EXPECT_EQ(rzucil, GetParam().rodzaj == Awaria::PostepRzuca);
    EXPECT_EQ(wynik.przerwano, GetParam().rodzaj == Awaria::ZadaniePrzerwane);
    // A stop request is not an error: nothing is written and no problem is reported.
    if (GetParam().rodzaj == Awaria::ZadaniePrzerwane) {
        EXPECT_FALSE(wynik.zapisano);
        EXPECT_EQ(wynik.problemy, QStringList());
    } else if (!rzucil) {
        EXPECT_FALSE(wynik.zapisano);
        const QString poczatek = QStringLiteral("Nie zapisano archiwum ") +
                                 QDir::toNativeSeparators(archiwum) + QStringLiteral(": ");
        const QString powod = GetParam().rodzaj == Awaria::PlikUsuniety
                                  ? QStringLiteral("Can't open file: No such file or directory")
                                  : QStringLiteral("Write error: File too large");
        EXPECT_EQ(wynik.problemy, QStringList{poczatek + powod})
            << wynik.problemy.join(QLatin1Char('\n')).toStdString();
    }
    // In every case the old archive keeps its bytes and no temporary file is left.
    EXPECT_EQ(CzytajPlik(archiwum), przed);
    EXPECT_TRUE(PlikiTymczasowe(archiwum).isEmpty())
        << PlikiTymczasowe(archiwum).join(QLatin1Char(' ')).toStdString();
}

// Libzip's own path (no workers) beside the workers': the same failure gives the same result.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ZipRownoleglaAwariaTest,
    ::testing::Values(Awaria{"a file removed after it was gathered", 0, Awaria::PlikUsuniety},
                      Awaria{"a file removed after it was gathered", 2, Awaria::PlikUsuniety},
                      Awaria{"a file removed after it was gathered", 1, Awaria::PlikUsuniety},
                      Awaria{"a full disk", 0, Awaria::PelnyDysk},
                      Awaria{"a full disk", 2, Awaria::PelnyDysk},
                      Awaria{"the stop request", 0, Awaria::ZadaniePrzerwane},
                      Awaria{"the stop request", 2, Awaria::ZadaniePrzerwane},
                      Awaria{"the progress report throws", 0, Awaria::PostepRzuca},
                      Awaria{"the progress report throws", 2, Awaria::PostepRzuca}));

} // namespace

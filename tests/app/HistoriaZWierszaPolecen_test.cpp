// The job history, `zapasnik --stan` and the check of a backup by a test restore, through the real
// executable in a tool folder laid out as installed, real gbak and the local Firebird server.
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramSerwowany.h"
#include "support/ProgramyLinuksa.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"
#include "support/ZastepczyGbak.h"

#include "archive/Archiwizacja.h"
#include "programs/HistoriaKopii.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

using Wynik = WynikNarzedzia;

// Each test gets its own folder holding a tool folder "Zapasnik" and an archive path. The test
// writes konfig.ini into the tool folder, then runs the real executable through uruchom and checks
// its output, its exit code and the archive.
class HistoriaZWierszaPolecenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // tool folder.
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        // Only the path is set here. Tests that need the folder create it; otherwise the job
        // creates it.
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    void TearDown() override
    {
        // Unmounts only when a test mounted a file system over the archive, so the test folder can
        // be removed afterwards.
        if (!zamontowany.isEmpty())
            Odmontuj(zamontowany);
    }

    Wynik uruchom(const QStringList& argumenty)
    {
        // The tool runs with the test's folder as its working directory.
        return UruchomNarzedzie(narzedzie, katalog.sciezka(), argumenty);
    }

    // Writes the tool's konfig.ini: no deletion, the database and reports steps on, the files step
    // off, Weryfikuj only when asked, then the LISTA entries. A null folderArchiwum means the
    // fixture's archive; a non-null empty string writes an empty "Archiwum=", which
    // StanNieWiadomoTest uses for "no archive given".
    void ustawienia(const QStringList& programy, bool weryfikuj = false, const QString& folderArchiwum = {})
    {
        // Paths as the system writes them, in the system's INI encoding.
        QString tekst = QStringLiteral("[Lokalizacja]\r\nArchiwum=") +
                        QDir::toNativeSeparators(folderArchiwum.isNull() ? archiwum : folderArchiwum) +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=N\r\n");
        if (weryfikuj)
            tekst += QStringLiteral("[Dodatkowe]\r\nWeryfikuj=T\r\n");
        tekst += QStringLiteral("[LISTA]\r\n");
        // Two programs give PROGRAM0=<first> and PROGRAM1=<second>, numbered from 0 in list order.
        for (int i = 0; i < programy.size(); ++i)
            tekst += QStringLiteral("PROGRAM%1=%2\r\n").arg(i).arg(QDir::toNativeSeparators(programy[i]));
        ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"), TekstIni(tekst));
    }

    QString programSerwowany(const QString& folder, const QString& nazwa = QStringLiteral("KL"))
    {
        const QString katalogProgramu = katalog.sciezka() + QLatin1Char('/') + folder;
        // One report file, so that the reports step (Raporty=T) has something to copy.
        ZapiszPlik(katalogProgramu + QStringLiteral("/raporty/r.txt"), "raport");
        // The returned path is what ustawienia puts into LISTA for this program.
        return UtworzProgramSerwowany(katalogProgramu, nazwa);
    }

    // Every file under the archive folder whose name ends so.
    QStringList plikiKonczaceSie(const QString& koncowka) const
    {
        return PlikiKonczaceSie(archiwum, koncowka);
    }

    KatalogDlaSerwera katalog;
    QString narzedzie;
    QString archiwum;
    // Set only after a successful mount; while it is empty, TearDown does nothing.
    QString zamontowany;
};

} // namespace

// A good job makes the history and --stan reports it; a failed job after it (the database gone) is in
// the history as failed, and --stan still answers 0 while the good copy is young enough; a program
// never backed up gives 1.
TEST_F(HistoriaZWierszaPolecenTest, StanPoDobrymINieudanymZadaniuIBezKopii)
{
    // Needs the local Firebird server running; the message names the script that starts it.
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    const QString klon = programSerwowany(QStringLiteral("Klon"));
    ustawienia({klon});
    const Wynik dobry = uruchom({QStringLiteral("--archiwizuj")});
    SprawdzZadanieZSerwerem(dobry);
    // Stops here when SprawdzZadanieZSerwerem reported a failure, since the history checks below
    // would mean nothing after a failed job.
    ASSERT_FALSE(HasFailure());

    QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    // One job with one listed program adds exactly one record.
    ASSERT_EQ(historia.size(), 1);
    const WpisHistorii pierwszy = historia.first();
    EXPECT_EQ(pierwszy.kod, QStringLiteral("KL"));
    EXPECT_EQ(pierwszy.baza, WynikKroku::Wykonano);
    EXPECT_EQ(pierwszy.raporty, WynikKroku::Wykonano);
    // The settings turn the files step off and leave Weryfikuj out, so both steps are recorded as
    // not done.
    EXPECT_EQ(pierwszy.pliki, WynikKroku::NieWykonano);
    EXPECT_EQ(pierwszy.weryfikacja, WynikKroku::NieWykonano);
    EXPECT_EQ(pierwszy.uruchomienie, Uruchomienie::WierszPolecen);
    // The recorded size must equal the size of the backup on disk under <stamp>/KL, which ties the
    // history to the archive.
    EXPECT_EQ(
        pierwszy.rozmiarKopii,
        QFileInfo(archiwum + QLatin1Char('/') + pierwszy.stempel + QStringLiteral("/KL/baza.GDK")).size());
    EXPECT_GT(pierwszy.rozmiarKopii, 0);

    // No day count is given; the copy is minutes old, so the answer is 0.
    Wynik stan = uruchom({QStringLiteral("--stan")});
    EXPECT_EQ(stan.kod, 0) << stan.wyjscie.toStdString() << stan.bledy.toStdString();
    EXPECT_TRUE(stan.wyjscie.contains(QStringLiteral("ostatnia kopia ") + pierwszy.stempel));
    EXPECT_TRUE(stan.wyjscie.contains(QStringLiteral("bez weryfikacji")));

    // With the database file renamed, the next job's database step fails while the listed program
    // stays the same.
    ASSERT_TRUE(QFile::rename(katalog.sciezka() + QStringLiteral("/Klon/bazy/baza.fdb"),
                              katalog.sciezka() + QStringLiteral("/Klon/bazy/inna.fdb")));
    const Wynik nieudany = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(nieudany.kod, 1);
    historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 2);
    EXPECT_EQ(historia.last().baza, WynikKroku::Blad);
    EXPECT_EQ(historia.last().rozmiarKopii, 0);
    // The failed record is newer, but --stan still reports the earlier good copy, which is younger
    // than one day, so the code is 0.
    stan = uruchom({QStringLiteral("--stan"), QStringLiteral("1")});
    EXPECT_EQ(stan.kod, 0) << stan.wyjscie.toStdString();
    EXPECT_TRUE(stan.wyjscie.contains(QStringLiteral("ostatnia kopia ") + pierwszy.stempel));

    // A second program, never backed up, gives code 1 and its "BRAK udanej kopii" line, even
    // though Klon's copy is still good.
    ustawienia({klon, programSerwowany(QStringLiteral("Cis"), QStringLiteral("CI"))});
    stan = uruchom({QStringLiteral("--stan")});
    EXPECT_EQ(stan.kod, 1);
    EXPECT_TRUE(stan.wyjscie.contains(QStringLiteral(": BRAK udanej kopii"))) << stan.wyjscie.toStdString();
}

// The age against the day count: a copy of three days ago is too old for 1 and 2 days, not for 3 or 5.
TEST_F(HistoriaZWierszaPolecenTest, StanPorownujeWiekZLiczbaDni)
{
    const QString plik = katalog.sciezka() + QStringLiteral("/Klon/konfig.ini");
    ZapiszPlik(plik, "[PROGRAM]\r\nNAZWA=KL\r\n");
    ustawienia({plik});
    WpisHistorii stary;
    // Three days back plus 30 minutes gives an age of 2 days 23 hours 30 minutes, which is printed
    // as "wiek 2 dni 23 godz.". That is older than 1 and 2 days and younger than 3.
    stary.stempel = Archiwizacja::StempelZadania(QDateTime::currentDateTime().addDays(-3).addSecs(1800));
    stary.kod = QStringLiteral("KL");
    stary.konfiguracja = plik;
    stary.baza = WynikKroku::Wykonano;
    stary.rozmiarKopii = 5;
    // The copy counts only while its backup is there.
    ZapiszPlik(archiwum + QLatin1Char('/') + stary.stempel + QStringLiteral("/KL/baza.GDK"), "kopia");
    DopiszDoHistorii(archiwum, stary);
    // An empty count means no day count at all; it expects 1, like "2", because 2 days 23 hours is
    // over the default.
    for (const auto& [dni, kod] :
         {std::pair{"", 1}, std::pair{"2", 1}, std::pair{"3", 0}, std::pair{"5", 0}}) {
        QStringList argumenty{QStringLiteral("--stan")};
        // The empty literal's first character is the terminator, so no count is passed.
        if (*dni)
            argumenty << QString::fromLatin1(dni);
        const Wynik w = uruchom(argumenty);
        EXPECT_EQ(w.kod, kod) << dni << ": " << w.wyjscie.toStdString();
        // The age text is the same whatever the count is.
        EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("wiek 2 dni 23 godz."))) << w.wyjscie.toStdString();
    }
}

// The monitoring formats from the built tool: a copy of three days ago against 1, 2 and 5 days is
// CRITICAL (older than twice the days), WARNING (older than the days) and OK, in the plugin's one line
// with its exit code, and in the JSON object.
TEST_F(HistoriaZWierszaPolecenTest, StanDlaSystemowNadzoru)
{
    const QString plik = katalog.sciezka() + QStringLiteral("/Klon/konfig.ini");
    ZapiszPlik(plik, "[PROGRAM]\r\nNAZWA=KL\r\n");
    ustawienia({plik});
    WpisHistorii stary;
    stary.stempel = Archiwizacja::StempelZadania(QDateTime::currentDateTime().addDays(-3).addSecs(1800));
    stary.kod = QStringLiteral("KL");
    stary.konfiguracja = plik;
    stary.baza = WynikKroku::Wykonano;
    stary.weryfikacja = WynikKroku::Wykonano;
    stary.rozmiarKopii = 5;
    ZapiszPlik(archiwum + QLatin1Char('/') + stary.stempel + QStringLiteral("/KL/baza.GDK"), "kopia");
    DopiszDoHistorii(archiwum, stary);
    struct Przypadek
    {
        const char* dni;
        int kod;
        const char* stan;
    };
    // The age is about 2.98 days. Against 1 day that is over twice the days (CRITICAL, exit 2);
    // against 2 days it is over the days but under 4 (WARNING, 1); against 5 days it is OK (0).
    for (const Przypadek& p : {Przypadek{"1", 2, "CRITICAL"}, Przypadek{"2", 1, "WARNING"}, Przypadek{"5", 0, "OK"}}) {
        const QString dni = QString::fromLatin1(p.dni);
        const Wynik nagios = uruchom({QStringLiteral("--stan"), dni, QStringLiteral("--format"), QStringLiteral("nagios")});
        EXPECT_EQ(nagios.kod, p.kod) << p.dni << ": " << nagios.wyjscie.toStdString();
        const QStringList wiersze = nagios.wyjscie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(wiersze.size(), 1) << nagios.wyjscie.toStdString();
        EXPECT_TRUE(wiersze.first().startsWith(QStringLiteral("ZAPASNIK %1 - ").arg(QLatin1String(p.stan))))
            << wiersze.first().toStdString();
        // The age in seconds, the limits of WARNING and CRITICAL, the minimum.
        const QRegularExpression dane(QStringLiteral(" \\| 'Klon'=(\\d+)s;%1;%2;0$")
                                          .arg(dni.toInt() * 86400)
                                          .arg(2 * dni.toInt() * 86400));
        // For dni "2" the line must end with " | 'Klon'=<seconds>s;172800;345600;0".
        const QRegularExpressionMatch m = dane.match(wiersze.first());
        ASSERT_TRUE(m.hasMatch()) << wiersze.first().toStdString();
        // 3*86400-1800 = 257400 seconds; the 120-second margin covers the time between making the
        // stamp and running the tool.
        EXPECT_NEAR(m.captured(1).toLongLong(), 3 * 86400 - 1800, 120);

        // The day count comes after "--format json" here, so the order of arguments does not
        // matter.
        const Wynik json = uruchom({QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("json"), dni});
        EXPECT_EQ(json.kod, p.kod) << json.wyjscie.toStdString();
        QJsonParseError blad;
        const QJsonObject obiekt = QJsonDocument::fromJson(json.wyjscie.toUtf8(), &blad).object();
        ASSERT_EQ(blad.error, QJsonParseError::NoError) << json.wyjscie.toStdString();
        EXPECT_EQ(obiekt.value(QStringLiteral("stan")).toString(), QLatin1String(p.stan));
        const QJsonObject program = obiekt.value(QStringLiteral("programy")).toArray().at(0).toObject();
        EXPECT_EQ(program.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Klon"));
        const QJsonObject lokalna = program.value(QStringLiteral("lokalna")).toObject();
        EXPECT_EQ(lokalna.value(QStringLiteral("stempel")).toString(), stary.stempel);
        // The record's check was Wykonano, so the JSON marks the local copy as verified.
        EXPECT_TRUE(lokalna.value(QStringLiteral("zweryfikowana")).toBool());
        EXPECT_NEAR(lokalna.value(QStringLiteral("wiekSekund")).toDouble(), 3 * 86400 - 1800, 120);
        // No second place set.
        EXPECT_TRUE(program.value(QStringLiteral("zdalna")).isNull());
    }
}

// One --stan call whose state cannot be known: every case expects code 2 and some text on standard
// error.
struct PrzypadekNieWiadomo
{
    const char* opis;
    // Whether LISTA holds one program; when false, the list is empty.
    bool lista;
    const char* archiwum; // relative to the test's folder; empty: none given
    QStringList argumenty;
    int kod;
};

class StanNieWiadomoTest : public HistoriaZWierszaPolecenTest,
                           public ::testing::WithParamInterface<PrzypadekNieWiadomo>
{
};

TEST_P(StanNieWiadomoTest, KodDwaIPowodNaBledach)
{
    const PrzypadekNieWiadomo& p = GetParam();
    QStringList programy;
    if (p.lista) {
        programy << katalog.sciezka() + QStringLiteral("/Klon/konfig.ini");
        ZapiszPlik(programy.first(), "[PROGRAM]\r\nNAZWA=KL\r\n");
    }
    // A non-empty archive name is joined to the test folder, for example "nie-ma", which does not
    // exist. An empty one becomes QString(""), not null, so the settings get an empty Archiwum
    // rather than the fixture's folder.
    ustawienia(programy, false,
               *p.archiwum ? katalog.sciezka() + QLatin1Char('/') + QString::fromUtf8(p.archiwum)
                           : QString(""));
    const Wynik w = uruchom(p.argumenty);
    EXPECT_EQ(w.kod, p.kod) << w.wyjscie.toStdString() << w.bledy.toStdString();
    // The reason goes to standard error whatever the case.
    EXPECT_FALSE(w.bledy.isEmpty());
}

// The cases are: an empty list; no archive; an archive folder that is not there; a day count that
// is not a number; two day counts; an unknown format; --format with no name; and --format given
// twice.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, StanNieWiadomoTest,
    ::testing::Values(
        PrzypadekNieWiadomo{"pusta_lista", false, "", {QStringLiteral("--stan")}, 2},
        PrzypadekNieWiadomo{"bez_archiwum", true, "", {QStringLiteral("--stan")}, 2},
        PrzypadekNieWiadomo{"brak_katalogu", true, "nie-ma", {QStringLiteral("--stan")}, 2},
        PrzypadekNieWiadomo{"zla_liczba", true, "", {QStringLiteral("--stan"), QStringLiteral("x")}, 2},
        PrzypadekNieWiadomo{
            "za_duzo", true, "", {QStringLiteral("--stan"), QStringLiteral("1"), QStringLiteral("2")}, 2},
        PrzypadekNieWiadomo{"zly_format",
                            true,
                            "",
                            {QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("xml")},
                            2},
        PrzypadekNieWiadomo{"format_bez_nazwy", true, "", {QStringLiteral("--stan"), QStringLiteral("--format")}, 2},
        PrzypadekNieWiadomo{"dwa_formaty",
                            true,
                            "",
                            {QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("json"),
                             QStringLiteral("--format"), QStringLiteral("json")},
                            2}),
    [](const ::testing::TestParamInfo<PrzypadekNieWiadomo>& info) { return std::string(info.param.opis); });

// With "Weryfikuj" on, a sound backup is restored, opened and deleted: the log says so and the history
// and --stan call it verified.
TEST_F(HistoriaZWierszaPolecenTest, WeryfikacjaDobrejKopii)
{
    // The restore check needs the Firebird client library; without it the test is skipped rather
    // than failed.
    if (!KlientFirebirdDostepny())
        GTEST_SKIP() << WERYFIKACJA_BEZ_KLIENTA;
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia({programSerwowany(QStringLiteral("Klon"))}, true);
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    SprawdzZadanieZSerwerem(w);
    ASSERT_FALSE(HasFailure());
    const QStringList linie = w.wyjscie.split(QLatin1Char('\n'));
    // indexOf gives -1 when the line is missing, so ASSERT_GT(i, 0) checks both that the line
    // exists and that a line comes before it.
    const qsizetype i = linie.indexOf(QStringLiteral("Weryfikacja kopii: kopia odtwarza się poprawnie."));
    ASSERT_GT(i, 0) << w.wyjscie.toStdString();
    // The check's line comes right after the line that creates the archive file.
    EXPECT_TRUE(linie.at(i - 1).startsWith(QStringLiteral("Tworzę plik archiwalny: ")));
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia.first().weryfikacja, WynikKroku::Wykonano);
    // The check leaves no temporary file under the archive.
    EXPECT_TRUE(plikiKonczaceSie(QStringLiteral(".tmp")).isEmpty());
    const Wynik stan = uruchom({QStringLiteral("--stan")});
    EXPECT_EQ(stan.kod, 0);
    EXPECT_TRUE(stan.wyjscie.contains(QStringLiteral("zweryfikowana"))) << stan.wyjscie.toStdString();
}

// A backup that gbak writes but cannot restore (cut short after it was made): the failure line with
// gbak's output, a failed step, exit 1, a failed record, and no temporary database left.
TEST_F(HistoriaZWierszaPolecenTest, WeryfikacjaUszkodzonejKopii)
{
    if (!KlientFirebirdDostepny())
        GTEST_SKIP() << WERYFIKACJA_BEZ_KLIENTA;
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia({programSerwowany(QStringLiteral("Klon"))}, true);
    // The real gbak is removed so the replacement written next takes its place in the tool folder.
    QFile::remove(narzedzie + QStringLiteral("/gbak/gbak"));
    // For a backup (-b) the script runs the real gbak, then keeps only the first half of the file
    // named by $CEL and exits 0, so the backup step succeeds. A 4000-byte backup, for example,
    // becomes its first 2000 bytes. Every other call, the restore included, goes straight to the
    // real gbak.
    UtworzZastepczyGbak(
        narzedzie, "if [ \"$1\" = \"-b\" ]; then\n"
                   "  " ZAPASNIK_GBAK_LINUKSA " \"$@\" || exit $?\n"
                   "  head -c $(($(wc -c < \"$CEL\") / 2)) \"$CEL\" > \"$CEL.x\" && mv \"$CEL.x\" \"$CEL\"\n"
                   "  exit 0\n"
                   "fi\n"
                   "exec " ZAPASNIK_GBAK_LINUKSA " \"$@\"\n");
    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 1) << w.wyjscie.toStdString();
    const QStringList linie = w.wyjscie.split(QLatin1Char('\n'));
    const qsizetype i =
        linie.indexOf(QStringLiteral("Weryfikacja kopii: BŁĄD - kopii nie da się odtworzyć."));
    ASSERT_GT(i, 0) << w.wyjscie.toStdString();
    EXPECT_TRUE(linie.at(i - 1).startsWith(QStringLiteral("Tworzę plik archiwalny: ")));
    // Then gbak's own words about the file it could not restore.
    EXPECT_TRUE(linie.at(i + 1).contains(QStringLiteral("baza.GDK"))) << linie.at(i + 1).toStdString();
    EXPECT_TRUE(w.bledy.contains(QStringLiteral("Weryfikacja kopii nie powiodła się")))
        << w.bledy.toStdString();
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia.first().weryfikacja, WynikKroku::Blad);
    EXPECT_FALSE(historia.first().udany());
    EXPECT_TRUE(plikiKonczaceSie(QStringLiteral(".tmp")).isEmpty());
    // The temporary restored database is not left in /tmp either.
    EXPECT_TRUE(QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("*weryfikacja*")}).isEmpty());
    // A copy that failed its check is not a good copy, so --stan has none and answers 1.
    EXPECT_EQ(uruchom({QStringLiteral("--stan")}).kod, 1);
}

namespace {

// A record of the history for --stan, relative to now, and what lies on disk for it.
enum class PlikKopii
{
    Jest,               // KL/baza.GDK of the recorded size
    Brak,               // deleted (only the log stays)
    InnyRozmiar,        // a backup of another size: another program's of the same kind
    Dowiazanie,         // KL/baza.GDK is a link to a backup elsewhere
    StempelDowiazaniem, // the stamp folder is a link to a folder elsewhere that holds the backup
};

struct RekordStanu
{
    // Negative values lie in the past and positive ones in the future, relative to one shared
    // "now".
    qint64 sekundyOdTeraz;
    PlikKopii plik = PlikKopii::Jest;
    bool weryfikacjaNieukonczona = false; // "nie wykonano" and the record's result "BŁĄD"
};

// One --stan case: its history records in order, the expected exit code and the texts the output
// must hold.
struct PrzypadekStanu
{
    const char* opis;
    std::vector<RekordStanu> rekordy;
    int kod;
    // Texts the output holds, each followed by the stamp of the record of that index (-1: none).
    std::vector<std::pair<const char*, int>> wyjscie;
};

// gtest prints a failing parameter through this, so the case's name is shown instead of the
// struct's bytes.
void PrintTo(const PrzypadekStanu& p, std::ostream* os)
{
    *os << p.opis;
}

class StanKopiiNaDyskuTest : public HistoriaZWierszaPolecenTest,
                             public ::testing::WithParamInterface<PrzypadekStanu>
{
};

} // namespace

// --stan counts a copy only while its backup is in the archive folder, and never one dated in the
// future; a check that could not be completed leaves a good, unverified copy.
TEST_P(StanKopiiNaDyskuTest, KopiaLiczySieTylkoGdyJestNaDyskuINieZPrzyszlosci)
{
    const PrzypadekStanu& p = GetParam();
    const QString plik = katalog.sciezka() + QStringLiteral("/Klon/konfig.ini");
    ZapiszPlik(plik, "[PROGRAM]\r\nNAZWA=KL\r\n");
    ustawienia({plik});
    // The archive folder exists before any link or history file is placed in it.
    QDir().mkpath(archiwum);
    const QString gdzieIndziej = katalog.sciezka() + QStringLiteral("/gdzie indziej");
    const QDateTime teraz = QDateTime::currentDateTime();
    QStringList stemple;
    for (const RekordStanu& r : p.rekordy) {
        WpisHistorii w;
        // Every record is offset from the same "teraz", so the ages in a case keep their exact
        // spacing.
        w.stempel = Archiwizacja::StempelZadania(teraz.addSecs(r.sekundyOdTeraz));
        w.kod = QStringLiteral("KL");
        w.nazwa = QStringLiteral("Klon");
        w.konfiguracja = plik;
        w.baza = WynikKroku::Wykonano;
        w.rozmiarKopii = 1000;
        stemple << w.stempel;
        const QString katalogStempla = archiwum + QLatin1Char('/') + w.stempel;
        // 1000 bytes, matching the rozmiarKopii recorded for every record.
        const QByteArray kopia(1000, 'k');
        switch (r.plik) {
        case PlikKopii::Jest:
            ZapiszPlik(katalogStempla + QStringLiteral("/KL/baza.GDK"), kopia);
            break;
        case PlikKopii::Brak:
            ZapiszPlik(katalogStempla + QStringLiteral("/KL/log_archiwum.txt"), "log");
            break;
        case PlikKopii::InnyRozmiar:
            // 999 bytes under another name, against the 1000 recorded, so nothing in the stamp
            // folder matches the record.
            ZapiszPlik(katalogStempla + QStringLiteral("/KL/baza_2.GDK"), QByteArray(999, 'k'));
            break;
        case PlikKopii::Dowiazanie:
            ZapiszPlik(gdzieIndziej + QStringLiteral("/baza.GDK"), kopia);
            QDir().mkpath(katalogStempla + QStringLiteral("/KL"));
            // On Unix QFile::link makes a symbolic link; the case expects such a backup not to be
            // counted.
            ASSERT_TRUE(QFile::link(gdzieIndziej + QStringLiteral("/baza.GDK"),
                                    katalogStempla + QStringLiteral("/KL/baza.GDK")));
            break;
        case PlikKopii::StempelDowiazaniem:
            ZapiszPlik(gdzieIndziej + QStringLiteral("/KL/baza.GDK"), kopia);
            // Here the stamp folder itself is the link, and the backup lies in the target folder.
            ASSERT_TRUE(QFile::link(gdzieIndziej, katalogStempla));
            break;
        }
        DopiszDoHistorii(archiwum, w);
        if (r.weryfikacjaNieukonczona) {
            // As the job records it: the check not done, the record's result a failure.
            QByteArray tresc = CzytajPlik(archiwum + QStringLiteral("/historia.csv"));
            ASSERT_TRUE(tresc.endsWith(";OK\r\n"));
            // The last line ends in ";OK\r\n". Dropping 4 bytes keeps the ';', so the line ends in
            // ";BŁĄD\r\n" instead.
            tresc.chop(4);
            ZapiszPlik(archiwum + QStringLiteral("/historia.csv"), tresc + "BŁĄD\r\n");
        }
    }

    const Wynik w = uruchom({QStringLiteral("--stan")});
    EXPECT_EQ(w.kod, p.kod) << w.wyjscie.toStdString() << w.bledy.toStdString();
    for (const auto& [tekst, indeks] : p.wyjscie) {
        // With index -1 the text stands alone; otherwise the stamp of that record follows it. For
        // example, {"Klon: kopii ", 1} expects "Klon: kopii " followed by the second record's
        // stamp.
        const QString oczekiwany = QString::fromUtf8(tekst) + (indeks >= 0 ? stemple.at(indeks) : QString());
        EXPECT_TRUE(w.wyjscie.contains(oczekiwany)) << oczekiwany.toStdString() << "\n"
                                                    << w.wyjscie.toStdString();
    }
    // None of these cases is an error, so nothing may go to standard error.
    EXPECT_TRUE(w.bledy.isEmpty()) << w.bledy.toStdString();
}

// A present 2-hour-old copy gives 0. A removed one gives 1, with the missing copy named. An older
// present copy still counts when the newer one is gone. A copy dated a day ahead is reported but
// not counted. A future copy next to a past one 3 days old leaves that one as latest, older than
// the default 1 day, so 1. A wrong-sized or linked backup, or a linked stamp folder, does not
// count. An unfinished check still counts.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, StanKopiiNaDyskuTest,
    ::testing::Values(
        PrzypadekStanu{"swieza_kopia", {{-7200}}, 0, {{"Klon: ostatnia kopia ", 0}, {"bez weryfikacji", -1}}},
        PrzypadekStanu{"kopia_usunieta",
                       {{-7200, PlikKopii::Brak}},
                       1,
                       {{"Klon: BRAK udanej kopii", -1},
                        {"Klon: kopii ", 0},
                        {" z historii nie ma już w katalogu archiwum", -1}}},
        PrzypadekStanu{"starsza_zostala",
                       {{-18000}, {-7200, PlikKopii::Brak}},
                       0,
                       {{"Klon: ostatnia kopia ", 0}, {"Klon: kopii ", 1}}},
        PrzypadekStanu{
            "z_przyszlosci",
            {{86400}},
            1,
            {{"Klon: BRAK udanej kopii", -1},
             {"Klon: UWAGA - kopia ", 0},
             {" ma datę z przyszłości (zegar komputera mógł się spieszyć), więc nie jest liczona jako "
              "aktualna",
              -1}}},
        PrzypadekStanu{"z_przyszlosci_i_swieza",
                       {{86400}, {-7200}},
                       0,
                       {{"Klon: ostatnia kopia ", 1}, {"Klon: UWAGA - kopia ", 0}}},
        PrzypadekStanu{
            "z_przyszlosci_i_stara",
            {{86400 * 3}, {-86400 * 3}},
            1,
            {{"Klon: ostatnia kopia ", 1}, {" - STARSZA NIŻ 1 dni", -1}, {"Klon: UWAGA - kopia ", 0}}},
        PrzypadekStanu{
            "kopia_innego_programu", {{-7200, PlikKopii::InnyRozmiar}}, 1, {{"Klon: BRAK udanej kopii", -1}}},
        PrzypadekStanu{
            "dowiazanie_do_kopii", {{-7200, PlikKopii::Dowiazanie}}, 1, {{"Klon: BRAK udanej kopii", -1}}},
        PrzypadekStanu{"stempel_dowiazaniem",
                       {{-7200, PlikKopii::StempelDowiazaniem}},
                       1,
                       {{"Klon: BRAK udanej kopii", -1}}},
        PrzypadekStanu{"weryfikacja_nieukonczona",
                       {{-7200, PlikKopii::Jest, true}},
                       0,
                       {{"Klon: ostatnia kopia ", 0}, {"bez weryfikacji", -1}}}),
    [](const ::testing::TestParamInfo<PrzypadekStanu>& info) { return std::string(info.param.opis); });

// A check that ran out of disk for its temporary database could not be completed: the log and the
// errors say so and why, the job fails, but the history keeps a good, unverified copy that --stan counts.
TEST_F(HistoriaZWierszaPolecenTest, WeryfikacjaBezMiejscaNaDyskuNiePotepiaKopii)
{
    ZAPASNIK_POMIN_NA_WINDOWS("needs mount(2) to make a small full disk");
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    ustawienia({programSerwowany(QStringLiteral("Klon"))}, true);
    ASSERT_TRUE(QDir().mkpath(archiwum));
    // Room for a backup of a few kilobytes, the reports, the log and the history; not for the restored
    // database of more than a megabyte.
    QString powod;
    // A 512 KiB tmpfs over the archive has room for the backup and the logs but not for the
    // restored database. Without root the mount fails and the test is skipped.
    if (!ZamontujTmpfs(archiwum, "512k,mode=0755", &powod))
        GTEST_SKIP() << "mounting a file system is refused here (" << powod.toStdString()
                     << "): the test needs root's rights";
    // Remembered only after the mount succeeds, so TearDown unmounts exactly what was mounted.
    zamontowany = archiwum;

    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    EXPECT_EQ(w.kod, 1) << w.wyjscie.toStdString() << w.bledy.toStdString();
    const QString linia = QStringLiteral("Weryfikacja kopii: nie udało się ukończyć sprawdzenia kopii: brak "
                                         "miejsca na dysku na bazę tymczasową ");
    const QStringList linie = w.wyjscie.split(QLatin1Char('\n'));
    // filter keeps every line containing the text; the message must appear exactly once.
    const QStringList nieukonczone = linie.filter(linia);
    ASSERT_EQ(nieukonczone.size(), 1) << w.wyjscie.toStdString();
    EXPECT_TRUE(nieukonczone.first().startsWith(linia));
    EXPECT_TRUE(linie.at(linie.indexOf(nieukonczone.first()) - 1)
                    .startsWith(QStringLiteral("Tworzę plik archiwalny: ")));
    // A disk that ran out of room is not reported as a backup that cannot be restored.
    EXPECT_FALSE(w.wyjscie.contains(QStringLiteral("BŁĄD - kopii nie da się odtworzyć")))
        << w.wyjscie.toStdString();
    EXPECT_TRUE(w.bledy.contains(linia)) << w.bledy.toStdString();

    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia.first().baza, WynikKroku::Wykonano);
    // The step is recorded as not done while the record's result is BŁĄD, the same shape the
    // weryfikacja_nieukonczona case builds by hand.
    EXPECT_EQ(historia.first().weryfikacja, WynikKroku::NieWykonano);
    EXPECT_TRUE(CzytajPlik(archiwum + QStringLiteral("/historia.csv")).endsWith(";BŁĄD\r\n"));
    EXPECT_TRUE(plikiKonczaceSie(QStringLiteral(".tmp")).isEmpty());

    const Wynik stan = uruchom({QStringLiteral("--stan")});
    // Such a copy still counts for --stan, as good but unverified.
    EXPECT_EQ(stan.kod, 0) << stan.wyjscie.toStdString();
    EXPECT_TRUE(stan.wyjscie.contains(QStringLiteral("bez weryfikacji"))) << stan.wyjscie.toStdString();
}

// Retention with two listed programs whose databases are gone: each keeps the folder of its own last
// backup, however old, and names it once in the job's log; other old copy folders go, and so does an
// old file named by a stamp, while a file that only looks like one stays.
TEST_F(HistoriaZWierszaPolecenTest, UsuwanieZostawiaOstatniaKopieKazdegoProgramu)
{
    QStringList programy;
    // Both programs point at a database folder that does not exist, so the job's database steps
    // fail and it exits 1.
    for (const auto& [folder, kod] : {std::pair{"Klon", "KL"}, std::pair{"Cis", "CI"}})
        programy << UtworzKonfigProgramu(katalog.sciezka() + QLatin1Char('/') + QLatin1String(folder),
                                         QLatin1String(kod), QStringLiteral("localhost"),
                                         katalog.sciezka() + QStringLiteral("/nie ma"),
                                         QStringLiteral("baza.fdb"));
    // Deletion is on for anything older than 7 days; only the database step is on.
    QString tekst = QStringLiteral("[Lokalizacja]\r\nArchiwum=") + QDir::toNativeSeparators(archiwum) +
                    QStringLiteral("\r\nCzy_Usuwac=T\r\nIle_Dni_Usuwac=7\r\n[Opcje]\r\nBaza=T\r\nRaporty=N\r\n"
                                   "Pliki=N\r\n[LISTA]\r\n");
    for (int i = 0; i < programy.size(); ++i)
        tekst += QStringLiteral("PROGRAM%1=%2\r\n").arg(i).arg(QDir::toNativeSeparators(programy[i]));
    ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"), TekstIni(tekst));

    const QDateTime teraz = QDateTime::currentDateTime();
    struct Kopia
    {
        int dni;
        int program; // in `programy`
        bool udana;
    };
    // Klon's last good copy is 30 days old and Cis's is 20. The 40-day copy failed, and the 10-day
    // folder holds failed copies of both programs. All of these are over 7 days, so only the 30-
    // and 20-day folders are expected to stay.
    const Kopia kopie[] = {{40, 0, false}, {30, 0, true}, {20, 1, true}, {10, 0, false}, {10, 1, false}};
    QDir().mkpath(archiwum);
    for (const Kopia& k : kopie) {
        WpisHistorii w;
        w.stempel = Archiwizacja::StempelZadania(teraz.addDays(-k.dni));
        w.kod = k.program == 0 ? QStringLiteral("KL") : QStringLiteral("CI");
        w.konfiguracja = programy[k.program];
        w.baza = k.udana ? WynikKroku::Wykonano : WynikKroku::Blad;
        // A failed record has size 0 and only a log on disk; a good one has a 3000-byte backup of
        // the recorded size.
        w.rozmiarKopii = k.udana ? 3000 : 0;
        const QString rodzaj = archiwum + QLatin1Char('/') + w.stempel + QLatin1Char('/') + w.kod;
        ZapiszPlik(rodzaj + QStringLiteral("/log_archiwum.txt"), "log");
        if (k.udana)
            ZapiszPlik(rodzaj + QStringLiteral("/baza.GDK"), QByteArray(3000, 'k'));
        DopiszDoHistorii(archiwum, w);
    }
    // A file named by a 50-day-old stamp must go. A file that only resembles a stamp, with ".txt"
    // added, must stay, although both get the same old modification time.
    const QString staryPlik = archiwum + QLatin1Char('/') + Archiwizacja::StempelZadania(teraz.addDays(-50));
    const QString podobny = archiwum + QStringLiteral("/2020.01.01_00.00.00.txt");
    for (const QString& plik : {staryPlik, podobny}) {
        ZapiszPlik(plik, "x");
        UstawCzasModyfikacji(plik, teraz.addDays(-50));
    }
    auto stempelSprzed = [&](int dni) { return Archiwizacja::StempelZadania(teraz.addDays(-dni)); };
    // The folders were just written and carry the current time, so each is set back to the age of
    // its stamp.
    for (int dni : {40, 30, 20, 10})
        UstawCzasModyfikacji(archiwum + QLatin1Char('/') + stempelSprzed(dni), teraz.addDays(-dni));

    const Wynik w = uruchom({QStringLiteral("--archiwizuj")});
    // The database steps fail, so the job exits 1, but retention still runs.
    EXPECT_EQ(w.kod, 1) << w.wyjscie.toStdString();

    for (int dni : {30, 20})
        EXPECT_TRUE(QFileInfo::exists(archiwum + QLatin1Char('/') + stempelSprzed(dni))) << dni;
    for (int dni : {40, 10})
        EXPECT_FALSE(QFileInfo::exists(archiwum + QLatin1Char('/') + stempelSprzed(dni))) << dni;
    EXPECT_FALSE(QFileInfo::exists(staryPlik));
    EXPECT_TRUE(QFileInfo::exists(podobny));
    // Each kept folder is named in exactly one log line, which ends with the name of the program
    // whose last copy it holds.
    for (const auto& [dni, nazwa] : {std::pair{30, "Klon"}, std::pair{20, "Cis"}}) {
        const QString zachowano = QStringLiteral("Zachowano katalog kopii: ") +
                                  QDir::toNativeSeparators(archiwum + QLatin1Char('/') + stempelSprzed(dni));
        const QStringList linie = w.wyjscie.split(QLatin1Char('\n')).filter(zachowano);
        ASSERT_EQ(linie.size(), 1) << w.wyjscie.toStdString();
        EXPECT_TRUE(linie.first().endsWith(QStringLiteral(", bo zawiera ostatnią kopię bazy programu ") +
                                           QLatin1String(nazwa) + QLatin1Char('.')))
            << linie.first().toStdString();
    }
    // The deleted stamp-named file is not named anywhere in the log.
    EXPECT_FALSE(w.wyjscie.contains(QFileInfo(staryPlik).fileName())) << w.wyjscie.toStdString();
}

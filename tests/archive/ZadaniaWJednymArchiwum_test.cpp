// Jobs into one archive folder take turns: the job holds the folder's lock from before it removes
// leftovers, takes its stamp or writes anything, until its last history record; it waits (and says so)
// while another job holds it, and ends on a stop request or the wait limit without touching the folder.
// Two jobs never share a stamp. The leftovers of killed jobs (backups, checks, take-over copies, libzip's
// temporary files) are removed and named, look-alikes are not. On the doubles and real files.
#include "archive/Archiwizacja.h"
#include "archive/UsuwanieKopii.h"
#include "doubles/BlokadaArchiwumTestowa.h"
#include "doubles/PrzerwanieTestowe.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/ZapisHistoriiTestowy.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QString CZEKAM = QStringLiteral("Czekam na zakończenie innego zadania archiwizacji w katalogu: ");
const QString USUNIETO_KOPIE =
    QStringLiteral("Usunięto niedokończoną kopię bazy danych pozostałą po przerwanym zadaniu: ");
const QString USUNIETO_ZIP =
    QStringLiteral("Usunięto plik tymczasowy archiwum ZIP pozostały po przerwanym zadaniu: ");

class ZadaniaWJednymArchiwumTest : public ::testing::Test, protected SrodowiskoZadania
{
protected:
    ZadaniaWJednymArchiwumTest()
    {
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        uruchamiacz.wyjscieDziecka = QStringLiteral("gbak: wynik");
        uruchamiacz.trescPliku = QByteArray("kopia bazy");
        dodajProgram(QStringLiteral("lipa"), QStringLiteral("LI"));
    }

    // The job on the test's lock (`prawdziwa`: on the real one) with the real history.
    WynikArchiwizacji wykonaj(bool prawdziwa = false)
    {
        const PrzerwanieTestowe przerwanie([this] { return przerwij; });
        const ZapisHistoriiTestowy historia([this](const QString& archiwum, const WpisHistorii& w) {
            EXPECT_TRUE(blokada.trzymana || prawdziwaBlokada ||
                        blokada.stan == BlokadaArchiwumTestowa::Stan::Blad)
                << "a history record outside the lock";
            DopiszDoHistorii(archiwum, w);
        });
        Archiwizacja::Zaleznosci z =
            zaleznosci(uruchamiacz, zip,
                       prawdziwa ? static_cast<const TworzenieBlokadyArchiwum&>(blokadaArchiwum) : blokada,
                       katalog.path(), LIMIT_BEZCZYNNOSCI_GBAK, przerwanie, historia);
        prawdziwaBlokada = prawdziwa;
        z.limitCzekaniaNaArchiwum = limit;
        return Archiwizacja(z).WykonajArchiwizacje(wejscie, lista);
    }

    void dodajProgram(const QString& folder, const QString& nazwa)
    {
        const QString plik =
            UtworzKonfigProgramu(katalog.path() + QLatin1Char('/') + folder, nazwa, QStringLiteral("srv"),
                                 QStringLiteral("/dane"), folder + QStringLiteral(".fdb"));
        lista.dodaj(NazwaWyswietlana(plik), plik);
    }

    QString wArchiwum(const QString& sciezka) const { return wejscie.archiwum + QLatin1Char('/') + sciezka; }

    QStringList folderyStempli() const
    {
        return QDir(wejscie.archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    UruchamiaczTestowy uruchamiacz;
    BlokadaArchiwumTestowa blokada;
    std::optional<std::chrono::milliseconds> limit;
    bool przerwij = false;
    bool prawdziwaBlokada = false;
};

} // namespace

// The lock comes first (a leftover still there, no stamp folder, nothing written) and goes after the
// last history record, and it is the archive folder's.
TEST_F(ZadaniaWJednymArchiwumTest, BlokadaOdPrzedSprzataniemDoOstatniegoWpisuHistorii)
{
    dodajProgram(QStringLiteral("klon"), QStringLiteral("KL"));
    const QString pozostalosc = wArchiwum(QStringLiteral("2024.03.04_07.30.00/LI/lipa.GDK.tmp"));
    ZapiszPlik(pozostalosc, "urwana kopia");
    bool wzieto = false;
    blokada.przyWzieciu = [&] {
        wzieto = true;
        EXPECT_TRUE(QFileInfo::exists(pozostalosc));
        EXPECT_EQ(folderyStempli(), QStringList{QStringLiteral("2024.03.04_07.30.00")});
        EXPECT_FALSE(QFileInfo::exists(wArchiwum(PLIK_HISTORII)));
        EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty());
    };
    blokada.przyZwolnieniu = [&] { EXPECT_EQ(CzytajHistorie(wejscie.archiwum).size(), 2); };

    const WynikArchiwizacji wynik = wykonaj();

    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(wzieto);
    EXPECT_FALSE(blokada.trzymana);
    EXPECT_EQ(blokada.archiwa, QStringList{wejscie.archiwum});
    EXPECT_FALSE(QFileInfo::exists(pozostalosc));
    EXPECT_EQ(CzytajHistorie(wejscie.archiwum).size(), 2);
    EXPECT_FALSE(dziennik.wpisy().join(QLatin1Char('\n')).contains(CZEKAM));
}

// A job that finds the folder held says so in its log and on its label, waits as long as it takes (the
// window's way), and takes its stamp once it has the folder.
TEST_F(ZadaniaWJednymArchiwumTest, CzekaNaInneZadanieIMowiOTym)
{
    blokada.stan = BlokadaArchiwumTestowa::Stan::ZajetaDoCzekania;
    blokada.wCzasieCzekania = [&] {
        EXPECT_FALSE(QFileInfo::exists(wArchiwum(QStringLiteral("2024.03.05_07.30.00"))));
        zegar.przesun(90 * 1000);
    };

    const WynikArchiwizacji wynik = wykonaj();

    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(blokada.limity.size(), 1);
    EXPECT_FALSE(blokada.limity.first().has_value());
    const QString linia = CZEKAM + QDir::toNativeSeparators(wejscie.archiwum);
    ASSERT_FALSE(dziennik.wpisy().isEmpty());
    EXPECT_EQ(dziennik.wpisy().first(), linia);
    EXPECT_EQ(widok.postepy.value(0), linia);
    EXPECT_EQ(folderyStempli(), QStringList{QStringLiteral("2024.03.05_07.31.30")});
    // The line is in the saved log too.
    EXPECT_TRUE(CzytajPlik(wArchiwum(QStringLiteral("2024.03.05_07.31.30/LI/log_archiwum.txt")))
                    .startsWith(TekstIni(linia)));
    EXPECT_TRUE(widok.dostepne);
}

// A wait that a stop request or the limit ends ends the job: the log says which, and nothing in the
// archive folder is touched (the leftover of the other job stays, no stamp folder, no history).
struct PrzypadekKoncaCzekania
{
    const char* opis;
    bool przerwanie;
    std::optional<std::chrono::milliseconds> limit;
    const char* ostatniaLinia;
};

class KoniecCzekaniaTest : public ZadaniaWJednymArchiwumTest,
                           public ::testing::WithParamInterface<PrzypadekKoncaCzekania>
{
};

TEST_P(KoniecCzekaniaTest, ZadanieKonczySieNieRuszajacArchiwum)
{
    const PrzypadekKoncaCzekania& p = GetParam();
    const QString cudza = wArchiwum(QStringLiteral("2024.03.05_07.29.59/LI/lipa.GDK.tmp"));
    ZapiszPlik(cudza, "kopia w toku");
    blokada.stan = BlokadaArchiwumTestowa::Stan::ZajetaNaZawsze;
    blokada.wCzasieCzekania = [&] { przerwij = p.przerwanie; };
    limit = p.limit;

    const WynikArchiwizacji wynik = wykonaj();

    const QString koniec = QString::fromUtf8(p.ostatniaLinia).arg(QDir::toNativeSeparators(wejscie.archiwum));
    EXPECT_TRUE(wynik.uruchomiono);
    EXPECT_FALSE(wynik.bezBledow);
    EXPECT_EQ(wynik.przerwano, p.przerwanie);
    EXPECT_EQ(wynik.zajete, !p.przerwanie);
    EXPECT_TRUE(wynik.bledy.contains(koniec)) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dziennik.wpisy().first(), CZEKAM + QDir::toNativeSeparators(wejscie.archiwum));
    EXPECT_EQ(dziennik.wpisy().last(), koniec);
    EXPECT_EQ(blokada.limity, (QList<std::optional<std::chrono::milliseconds>>{p.limit}));
    EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty());
    EXPECT_TRUE(zip.zlecenia.isEmpty());
    EXPECT_EQ(CzytajPlik(cudza), "kopia w toku");
    EXPECT_EQ(QDir(wejscie.archiwum).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("2024.03.05_07.29.59")});
    EXPECT_TRUE(widok.dostepne);
    EXPECT_FALSE(widok.widoczny);
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, KoniecCzekaniaTest,
    ::testing::Values(PrzypadekKoncaCzekania{"przerwanie", true, std::nullopt,
                                             "Zadanie przerwano na żądanie użytkownika lub systemu."},
                      PrzypadekKoncaCzekania{
                          "limit", false, std::chrono::minutes(5),
                          "Zadania archiwizacji nie wykonano: inne zadanie archiwizacji w katalogu %1 "
                          "nie zakończyło się w ciągu 5 min."}),
    [](const ::testing::TestParamInfo<PrzypadekKoncaCzekania>& i) { return std::string(i.param.opis); });

// A lock that cannot be taken at all (a file system without locks) does not cost the backup, but it is
// a failed step, and the leftovers, which may be a live job's, stay.
TEST_F(ZadaniaWJednymArchiwumTest, NieudanaBlokadaToBladAleKopiaJestRobiona)
{
    const QString pozostalosc = wArchiwum(QStringLiteral("2024.03.05_07.29.59/LI/lipa.GDK.tmp"));
    ZapiszPlik(pozostalosc, "kopia w toku");
    blokada.stan = BlokadaArchiwumTestowa::Stan::Blad;

    const WynikArchiwizacji wynik = wykonaj();

    const QString linia = QStringLiteral("Nie można zablokować katalogu archiwum %1 przed innymi zadaniami "
                                         "archiwizacji: brak obsługi blokad. Zadanie działa bez tej ochrony, "
                                         "pozostałości przerwanych zadań nie są usuwane.")
                              .arg(QDir::toNativeSeparators(wejscie.archiwum));
    EXPECT_FALSE(wynik.bezBledow);
    EXPECT_FALSE(wynik.zajete);
    EXPECT_TRUE(wynik.bledy.contains(linia)) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dziennik.wpisy().value(0), linia);
    EXPECT_EQ(uruchamiacz.zlecenia.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(wArchiwum(QStringLiteral("2024.03.05_07.30.00/LI/lipa.GDK"))));
    EXPECT_EQ(CzytajPlik(pozostalosc), "kopia w toku");
    EXPECT_EQ(CzytajHistorie(wejscie.archiwum).size(), 1);
}

// Two jobs never share a stamp: one whose second is taken (a folder, even a link of that name) takes the
// next free second, and the other jobs' folders stay as they were.
TEST_F(ZadaniaWJednymArchiwumTest, ZajetyStempelDajeNastepnaWolnaSekunde)
{
    ZapiszPlik(wArchiwum(QStringLiteral("2024.03.05_07.30.00/LI/log_archiwum.txt")), "log innego zadania");
    ZapiszPlik(wArchiwum(QStringLiteral("2024.03.05_07.30.01/LI/log_archiwum.txt")), "log trzeciego");
    ZAPASNIK_UTWORZ_DOWIAZANIE(katalog.path() + QStringLiteral("/nie-ma"),
                            wArchiwum(QStringLiteral("2024.03.05_07.30.02")));

    const WynikArchiwizacji wynik = wykonaj();

    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CzytajPlik(wArchiwum(QStringLiteral("2024.03.05_07.30.00/LI/log_archiwum.txt"))),
              "log innego zadania");
    EXPECT_EQ(CzytajPlik(wArchiwum(QStringLiteral("2024.03.05_07.30.01/LI/log_archiwum.txt"))),
              "log trzeciego");
    EXPECT_TRUE(QFileInfo::exists(wArchiwum(QStringLiteral("2024.03.05_07.30.03/LI/lipa.GDK"))));
    const QList<WpisHistorii> historia = CzytajHistorie(wejscie.archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia.first().stempel, QStringLiteral("2024.03.05_07.30.03"));
    // The log keeps the moment the job really started.
    EXPECT_TRUE(dziennik.wpisy().contains(QStringLiteral("Godzina rozpoczęcia: 07:30:00")));
}

// With the real lock: the lock file stays in the archive folder, its owner's only, and retention, which
// deletes old copy folders, leaves it; the job of a folder another holder has gives up at its limit.
TEST_F(ZadaniaWJednymArchiwumTest, PrawdziwaBlokadaZostajeWArchiwumIWyklucza)
{
    const QString stary = wArchiwum(QStringLiteral("2024.01.01_07.30.00"));
    ZapiszPlik(stary + QStringLiteral("/LI/log_archiwum.txt"), "stary log");
    for (const QString& f :
         {stary + QStringLiteral("/LI/log_archiwum.txt"), stary + QStringLiteral("/LI"), stary})
        UstawCzasModyfikacji(f, QDateTime(QDate(2024, 1, 1), QTime(7, 30)));
    wejscie.usuwacKopie = true;
    wejscie.ileDni = 7;
    ASSERT_TRUE(wykonaj(true).bezBledow);
    const QString plik = wArchiwum(QString::fromLatin1(platforma::NAZWA_PLIKU_BLOKADY));
    EXPECT_TRUE(QFileInfo(plik).isFile());
    const QFileDevice::Permissions inni = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!NaWindows()) { // POSIX modes
        EXPECT_EQ(QFileInfo(plik).permissions() & inni, QFileDevice::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(wArchiwum(QStringLiteral("2024.01.01_07.30.00"))));

    platforma::BlokadaKatalogu inna(wejscie.archiwum.toStdString());
    ASSERT_EQ(inna.sprobuj(), platforma::WynikBlokady::Wzieta);
    zegar.przesun(1000);
    limit = std::chrono::milliseconds(0);
    const WynikArchiwizacji wynik = wykonaj(true);
    EXPECT_TRUE(wynik.zajete);
    EXPECT_EQ(folderyStempli(), QStringList{QStringLiteral("2024.03.05_07.30.00")});
    EXPECT_EQ(CzytajHistorie(wejscie.archiwum).size(), 1);
    EXPECT_TRUE(QFileInfo(plik).isFile());
}

// ---- The leftovers of killed jobs in a copy folder

namespace {

struct PrzypadekPozostalosci
{
    const char* nazwa;
    bool usunieta;
    bool zip; // named as a ZIP writer's temporary file, otherwise as a backup
};

class PozostalosciTest : public ZadaniaWJednymArchiwumTest,
                         public ::testing::WithParamInterface<PrzypadekPozostalosci>
{
};

} // namespace

TEST_P(PozostalosciTest, UsunietaINazwanaTylkoDokladnegoKsztaltu)
{
    const PrzypadekPozostalosci& p = GetParam();
    const QString nazwa = QString::fromUtf8(p.nazwa);
    wejscie.raporty = wejscie.pliki = wejscie.baza = false;
    // In a kind folder and in the stamp folder itself: both are copy folders.
    const QStringList pliki{wArchiwum(QStringLiteral("2024.03.04_07.30.00/KL/") + nazwa),
                            wArchiwum(QStringLiteral("2024.03.04_07.30.00/") + nazwa)};
    for (const QString& plik : pliki)
        ZapiszPlik(plik, "zawartość");

    wykonaj();

    for (const QString& plik : pliki) {
        EXPECT_NE(QFileInfo::exists(plik), p.usunieta) << plik.toStdString();
        const QString linia = (p.zip ? USUNIETO_ZIP : USUNIETO_KOPIE) + QDir::toNativeSeparators(plik);
        EXPECT_EQ(dziennik.wpisy().contains(linia), p.usunieta) << dziennik.tekst().toStdString();
    }
    if (!p.usunieta) {
        EXPECT_FALSE(dziennik.tekst().contains(QStringLiteral("Usunięto"))) << dziennik.tekst().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Przypadki, PozostalosciTest,
    ::testing::Values(
        // libzip's temporary files of our archives: ".XXXXXX" (mkstemp's and libzip's own letters and
        // digits), ".xxxxxxxx" (hex digits, on Windows), newer versions adding ".part".
        PrzypadekPozostalosci{"raporty.zip.AbC123", true, true},
        PrzypadekPozostalosci{"pliki_programu.zip.x1y2z3", true, true},
        PrzypadekPozostalosci{"raporty.zip.0badf00d", true, true},
        PrzypadekPozostalosci{"raporty.zip.a1b2c3.part", true, true},
        // The copy of a backup being made the tool user's own (mkostemp's ".XXXXXX").
        PrzypadekPozostalosci{".lipa.GDK.tmp.Q9w8E7", true, false},
        PrzypadekPozostalosci{"lipa.GDK.tmp", true, false},
        PrzypadekPozostalosci{"lipa.GDK.weryfikacja.tmp", true, false},
        // Look-alikes stay.
        PrzypadekPozostalosci{"raporty.zip", false, false},
        PrzypadekPozostalosci{"raporty.zip.AbC12", false, false},
        PrzypadekPozostalosci{"raporty.zip.AbC1234", false, false},
        PrzypadekPozostalosci{"raporty.zip.AbC-12", false, false},
        PrzypadekPozostalosci{"raporty.zip.0badf00D", false, false},
        PrzypadekPozostalosci{"raporty.zip.abc123.bak", false, false},
        PrzypadekPozostalosci{"raporty.zip.abc123.part.x", false, false},
        PrzypadekPozostalosci{"raporty.zipAbC123", false, false},
        PrzypadekPozostalosci{"RAPORTY.ZIP.AbC123", false, false},
        PrzypadekPozostalosci{"inne.zip.AbC123", false, false},
        PrzypadekPozostalosci{"xraporty.zip.AbC123", false, false},
        PrzypadekPozostalosci{"lipa.GDK.tmp.Q9w8E7", false, false},
        PrzypadekPozostalosci{".lipa.GDK.tmp.Q9w8E", false, false},
        PrzypadekPozostalosci{".lipa.GDK.Q9w8E7", false, false},
        PrzypadekPozostalosci{"..GDK.tmp.Q9w8E7x", false, false},
        PrzypadekPozostalosci{"log_archiwum.txt", false, false}),
    [](const ::testing::TestParamInfo<PrzypadekPozostalosci>& i) {
        std::string nazwa;
        for (const char c : std::string(i.param.nazwa))
            nazwa += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return std::to_string(i.index) + "_" + nazwa;
    });

// Only in copy folders, never through links: the archive folder itself, a folder that is no stamp, a
// link named as a stamp or a kind folder keep what they hold; a link of a leftover's name goes itself.
TEST_F(ZadaniaWJednymArchiwumTest, PozostalosciTylkoWFolderachKopiiBezLaczy)
{
    wejscie.raporty = wejscie.pliki = wejscie.baza = false;
    const QString cudze = katalog.path() + QStringLiteral("/cudze");
    const QStringList zostaja{wArchiwum(QStringLiteral("raporty.zip.AbC123")),
                              wArchiwum(QStringLiteral("inne/KL/raporty.zip.AbC123")),
                              wArchiwum(QStringLiteral("2024.03.04_07.30.00/KL/pod/raporty.zip.AbC123")),
                              cudze + QStringLiteral("/raporty.zip.AbC123"),
                              cudze + QStringLiteral("/.lipa.GDK.tmp.Q9w8E7")};
    for (const QString& plik : zostaja)
        ZapiszPlik(plik, "zawartość");
    ZAPASNIK_UTWORZ_DOWIAZANIE(cudze, wArchiwum(QStringLiteral("2024.03.03_07.30.00")));
    QDir().mkpath(wArchiwum(QStringLiteral("2024.03.04_07.30.00")));
    ZAPASNIK_UTWORZ_DOWIAZANIE(cudze, wArchiwum(QStringLiteral("2024.03.04_07.30.00/LI")));
    const QString lacze = wArchiwum(QStringLiteral("2024.03.04_07.30.00/KL/pliki_programu.zip.Zz9Zz9"));
    ZAPASNIK_UTWORZ_DOWIAZANIE(cudze + QStringLiteral("/raporty.zip.AbC123"), lacze);

    wykonaj();

    for (const QString& plik : zostaja)
        EXPECT_EQ(CzytajPlik(plik), "zawartość") << plik.toStdString();
    EXPECT_FALSE(QFileInfo(lacze).isSymLink());
    EXPECT_TRUE(dziennik.wpisy().contains(USUNIETO_ZIP + QDir::toNativeSeparators(lacze)));
    EXPECT_EQ(dziennik.tekst().count(QStringLiteral("Usunięto")), 1) << dziennik.tekst().toStdString();
}

// --stan with a second place and in the monitoring formats, on a fixed "now": the local copy as the
// history and the archive folder tell it, the remote one as the destination's listing does; the levels
// (OK, WARNING past the days, CRITICAL with no copy or past twice the days, UNKNOWN when it cannot be
// told), the exit codes of each format, the plugin's status line and the JSON object.
#include "support/Pliki.h"

#include "archive/Archiwizacja.h"
#include "engine/StanKopiiZdalnych.h"
#include "programs/HistoriaKopii.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The fixed "now" goes to both status calls and dates every stamp, so ages come out in whole
// hours: godzinLokalnej 30 gives a stamp 108000 s back, the "'Klon'=108000s" in the plugin's
// performance data.
const QDateTime TERAZ(QDate(2024, 3, 20), QTime(12, 0));
// Marks a case with no copy; the wiek lambda also returns it for a null wiekSekund, so JSON ages
// compare straight with the case's hours.
constexpr int BRAK = -1;

// Sets zdalne.ustawione and zdalne.blad in SetUp: Brak leaves the destination unset, Blad sets it
// with an error text, and Jest sets it with no error.
enum class Zdalne
{
    Brak,  // no destination set
    Jest,  // listed
    Blad,  // could not be listed
};

// One row of the table, naming its test by nazwa.
struct PrzypadekStanu
{
    const char* nazwa;
    int godzinLokalnej; // the age of the local copy in hours; BRAK: none
    int godzinZdalnej;  // ... of the checked remote one
    Zdalne zdalne;
    // The text format keeps its own exit codes: BezCeluBardzoStara returns 1 here but 2 in Nagios
    // and JSON, and an unreadable destination returns 2 here against 3.
    int kodTekstu;
    int kodNadzoru; // nagios and json
    // The whole status line without its newline; the thresholds 86400;172800 are one day and twice
    // that, for the day limit of 1.
    const char* nagios;
};

class StanKopiiZdalnychTest : public ::testing::TestWithParam<PrzypadekStanu>
{
protected:
    // Builds an archive folder and one listed program, Klon, whose configuration gives the code
    // KL; the local copy exists only when the case gives its age.
    void SetUp() override
    {
        const PrzypadekStanu& p = GetParam();
        archiwum = katalog.path() + QStringLiteral("/archiwum");
        QDir().mkpath(archiwum);
        const QString konfig = katalog.path() + QStringLiteral("/Klon/konfig.ini");
        // The code KL set here is the one the history entry and the copy's folder path use.
        ZapiszPlik(konfig, "[PROGRAM]\r\nNAZWA=KL\r\n");
        lista.dodaj(QStringLiteral("Klon"), konfig);
        // BRAK leaves the history and the folder empty, which the table expects as "brak kopii na
        // dysku" and U in the performance data.
        if (p.godzinLokalnej != BRAK) {
            WpisHistorii w;
            w.stempel = Archiwizacja::StempelZadania(TERAZ.addSecs(-3600 * p.godzinLokalnej));
            w.kod = QStringLiteral("KL");
            w.konfiguracja = konfig;
            // A finished and verified entry whose size 5 matches the five bytes of "kopia" written
            // below.
            w.baza = WynikKroku::Wykonano;
            w.weryfikacja = WynikKroku::Wykonano;
            w.rozmiarKopii = 5;
            // The copy is written under <archiwum>/<stamp>/KL/, so both the history and the folder
            // show it.
            ZapiszPlik(archiwum + QLatin1Char('/') + w.stempel + QStringLiteral("/KL/baza.GDK"), "kopia");
            DopiszDoHistorii(archiwum, w);
        }
        // The listing is filled even when no destination is set; ustawione false makes it unused,
        // as the null "zdalna" in JSON shows.
        zdalne.ustawione = p.zdalne != Zdalne::Brak;
        zdalne.cel = QStringLiteral("nas:kopie");
        // Only Blad has an error, and its text appears after the destination name in both the
        // error stream and the UNKNOWN line.
        if (p.zdalne == Zdalne::Blad)
            zdalne.blad = QStringLiteral("serwer nie przyjmuje połączeń (czy jest włączony?)");
        // A newer partial folder and another kind's copy do not count.
        zdalne.kopie.kopie << KopiaZdalna{Archiwizacja::StempelZadania(TERAZ.addSecs(-60)), QStringLiteral("KL"), false}
                           << KopiaZdalna{Archiwizacja::StempelZadania(TERAZ.addSecs(-60)), QStringLiteral("AB"), true};
        // The checked remote copy is complete and of kind KL; the two one-minute entries above are
        // newer, yet the expected ages are this one's. BrakZdalnej has only those two, and it is
        // CRITICAL.
        if (p.godzinZdalnej != BRAK)
            zdalne.kopie.kopie << KopiaZdalna{Archiwizacja::StempelZadania(TERAZ.addSecs(-3600 * p.godzinZdalnej)),
                                              QStringLiteral("KL"), true};
    }

    // Runs the check in one format, gathering stdout and stderr, and returns its exit code; the 1
    // passed is the day limit that JSON reports as "dni".
    int stan(FormatStanu format, QString& wyjscie, QString& bledy)
    {
        QTextStream w(&wyjscie);
        QTextStream b(&bledy);
        return StanKopii(archiwum, lista, 1, format, zdalne, TERAZ, w, b);
    }

    // The temporary folder holds the archive and the configuration, and it is removed with the
    // fixture.
    QTemporaryDir katalog;
    QString archiwum;
    ListaProgramow lista;
    ZdalneDoStanu zdalne;
};

} // namespace

// Checks the text report first, then the same state as a Nagios line, then as a JSON object.
TEST_P(StanKopiiZdalnychTest, PoziomyIKodyWKazdymFormacie)
{
    const PrzypadekStanu& p = GetParam();

    QString tekst;
    QString bledyTekstu;
    EXPECT_EQ(stan(FormatStanu::Tekst, tekst, bledyTekstu), p.kodTekstu) << tekst.toStdString();
    // Without a destination the text is the local one alone, as it always was.
    QString lokalny;
    QString bledyLokalne;
    {
        QTextStream w(&lokalny);
        QTextStream b(&bledyLokalne);
        // The local-only text report on the same archive and clock, used as the reference for the
        // first part of the output.
        const int kod = StanKopiiTekstowo(archiwum, lista, 1, TERAZ, w, b);
        // With no destination the two reports must match exactly, exit code included.
        if (p.zdalne == Zdalne::Brak) {
            EXPECT_EQ(tekst, lokalny);
            EXPECT_EQ(kod, p.kodTekstu);
        } else {
            // With a destination, the local part comes first and is unchanged, and the remote
            // lines follow it.
            EXPECT_TRUE(tekst.startsWith(lokalny));
        }
    }
    // The first remote line is the "BRAK" line when no remote copy is found; otherwise it starts
    // with the newest complete remote copy's stamp.
    if (p.zdalne == Zdalne::Jest) {
        EXPECT_TRUE(tekst.mid(lokalny.size())
                        .startsWith(p.godzinZdalnej == BRAK
                                        ? QStringLiteral("Klon: BRAK wysłanej kopii w drugim miejscu\n")
                                        : QStringLiteral("Klon: ostatnia kopia w drugim miejscu ") +
                                              Archiwizacja::StempelZadania(TERAZ.addSecs(-3600 * p.godzinZdalnej))))
            << tekst.toStdString();
    }
    // An unreadable listing is reported on the error stream, naming the destination.
    if (p.zdalne == Zdalne::Blad) {
        EXPECT_TRUE(bledyTekstu.contains(QStringLiteral("Nie można odczytać kopii w drugim miejscu nas:kopie: ")))
            << bledyTekstu.toStdString();
    }

    QString nagios;
    QString bledy;
    EXPECT_EQ(stan(FormatStanu::Nagios, nagios, bledy), p.kodNadzoru);
    // Exactly one line, ending in a newline.
    EXPECT_EQ(nagios, QString::fromUtf8(p.nagios) + QLatin1Char('\n'));

    QString json;
    // bledy is reused from the Nagios run and is not checked again.
    EXPECT_EQ(stan(FormatStanu::Json, json, bledy), p.kodNadzoru);
    QJsonParseError blad;
    const QJsonObject obiekt = QJsonDocument::fromJson(json.toUtf8(), &blad).object();
    // Stops here, because the checks after this read the parsed object.
    ASSERT_EQ(blad.error, QJsonParseError::NoError) << json.toStdString();
    // Indexed by kodNadzoru: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN.
    const char* const POZIOMY[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};
    EXPECT_EQ(obiekt.value(QStringLiteral("stan")).toString(), QLatin1String(POZIOMY[p.kodNadzoru]));
    EXPECT_EQ(obiekt.value(QStringLiteral("dni")).toInt(), 1);
    // An UNKNOWN result is checked only for a non-empty "blad", so the program checks below are
    // skipped.
    if (p.kodNadzoru == 3) {
        EXPECT_FALSE(obiekt.value(QStringLiteral("blad")).toString().isEmpty());
        return;
    }
    // Klon is the only program, so it is the first element.
    const QJsonObject program = obiekt.value(QStringLiteral("programy")).toArray().at(0).toObject();
    EXPECT_EQ(program.value(QStringLiteral("stan")).toString(), QLatin1String(POZIOMY[p.kodNadzoru]));
    // Turns wiekSekund into whole hours by truncation (108000 s gives 30), and turns null into
    // BRAK.
    const auto wiek = [](const QJsonValue& kopia) {
        const QJsonValue w = kopia.toObject().value(QStringLiteral("wiekSekund"));
        return w.isNull() ? qint64(BRAK) : qint64(w.toDouble()) / 3600;
    };
    EXPECT_EQ(wiek(program.value(QStringLiteral("lokalna"))), p.godzinLokalnej);
    if (p.zdalne == Zdalne::Brak) {
        EXPECT_TRUE(program.value(QStringLiteral("zdalna")).isNull());
    } else {
        EXPECT_EQ(wiek(program.value(QStringLiteral("zdalna"))), p.godzinZdalnej);
    }
}

// LokalnaStaraZdalnaAktualna, for one: the local copy is 50 h old, over twice the 24 h limit, so
// it is CRITICAL although the remote copy is fresh, and the text code is 1.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, StanKopiiZdalnychTest,
    ::testing::Values(
        PrzypadekStanu{"BezCeluAktualna", 2, BRAK, Zdalne::Brak, 0, 0,
                       "ZAPASNIK OK - kopie wszystkich programów (1) nie starsze niż 1 dni | "
                       "'Klon'=7200s;86400;172800;0"},
        PrzypadekStanu{"BezCeluStarsza", 30, BRAK, Zdalne::Brak, 1, 1,
                       "ZAPASNIK WARNING - Klon: kopia na dysku starsza niż 1 dni (1 dni 6 godz.) | "
                       "'Klon'=108000s;86400;172800;0"},
        PrzypadekStanu{"BezCeluBardzoStara", 50, BRAK, Zdalne::Brak, 1, 2,
                       "ZAPASNIK CRITICAL - Klon: kopia na dysku starsza niż 1 dni (2 dni 2 godz.) | "
                       "'Klon'=180000s;86400;172800;0"},
        PrzypadekStanu{"BezCeluBrakKopii", BRAK, BRAK, Zdalne::Brak, 1, 2,
                       "ZAPASNIK CRITICAL - Klon: brak kopii na dysku | 'Klon'=U;86400;172800;0"},
        PrzypadekStanu{"ObieAktualne", 2, 3, Zdalne::Jest, 0, 0,
                       "ZAPASNIK OK - kopie wszystkich programów (1) na dysku i w drugim miejscu nie starsze niż "
                       "1 dni | 'Klon'=7200s;86400;172800;0 'Klon zdalna'=10800s;86400;172800;0"},
        PrzypadekStanu{"ZdalnaStarsza", 2, 30, Zdalne::Jest, 1, 1,
                       "ZAPASNIK WARNING - Klon: kopia w drugim miejscu starsza niż 1 dni (1 dni 6 godz.) | "
                       "'Klon'=7200s;86400;172800;0 'Klon zdalna'=108000s;86400;172800;0"},
        PrzypadekStanu{"BrakZdalnej", 2, BRAK, Zdalne::Jest, 1, 2,
                       "ZAPASNIK CRITICAL - Klon: brak kopii w drugim miejscu | "
                       "'Klon'=7200s;86400;172800;0 'Klon zdalna'=U;86400;172800;0"},
        PrzypadekStanu{"LokalnaStaraZdalnaAktualna", 50, 2, Zdalne::Jest, 1, 2,
                       "ZAPASNIK CRITICAL - Klon: kopia na dysku starsza niż 1 dni (2 dni 2 godz.) | "
                       "'Klon'=180000s;86400;172800;0 'Klon zdalna'=7200s;86400;172800;0"},
        PrzypadekStanu{"ZdalnychNieOdczytano", 2, 3, Zdalne::Blad, 2, 3,
                       "ZAPASNIK UNKNOWN - Nie można odczytać kopii w drugim miejscu nas:kopie: serwer nie "
                       "przyjmuje połączeń (czy jest włączony?)"}),
    [](const ::testing::TestParamInfo<PrzypadekStanu>& info) { return std::string(info.param.nazwa); });

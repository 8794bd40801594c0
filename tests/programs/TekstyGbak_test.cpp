// How each job words a gbak run's outcome (byte for byte, the backup's, the check's and the restore's
// own sentences), and a period as the user reads it.
#include "platform/Polecenie.h"
#include "programs/TekstyGbak.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace std::chrono_literals;

namespace {

// Where gbak "is"; the texts name it with the platform's separators.
const QString PROGRAM = QStringLiteral("/opt/zapasnik/gbak/gbak");

// One row of the table: a gbak job, how its run ended (thrown, exit code, whether the output file
// exists, idle limit) and the exact reason text expected for it.
struct PrzypadekWyniku
{
    const char* opis;
    ZadanieGbak zadanie;
    bool wyjatek; // the runner threw: no exit code
    int kod;
    // With exit code 0, this flag alone separates a success from the "bez pliku" texts; with a
    // non-zero code the code's text wins whatever it holds.
    bool zapisanoPlik;
    // Reaches the text only in the stopped case, where it is printed in the largest unit that
    // divides it: 5min gives "5 min", 5s gives "5 s", 1500ms gives "1500 ms".
    std::chrono::milliseconds limit;
    const char* tekst; // %1: the program's path; empty: the run succeeded
};

// Empty fixture; it exists only to carry the parameter type into TEST_P.
class WynikGbakTest : public ::testing::TestWithParam<PrzypadekWyniku>
{
};

} // namespace

TEST_P(WynikGbakTest, KazdeZadanieMowiSwoimiSlowami)
{
    const PrzypadekWyniku& p = GetParam();
    ZlecenieUruchomienia zlecenie;
    zlecenie.program = PROGRAM;
    zlecenie.limitBezczynnosci = p.limit;
    // A thrown run never reaches OcenGbak, so kod and zapisanoPlik are ignored for the "wyjatek"
    // rows; the idle limit reaches the verdict only through the request.
    const PrzebiegGbak przebieg =
        p.wyjatek ? NieudaneUruchomienieGbak() : OcenGbak(zlecenie, p.kod, p.zapisanoPlik);

    // Only texts with a placeholder get the path, so the restore texts, which name gbak plainly,
    // stay as written.
    QString oczekiwany = QString::fromUtf8(p.tekst);
    // Native separators make the expected path match on every platform, because the texts name the
    // program in the platform's own form.
    if (oczekiwany.contains(QStringLiteral("%1")))
        oczekiwany = oczekiwany.arg(QDir::toNativeSeparators(PROGRAM));
    // The reason is compared byte for byte, punctuation included: the backup's and the check's
    // sentences end with a period, the restore's do not.
    EXPECT_EQ(PowodGbak(p.zadanie, przebieg), oczekiwany);
    // Ties the verdict to the text: exactly the rows with an empty expected reason must come out
    // Udany.
    EXPECT_EQ(przebieg.wynik == WynikGbak::Udany, oczekiwany.isEmpty());
}

// Three jobs times seven outcomes. The check speaks of "odtwarzanie" and the temporary database,
// and shows its code even when no file was written. The restore has its own sentences and names
// "gbak" instead of the path when the program cannot start. The lambda names each generated test
// after opis.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, WynikGbakTest,
    ::testing::Values(
        PrzypadekWyniku{"kopia_udana", ZadanieGbak::Kopia, false, 0, true, 5min, ""},
        PrzypadekWyniku{"kopia_bez_pliku", ZadanieGbak::Kopia, false, 0, false, 5min,
                        "gbak zakończył pracę bez błędu, ale nie zapisał pliku kopii."},
        // A non-zero code is gbak's verdict whatever it wrote.
        PrzypadekWyniku{"kopia_kod", ZadanieGbak::Kopia, false, 1, true, 5min,
                        "gbak zakończył pracę z kodem 1."},
        PrzypadekWyniku{"kopia_nie_uruchomiono", ZadanieGbak::Kopia, false, platforma::KOD_NIE_URUCHOMIONO,
                        false, 5min, "nie można uruchomić programu %1."},
        PrzypadekWyniku{"kopia_zatrzymany", ZadanieGbak::Kopia, false, platforma::KOD_ZATRZYMANY, true, 5min,
                        "gbak przez 5 min nie wypisał niczego ani nie powiększył pliku kopii, więc został "
                        "zatrzymany."},
        PrzypadekWyniku{"kopia_przerwany", ZadanieGbak::Kopia, false, platforma::KOD_PRZERWANY, true, 5min,
                        "gbak zatrzymano, bo zadanie przerwano."},
        PrzypadekWyniku{"kopia_wyjatek", ZadanieGbak::Kopia, true, 0, false, 5min,
                        "błąd podczas uruchamiania gbak."},
        PrzypadekWyniku{"weryfikacja_udana", ZadanieGbak::Weryfikacja, false, 0, true, 5s, ""},
        PrzypadekWyniku{"weryfikacja_bez_pliku", ZadanieGbak::Weryfikacja, false, 0, false, 5s,
                        "gbak zakończył odtwarzanie bez błędu, ale nie zapisał bazy tymczasowej."},
        PrzypadekWyniku{"weryfikacja_kod", ZadanieGbak::Weryfikacja, false, 2, false, 5s,
                        "gbak zakończył odtwarzanie kopii z kodem 2."},
        PrzypadekWyniku{"weryfikacja_nie_uruchomiono", ZadanieGbak::Weryfikacja, false,
                        platforma::KOD_NIE_URUCHOMIONO, false, 5s, "nie można uruchomić programu %1."},
        PrzypadekWyniku{"weryfikacja_zatrzymany", ZadanieGbak::Weryfikacja, false, platforma::KOD_ZATRZYMANY,
                        false, 5s,
                        "gbak przez 5 s nie wypisał niczego ani nie powiększył bazy tymczasowej, więc został "
                        "zatrzymany."},
        PrzypadekWyniku{"weryfikacja_przerwany", ZadanieGbak::Weryfikacja, false, platforma::KOD_PRZERWANY,
                        false, 5s, "gbak zatrzymano, bo zadanie przerwano."},
        PrzypadekWyniku{"weryfikacja_wyjatek", ZadanieGbak::Weryfikacja, true, 0, false, 5s,
                        "błąd podczas uruchamiania gbak."},
        PrzypadekWyniku{"przywracanie_udane", ZadanieGbak::Przywracanie, false, 0, true, 5min, ""},
        PrzypadekWyniku{"przywracanie_bez_pliku", ZadanieGbak::Przywracanie, false, 0, false, 5min,
                        "program gbak nie utworzył pliku bazy danych"},
        PrzypadekWyniku{"przywracanie_kod", ZadanieGbak::Przywracanie, false, 1, true, 5min,
                        "program gbak zakończył pracę z błędem (kod 1)"},
        PrzypadekWyniku{"przywracanie_nie_uruchomiono", ZadanieGbak::Przywracanie, false,
                        platforma::KOD_NIE_URUCHOMIONO, false, 5min, "nie można uruchomić programu gbak"},
        PrzypadekWyniku{"przywracanie_zatrzymany", ZadanieGbak::Przywracanie, false,
                        platforma::KOD_ZATRZYMANY, false, 1500ms,
                        "program gbak przez 1500 ms nie zrobił żadnych postępów i został zatrzymany"},
        PrzypadekWyniku{"przywracanie_przerwany", ZadanieGbak::Przywracanie, false, platforma::KOD_PRZERWANY,
                        false, 5min, "przywracanie zostało przerwane"},
        PrzypadekWyniku{"przywracanie_wyjatek", ZadanieGbak::Przywracanie, true, 0, false, 5min,
                        "błąd podczas pracy programu gbak"}),
    [](const ::testing::TestParamInfo<PrzypadekWyniku>& i) { return std::string(i.param.opis); });

namespace {

// One period and its expected text.
struct PrzypadekOkresu
{
    const char* opis;
    std::chrono::milliseconds okres;
    const char* tekst;
};

class TekstOkresuTest : public ::testing::TestWithParam<PrzypadekOkresu>
{
};

} // namespace

// Tests that the largest unit that divides the period is chosen, with minutes the largest: 60min
// stays "60 min", 90s is not whole minutes so it gives "90 s", 1500ms gives "1500 ms", and zero
// takes minutes.
TEST_P(TekstOkresuTest, NajwiekszaJednostkaKtoraDzieliOkres)
{
    EXPECT_EQ(TekstOkresu(GetParam().okres), QString::fromUtf8(GetParam().tekst));
}

INSTANTIATE_TEST_SUITE_P(Przypadki, TekstOkresuTest,
                         ::testing::Values(PrzypadekOkresu{"zero", 0ms, "0 min"},
                                           PrzypadekOkresu{"minuty", 60min, "60 min"},
                                           PrzypadekOkresu{"sekundy_ponad_minute", 90s, "90 s"},
                                           PrzypadekOkresu{"sekundy", 5s, "5 s"},
                                           PrzypadekOkresu{"milisekundy", 1500ms, "1500 ms"}),
                         [](const ::testing::TestParamInfo<PrzypadekOkresu>& i) {
                             // Test names come from opis, so those strings must stay letters,
                             // digits and underscores.
                             return std::string(i.param.opis);
                         });

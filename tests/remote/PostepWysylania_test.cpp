// The sending's progress: rclone's statistics lines read into bytes, and a real transfer to the SFTP
// server on loopback (slowed by the bandwidth limit) that shows its progress as it goes, logs it now
// and then, and is not taken for a stalled one while its bytes grow although rclone prints nothing.
#include "SerweryZdalne.h"

#include "support/DrukowanieTestow.h"
#include "support/KopiaDoWyslania.h"
#include "support/Pliki.h"
#include "support/System.h"

#include "core/Dziennik.h"
#include "programs/HistoriaKopii.h"
#include "programs/UruchamiaczPolecen.h"
#include "remote/Wysylanie.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

constexpr quint64 MIB = 1024 * 1024;

struct PrzypadekStatystyki
{
    const char* nazwa;
    const char* linia;
    std::optional<StatystykaRclone> statystyka;
};

class StatystykaRcloneTest : public ::testing::TestWithParam<PrzypadekStatystyki>
{
};

TEST_P(StatystykaRcloneTest, BajtyZLinii)
{
    EXPECT_EQ(StatystykaZLinii(QString::fromUtf8(GetParam().linia)), GetParam().statystyka);
}

INSTANTIATE_TEST_SUITE_P(
    Linie, StatystykaRcloneTest,
    ::testing::Values(
        PrzypadekStatystyki{"Poczatek", "2026/12/13 20:25:52 NOTICE:             0 B / 3.815 MiB, 0%, 0 B/s, ETA -",
                            StatystykaRclone{0, quint64(3.815 * MIB + 0.5)}},
        PrzypadekStatystyki{"Megabajty",
                            "2026/12/13 20:25:53 NOTICE:     2.044 MiB / 3.815 MiB, 54%, 1.088 MiB/s, ETA 1s",
                            StatystykaRclone{quint64(2.044 * MIB + 0.5), quint64(3.815 * MIB + 0.5)}},
        PrzypadekStatystyki{"RozneJednostki",
                            "NOTICE:   512 KiB / 1.500 GiB, 0%, 512 KiB/s, ETA 50m",
                            StatystykaRclone{512 * 1024, quint64(1.5 * 1024 * MIB)}},
        PrzypadekStatystyki{"Bajty", "NOTICE:   17 B / 17 B, 100%, 17 B/s, ETA 0s", StatystykaRclone{17, 17}},
        PrzypadekStatystyki{"BezProcentu", "NOTICE:   0 B / 0 B, -, 0 B/s, ETA -", std::nullopt},
        PrzypadekStatystyki{"Blad", "2026/12/13 20:25:53 ERROR : baza.GDK: Failed to copy: EOF", std::nullopt},
        PrzypadekStatystyki{"ObcaJednostka", "NOTICE:   2 MB / 3 MB, 50%, 1 MB/s, ETA 1s", std::nullopt},
        PrzypadekStatystyki{"Pusta", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Records every progress it is shown.
class WidokWysylaniaTestowy final : public WidokWysylania
{
public:
    void pokazWysylanie(const PostepWysylania& postep) override { pokazane << postep; }
    QList<PostepWysylania> pokazane;
};

class PostepWysylaniaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UruchomSerwerTestu(RodzajSerwera::Sftp, katalog.sciezka(), serwer, konfiguracja);
        if (IsSkipped() || HasFatalFailure())
            return;
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    void kopia(const QString& stempel, qsizetype bajty) { UlozKopieDoWyslania(archiwum, stempel, bajty); }

    KatalogDlaSerwera katalog;
    std::unique_ptr<SerwerZdalny> serwer;
    QString archiwum;
    QString konfiguracja;
};

} // namespace

// Two copies of 6 MiB at 1 MiB/s: each shows its number, its whole size and bytes that grow up to the
// end; the log gets a line for a further quarter at most (never a line a second), and rclone, which
// prints nothing while it sends, is not ended as stalled by an idle limit shorter than the transfer.
TEST_F(PostepWysylaniaTest, PostepWOknieIDziennikuPodczasWysylania)
{
    constexpr qsizetype ROZMIAR = 6 * MIB;
    kopia(QStringLiteral("2024.03.05_07.30.00"), ROZMIAR);
    kopia(QStringLiteral("2024.03.06_07.30.00"), ROZMIAR);
    SystemowyUruchamiacz uruchamiacz;
    Dziennik dziennik;
    WidokWysylaniaTestowy widok;
    Wysylanie wysylanie({.uruchamiacz = uruchamiacz,
                         .dziennik = dziennik,
                         .katalogNarzedzia = katalog.sciezka(),
                         .widok = widok,
                         .odstepWpisowPostepu = std::chrono::milliseconds(0),
                         .limitBezczynnosci = std::chrono::seconds(3)},
                        {.cel = serwer->cel(), .konfiguracja = konfiguracja, .limitPasma = QStringLiteral("1M")});
    const WynikWysylania wynik = wysylanie.wyslijOczekujace(archiwum);
    ASSERT_TRUE(wynik.bezBledow) << dziennik.wpisy().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wynik.wyslane, 2);

    for (int numer = 1; numer <= 2; ++numer) {
        QList<PostepWysylania> kopii;
        for (const PostepWysylania& p : widok.pokazane)
            if (p.kopia == numer)
                kopii << p;
        ASSERT_GE(kopii.size(), 3) << "copy " << numer;
        quint64 poprzednie = 0;
        for (const PostepWysylania& p : kopii) {
            EXPECT_EQ(p.kopii, 2);
            EXPECT_NEAR(double(p.calosc), double(ROZMIAR), 0.01 * ROZMIAR);
            EXPECT_GE(p.wyslane, poprzednie);
            poprzednie = p.wyslane;
        }
        EXPECT_EQ(kopii.first().wyslane, 0u);
        EXPECT_GT(kopii.at(kopii.size() / 2).wyslane, 0u) << "no bytes shown while sending";
        EXPECT_NEAR(double(kopii.last().wyslane), double(ROZMIAR), 0.01 * ROZMIAR);
    }
    EXPECT_LT(widok.pokazane.first().kopia, widok.pokazane.last().kopia);

    const QStringList postep =
        dziennik.wpisy().filter(QRegularExpression(QStringLiteral("^Wysyłanie kopii [0-9._]+/KL: wysłano ")));
    EXPECT_FALSE(postep.isEmpty()) << dziennik.wpisy().join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(postep.size(), 6) << postep.join(QLatin1Char('\n')).toStdString();
    for (const QString& linia : postep)
        EXPECT_TRUE(linia.startsWith(QStringLiteral("Wysyłanie kopii 2024.03.0"))) << linia.toStdString();
}

// Old copies deleted from the second place, against the real servers: only stamp folders past the
// remote days go, each kind's newest checked copy stays however old (a partial folder does not count
// as one), nothing else under the destination is touched; a server that is away is a failed step.
// The tool's --wyslij does the same after sending.
#include "SerweryZdalne.h"

#include "support/DrukowanieTestow.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"

#include "core/Dziennik.h"
#include "programs/UruchamiaczPolecen.h"
#include "remote/RetencjaZdalna.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// What lies at the destination before retention: stamp/kind folders (a file in each) and foreign
// entries. "Now" is 2024.03.20 12:00, the remote days 7.
const char* const ZDALNE[] = {
    "2024.03.01_07.30.00/KP",           // old, KP has newer checked copies: goes
    "2024.03.02_07.30.00/AB",           // old, yet AB's newest checked copy: stays whole
    "2024.03.02_07.30.00/KP",           //   (with the other kind's copy in it)
    "2024.03.03_07.30.00/KP",           // old, KP's newest checked copy: stays
    "2024.03.04_07.30.00/AB.czesciowe", // old and partial, newer than AB's checked copy: goes
    "2024.03.19_07.30.00/KP.czesciowe", // young, partial: stays and does not count for KP
    "2024.03.19_07.30.00/ZZ",           // young: stays
    "inne/KP",                          // foreign names stay
    "2024.03.01/KP",
    "2024.03.01_07.30.00.stare/KP",
    "2024.3.01_07.30.00/KP",
};
const QDateTime TERAZ(QDate(2024, 3, 20), QTime(12, 0));
constexpr int DNI = 7;

QStringList Wpisy(const QString& katalog)
{
    return QDir(katalog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class RetencjaZdalnaTest : public ::testing::TestWithParam<RodzajSerwera>
{
protected:
    void SetUp() override
    {
        UruchomSerwerTestu(GetParam(), katalog.sciezka(), serwer, konfiguracja);
        if (IsSkipped() || HasFatalFailure())
            return;

        // The remote's folders made as any copy lands there: through rclone.
        const QString wzor = katalog.sciezka() + QStringLiteral("/wzor");
        for (const char* folder : ZDALNE)
            ZapiszPlik(wzor + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/baza.GDK"),
                       QByteArray("kopia ") + folder);
        // A file named like a stamp is no copy folder.
        ZapiszPlik(wzor + QStringLiteral("/2024.03.01_07.30.01"), "plik");
        QString wyjscie;
        ASSERT_EQ(Wykonaj(QStringLiteral("/usr/bin/rclone"),
                          {QStringLiteral("--config"), konfiguracja, QStringLiteral("copy"), wzor, serwer->cel()},
                          &wyjscie),
                  0)
            << wyjscie.toStdString();
    }

    KatalogDlaSerwera katalog;
    std::unique_ptr<SerwerZdalny> serwer;
    QString konfiguracja;
};

} // namespace

TEST_P(RetencjaZdalnaTest, UsuwaStareStempleZostawiaNajnowszeSprawdzoneIObce)
{
    SystemowyUruchamiacz uruchamiacz;
    Dziennik dziennik;
    Wysylanie wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik},
                        {.cel = serwer->cel(), .konfiguracja = konfiguracja});

    const WynikRetencjiZdalnej wynik = UsunStareKopieZdalne(wysylanie, dziennik, DNI, TERAZ);

    EXPECT_TRUE(wynik.bezBledow) << wynik.bledy.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wynik.usuniete,
              (QStringList{QStringLiteral("2024.03.01_07.30.00"), QStringLiteral("2024.03.04_07.30.00")}));
    EXPECT_EQ(Wpisy(serwer->katalogDanych()),
              (QStringList{QStringLiteral("2024.03.01"), QStringLiteral("2024.03.01_07.30.00.stare"),
                           QStringLiteral("2024.03.01_07.30.01"), QStringLiteral("2024.03.02_07.30.00"),
                           QStringLiteral("2024.03.03_07.30.00"), QStringLiteral("2024.03.19_07.30.00"),
                           QStringLiteral("2024.3.01_07.30.00"), QStringLiteral("inne")}));
    EXPECT_EQ(Wpisy(serwer->katalogDanych() + QStringLiteral("/2024.03.02_07.30.00")),
              (QStringList{QStringLiteral("AB"), QStringLiteral("KP")}));
    EXPECT_EQ(dziennik.wpisy(),
              (QStringList{TEKST_USUNIETO_KOPIE_ZDALNA.arg(QStringLiteral("2024.03.01_07.30.00")),
                           TEKST_ZACHOWANO_KOPIE_ZDALNA.arg(QStringLiteral("2024.03.02_07.30.00"))
                               .arg(DNI)
                               .arg(QStringLiteral("AB")),
                           TEKST_ZACHOWANO_KOPIE_ZDALNA.arg(QStringLiteral("2024.03.03_07.30.00"))
                               .arg(DNI)
                               .arg(QStringLiteral("KP")),
                           TEKST_USUNIETO_KOPIE_ZDALNA.arg(QStringLiteral("2024.03.04_07.30.00"))}));
}

// The server away: nothing can be listed, the step fails with the reason, nothing is gone.
TEST_P(RetencjaZdalnaTest, SerwerNiedostepnyToBladKroku)
{
    SystemowyUruchamiacz uruchamiacz;
    Dziennik dziennik;
    Wysylanie wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik},
                        {.cel = serwer->cel(), .konfiguracja = konfiguracja});
    const QStringList przed = Wpisy(serwer->katalogDanych());
    serwer->zatrzymaj();

    const WynikRetencjiZdalnej wynik = UsunStareKopieZdalne(wysylanie, dziennik, DNI, TERAZ);

    EXPECT_FALSE(wynik.bezBledow);
    const QString powod = QStringLiteral("serwer nie przyjmuje połączeń (czy jest włączony?)");
    EXPECT_EQ(dziennik.wpisy(), QStringList{TEKST_NIE_ODCZYTANO_KOPII_ZDALNYCH.arg(powod)});
    EXPECT_EQ(wynik.bledy, QStringList{QStringLiteral("Nie odczytano listy kopii w drugim miejscu: ") + powod});
    EXPECT_EQ(Wpisy(serwer->katalogDanych()), przed);
}

// The tool's --wyslij deletes the old copies after sending (nothing waits here), by the remote days
// of konfig.ini.
TEST_P(RetencjaZdalnaTest, WyslijUsuwaStareKopieZdalne)
{
    const QString narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
    ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
    const QString archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    QDir().mkpath(archiwum);
    ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"),
               TekstIni(QStringLiteral("[Lokalizacja]\r\nArchiwum=") + archiwum +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n[Dodatkowe]\r\nKopiaZdalna=") + serwer->cel() +
                        QStringLiteral("\r\nKonfiguracjaRclone=") + konfiguracja +
                        QStringLiteral("\r\nDniKopiiZdalnych=30\r\n")));

    const WynikNarzedzia wynik = UruchomNarzedzie(narzedzie, katalog.sciezka(), {QStringLiteral("--wyslij")});

    EXPECT_EQ(wynik.kod, 0) << wynik.wyjscie.toStdString() << wynik.bledy.toStdString();
    // Every stamp of 2024 is past 30 days now; each kind's newest checked copy stays.
    for (const char* stempel : {"2024.03.01_07.30.00", "2024.03.04_07.30.00"}) {
        EXPECT_TRUE(wynik.wyjscie.contains(TEKST_USUNIETO_KOPIE_ZDALNA.arg(QLatin1String(stempel))))
            << wynik.wyjscie.toStdString();
        EXPECT_FALSE(QFileInfo::exists(serwer->katalogDanych() + QLatin1Char('/') + QLatin1String(stempel)));
    }
    for (const char* stempel : {"2024.03.02_07.30.00", "2024.03.03_07.30.00", "2024.03.19_07.30.00"})
        EXPECT_TRUE(QFileInfo::exists(serwer->katalogDanych() + QLatin1Char('/') + QLatin1String(stempel)))
            << stempel;
}

INSTANTIATE_TEST_SUITE_P(Serwery, RetencjaZdalnaTest,
                         ::testing::Values(RodzajSerwera::Sftp, RodzajSerwera::Smb),
                         [](const ::testing::TestParamInfo<RodzajSerwera>& info) {
                             return std::string(info.param == RodzajSerwera::Sftp ? "Sftp" : "Smb");
                         });

// rclone's listing read: its log lines skipped, only exact stamps, partial folders told apart.
TEST(KopieZListyTest, CzytaStempleIRodzaje)
{
    const KopieZdalne kopie = KopieZListy(QStringLiteral(
        "2024/03/05 07:30:00 NOTICE: Config file \"/root/.config/rclone/rclone.conf\" not found/\n"
        "2024.03.02_07.30.00/\r\ninne/\n2024.03.01_07.30.00/\n2024.03.02_07.30.00/KP.czesciowe/\n"
        "2024.03.01_07.30.00/KP/\ninne/KP/\n2024.02.30_07.30.00/\n12024.03.01_07.30.00/\n"));
    EXPECT_EQ(kopie.stemple,
              (QStringList{QStringLiteral("2024.03.01_07.30.00"), QStringLiteral("2024.03.02_07.30.00")}));
    ASSERT_EQ(kopie.kopie.size(), 2);
    EXPECT_EQ(kopie.kopie.at(0).stempel, QStringLiteral("2024.03.02_07.30.00"));
    EXPECT_EQ(kopie.kopie.at(0).kod, QStringLiteral("KP"));
    EXPECT_FALSE(kopie.kopie.at(0).sprawdzona);
    EXPECT_EQ(kopie.kopie.at(1).stempel, QStringLiteral("2024.03.01_07.30.00"));
    EXPECT_TRUE(kopie.kopie.at(1).sprawdzona);
}

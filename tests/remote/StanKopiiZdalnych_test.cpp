// The built tool's --stan with a second place on the real SFTP server: the newest checked remote copy's
// age is read from the server through rclone, in the text and in the monitoring format; a server that
// is away makes the state unknown.
#include "SerweryZdalne.h"

#include "support/DrukowanieTestow.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/System.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"

#include "programs/HistoriaKopii.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

TEST(StanNaSerwerzeTest, WiekKopiiNaSerwerzeSftp)
{
    ZAPASNIK_POMIN_NA_WINDOWS(
        "rclone and the test servers run on Linux only (rclone is not available under Wine here)");
    if (const QString brak = SerwerZdalny::CzegoBrakuje(); !brak.isEmpty())
        GTEST_SKIP() << brak.toStdString();
    KatalogDlaSerwera katalog;
    QDir().mkpath(katalog.sciezka() + QStringLiteral("/serwer"));
    SerwerZdalny serwer(RodzajSerwera::Sftp, katalog.sciezka() + QStringLiteral("/serwer"));
    const QString blad = serwer.uruchom();
    ASSERT_TRUE(blad.isEmpty()) << blad.toStdString();
    const QString konfiguracja = katalog.sciezka() + QStringLiteral("/rclone.conf");
    ZapiszPlik(konfiguracja, serwer.konfiguracjaRclone().toUtf8());

    // The local copy of two hours ago; at the destination a checked copy of three hours ago and a
    // partial one newer than it.
    const QDateTime teraz = QDateTime::currentDateTime();
    const QString plik = katalog.sciezka() + QStringLiteral("/Klon/konfig.ini");
    ZapiszPlik(plik, "[PROGRAM]\r\nNAZWA=KL\r\n");
    const QString archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    WpisHistorii w;
    // Stamps use the archive's yyyy.MM.dd_HH.mm.ss format; the local copy's folder, its history
    // record and its age all derive from this stamp two hours back.
    w.stempel = teraz.addSecs(-2 * 3600).toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    w.kod = QStringLiteral("KL");
    w.konfiguracja = plik;
    w.baza = WynikKroku::Wykonano;
    w.rozmiarKopii = 5;
    ZapiszPlik(archiwum + QLatin1Char('/') + w.stempel + QStringLiteral("/KL/baza.GDK"), "kopia");
    DopiszDoHistorii(archiwum, w);
    const QString zdalny = teraz.addSecs(-3 * 3600).toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    const QString wzor = katalog.sciezka() + QStringLiteral("/wzor");
    ZapiszPlik(wzor + QLatin1Char('/') + zdalny + QStringLiteral("/KL/baza.GDK"), "kopia");
    // A partial folder, KL.czesciowe, under the newer two-hour stamp; it must be ignored,
    // otherwise the remote age would read 2 hours instead of 3.
    ZapiszPlik(wzor + QLatin1Char('/') + w.stempel + QStringLiteral("/KL.czesciowe/baza.GDK"), "kop");
    QString wyjscie;
    // rclone copy uploads the prepared tree to cel(), so the server holds the folders as a sending
    // would have left them.
    ASSERT_EQ(Wykonaj(QStringLiteral("/usr/bin/rclone"),
                      {QStringLiteral("--config"), konfiguracja, QStringLiteral("copy"), wzor, serwer.cel()},
                      &wyjscie),
              0)
        << wyjscie.toStdString();

    const QString narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
    ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
    // The settings point the tool at the archive, the server as its second place, the rclone
    // configuration and the one program.
    ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"),
               TekstIni(QStringLiteral("[Lokalizacja]\r\nArchiwum=") + archiwum +
                        QStringLiteral("\r\n[Dodatkowe]\r\nKopiaZdalna=") + serwer.cel() +
                        QStringLiteral("\r\nKonfiguracjaRclone=") + konfiguracja +
                        QStringLiteral("\r\n[LISTA]\r\nPROGRAM0=") + plik + QStringLiteral("\r\n")));
    const auto uruchom = [&](const QStringList& argumenty) {
        return UruchomNarzedzie(narzedzie, katalog.sciezka(), argumenty);
    };

    const WynikNarzedzia tekst = uruchom({QStringLiteral("--stan")});
    EXPECT_EQ(tekst.kod, 0) << tekst.wyjscie.toStdString() << tekst.bledy.toStdString();
    EXPECT_TRUE(tekst.wyjscie.contains(QStringLiteral(": ostatnia kopia ") + w.stempel)) << tekst.wyjscie.toStdString();
    // "0 dni 3 godz." shows that the three-hour checked copy was chosen and the newer partial one
    // passed over.
    EXPECT_TRUE(tekst.wyjscie.contains(QStringLiteral(": ostatnia kopia w drugim miejscu ") + zdalny +
                                       QStringLiteral(", wiek 0 dni 3 godz.")))
        << tekst.wyjscie.toStdString();
    // Older than the limit: the exit code says so.
    EXPECT_EQ(uruchom({QStringLiteral("--stan"), QStringLiteral("0")}).kod, 1);

    const WynikNarzedzia nagios = uruchom({QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("nagios")});
    EXPECT_EQ(nagios.kod, 0) << nagios.wyjscie.toStdString() << nagios.bledy.toStdString();
    EXPECT_TRUE(nagios.wyjscie.startsWith(QStringLiteral("ZAPASNIK OK - "))) << nagios.wyjscie.toStdString();
    // The remote age is read from the end of the perfdata line, in seconds, followed by the limits
    // 86400 and 172800.
    const QRegularExpressionMatch wiek =
        QRegularExpression(QStringLiteral(" zdalna'=(\\d+)s;86400;172800;0\n$")).match(nagios.wyjscie);
    ASSERT_TRUE(wiek.hasMatch()) << nagios.wyjscie.toStdString();
    // 10800 s give or take 300, which allows for the time between building the stamps and running
    // the tool.
    EXPECT_NEAR(wiek.captured(1).toLongLong(), 3 * 3600, 300);

    // The server away: the remote state cannot be told.
    serwer.zatrzymaj();
    const WynikNarzedzia bezSerwera =
        uruchom({QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("nagios")});
    // Exit 3 is the monitoring format's UNKNOWN; text mode below answers 2 and puts the connection
    // error on stderr.
    EXPECT_EQ(bezSerwera.kod, 3) << bezSerwera.wyjscie.toStdString();
    EXPECT_TRUE(bezSerwera.wyjscie.startsWith(QStringLiteral("ZAPASNIK UNKNOWN - Nie można odczytać kopii w drugim "
                                                             "miejscu ")))
        << bezSerwera.wyjscie.toStdString();
    const WynikNarzedzia tekstBezSerwera = uruchom({QStringLiteral("--stan")});
    EXPECT_EQ(tekstBezSerwera.kod, 2) << tekstBezSerwera.wyjscie.toStdString();
    EXPECT_TRUE(tekstBezSerwera.bledy.contains(QStringLiteral("serwer nie przyjmuje połączeń")))
        << tekstBezSerwera.bledy.toStdString();
}

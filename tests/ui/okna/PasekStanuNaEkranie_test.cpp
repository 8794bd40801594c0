// The main window's status bar and the tray's tooltip as a person sees them on a real X server under a
// window manager. The window runs in this process on the session's display (so that the test reads
// the labels themselves, and the tool has no read-out for tests), and is driven from outside as a
// person drives it: a click of the mouse on "Archiwizuj teraz", the pointer held over the tray icon.
// After a real job (the real gbak, the local server) the bar says the job's time and result, the next
// copy slot or that automatic archiving is off, and the age of the newest good copy; during a long job
// it says where the job is, and so does the tray's tooltip. The copies sent by another process tell
// on the bar and the tray alike.
#include "ui/okna/GlowneNaEkranie.h"

#include "support/KopiaDoWyslania.h"
#include "support/Pliki.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"
#include "support/ZastepczyGbak.h"

#include "platform/SciezkaRclone.h"
#include "ui/DodatkiOkna.h"

#include <QPalette>
#include <QSystemTrayIcon>
#include <QToolTip>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QColor KOLOR_UDANE(0x1b, 0x7a, 0x1b);
const QColor KOLOR_NIEUDANE(0xc0, 0x00, 0x00);

// gbak that writes its backup slowly, for a minute.
const QByteArray GBAK_POWOLNY = "i=0\n"
                                "while [ $i -lt 600 ]; do head -c 4096 /dev/zero >> \"$CEL\"; sleep 0.1; "
                                "i=$((i+1)); done\n";

// One served program whose database is on the local server, archived into a folder of the test's.
class PasekStanuNaEkranie : public GlowneNaEkranie
{
protected:
    void SetUp() override
    {
        GlowneNaEkranie::SetUp();
        if (HasFatalFailure())
            return;
        const QString folder = dane.sciezka() + QStringLiteral("/Klon");
        bazy = folder + QStringLiteral("/bazy");
        QDir().mkpath(bazy);
        QFile::setPermissions(bazy, QFileDevice::Permissions(0x7777));
        program = UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"), bazy,
                                       QStringLiteral("klon.fdb"));
        archiwum = dane.sciezka() + QStringLiteral("/archiwum");
    }

    // The window with automatic archiving as `automat` and the schedule's `harmonogram` lines.
    void pokaz(bool automat = false, const QByteArray& harmonogram = {})
    {
        pokazOkno(
            "[Harmonogram]\n" + harmonogram +
            "[Opcje]\nBaza=T\nRaporty=N\nPliki=N\n[Lokalizacja]\nArchiwum=" + QFile::encodeName(archiwum) +
            "\nCzy_Usuwac=N\n[Parametry]\nAutomat=" + (automat ? "T" : "N") +
            "\n[LISTA]\nPROGRAM1=" + QFile::encodeName(program) + "\n");
    }

    bool kliknijArchiwizuj() { return kliknijAzRuszy("BArchiwizuj", "aArchiwizuj"); }

    // The tooltip that comes up while the pointer rests on the tool's tray icon; empty when none came.
    QString podpowiedzTraya(const QString& zawierajaca)
    {
        QWidget* ikona = nullptr;
        CzekajNa([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (QByteArray(w->metaObject()->className()) == "QSystemTrayIconSys" && w->isVisible())
                    ikona = w;
            return ikona != nullptr;
        });
        if (!ikona)
            return {};
        const QString id = QString::number(ikona->winId());
        QString tekst;
        for (int proba = 0; proba < 5 && !tekst.contains(zawierajaca); ++proba) {
            // Away and back, so that the tooltip is made anew with the text of this moment.
            s_sesja->polecenie(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
            CzekajNa([] { return !QToolTip::isVisible(); }, 5000);
            s_sesja->polecenie(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                                QStringLiteral("6"), QStringLiteral("6")});
            s_sesja->polecenie(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"),
                                                           QStringLiteral("1"), QStringLiteral("1")});
            if (CzekajNa([] { return QToolTip::isVisible(); }, 10000))
                tekst = QToolTip::text();
        }
        return tekst;
    }

    QString bazy;
    QString program;
    QString archiwum;
};

struct PrzypadekZadania
{
    const char* nazwa;
    bool baza;      // the program's database is there on the server
    bool automat;   // automatic archiving on, one slot tomorrow at 06:00
    QString wynik;  // how the last job's text ends
    QColor kolor;   // and its colour
    QString kopia;  // the newest good copy
    QString termin; // the next slot
};

void PrintTo(const PrzypadekZadania& p, std::ostream* os)
{
    *os << p.nazwa;
}

class PasekPoZadaniu : public PasekStanuNaEkranie, public ::testing::WithParamInterface<PrzypadekZadania>
{
};

TEST_P(PasekPoZadaniu, MowiWynikTerminIWiekKopii)
{
    const PrzypadekZadania& p = GetParam();
    if (p.baza)
        UtworzBaze(bazy + QStringLiteral("/klon.fdb"),
                   QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (7);"));
    static const char* const DNI[] = {"Pn", "Wt", "Sr", "Cz", "Pt", "So", "Ni"};
    QByteArray harmonogram;
    const int jutro = QDate::currentDate().addDays(1).dayOfWeek();
    for (int d = 1; d <= 7; ++d)
        harmonogram += QByteArray(DNI[d - 1]) + "=" + (d == jutro ? "T" : "N") + "\n";
    harmonogram += "CBKopia1=T\nEKopia1=06:00:00\nCBKopia2=N\nCBKopia3=N\nCBKopia4=N\n";
    pokaz(p.automat, harmonogram);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(tekst("LOstatnieZadanie"), QStringLiteral("Nie wykonano jeszcze żadnej kopii"));

    ASSERT_TRUE(kliknijArchiwizuj()) << "the click on \"Archiwizuj teraz\" started no job";
    ZaczekajNaZadania(*okno);
    const QDate dzien = QDate::currentDate();
    ASSERT_TRUE(CzekajNa([&] { return widoczna("LOstatnieZadanie"); }));

    const QString ostatnie = tekst("LOstatnieZadanie");
    EXPECT_TRUE(ostatnie.startsWith(QStringLiteral("Ostatnie zadanie: ") +
                                    dzien.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')))
        << ostatnie.toStdString();
    EXPECT_TRUE(ostatnie.endsWith(p.wynik)) << ostatnie.toStdString();
    EXPECT_EQ(Kontrolka<QLabel>(*okno, "LOstatnieZadanie")->palette().color(QPalette::WindowText), p.kolor);
    EXPECT_TRUE(widoczna("LNastepnaKopia"));
    EXPECT_EQ(tekst("LNastepnaKopia"), p.termin);
    EXPECT_TRUE(widoczna("LNajnowszaKopia"));
    EXPECT_EQ(tekst("LNajnowszaKopia"), p.kopia);
    EXPECT_FALSE(widoczna("LPostepZadania"));

    const QString podpowiedz = podpowiedzTraya(p.termin);
    EXPECT_TRUE(podpowiedz.endsWith(QLatin1Char('\n') + p.termin)) << podpowiedz.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Zadania, PasekPoZadaniu,
    ::testing::Values(PrzypadekZadania{"Udane", true, false, QStringLiteral(", udane"), KOLOR_UDANE,
                                       QStringLiteral("Najnowsza udana kopia: przed chwilą"),
                                       QStringLiteral("Automatyczna archiwizacja wyłączona")},
                      PrzypadekZadania{"UdaneZAutomatem", true, true, QStringLiteral(", udane"), KOLOR_UDANE,
                                       QStringLiteral("Najnowsza udana kopia: przed chwilą"),
                                       QStringLiteral("Następna automatyczna kopia: jutro o 06:00")},
                      PrzypadekZadania{"BezBazy", false, false, QStringLiteral(", NIEUDANE"), KOLOR_NIEUDANE,
                                       QStringLiteral("Brak udanej kopii"),
                                       QStringLiteral("Automatyczna archiwizacja wyłączona")}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// A job whose gbak writes for a minute: the bar's progress line names the program, the step and the
// bytes so far, they grow, and the tray's tooltip gives the same line.
TEST_F(PasekStanuNaEkranie, PostepDlugiegoZadaniaNaPaskuIWPodpowiedziTraya)
{
    UtworzZastepczyGbak(srodowisko.katalogNarzedzia(), GBAK_POWOLNY);
    pokaz();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(kliknijArchiwizuj()) << "the click on \"Archiwizuj teraz\" started no job";

    const QString wzorzec = QStringLiteral("Program 1 z 1: kopia bazy danych, ");
    QString pierwszy;
    ASSERT_TRUE(CzekajNa([&] {
        pierwszy = tekst("LPostepZadania");
        return widoczna("LPostepZadania") && pierwszy.startsWith(wzorzec);
    })) << tekst("LPostepZadania").toStdString();
    EXPECT_FALSE(widoczna("LOstatnieZadanie"));
    EXPECT_TRUE(CzekajNa([&] {
        const QString teraz = tekst("LPostepZadania");
        return teraz.startsWith(wzorzec) && teraz != pierwszy;
    })) << "the bytes did not grow: "
        << pierwszy.toStdString();

    const QString podpowiedz = podpowiedzTraya(wzorzec);
    EXPECT_TRUE(podpowiedz.contains(QLatin1Char('\n') + wzorzec)) << podpowiedz.toStdString();
}

// The copy that waits is sent by another process ("zapasnik --wyslij", as a scheduled task runs it)
// while the window stands idle: its failure turns the bar's last result and the tray's icon and
// tooltip to failed within a minute, the tray from the bar's own reading of the history, and the
// later success turns them back; no job runs in the window.
TEST_F(PasekStanuNaEkranie, TrayZaWysylaniemZInnegoProcesu)
{
    if (platforma::SciezkaRclone({}).empty())
        GTEST_SKIP() << "rclone is not installed";
    const QString stempel =
        QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    UlozKopieDoWyslania(archiwum, stempel, 64 * 1024);
    // The other process: the tool of a folder of its own over the same archive folder, sending to "nas"
    // of its rclone configuration; first a server that is away (nothing listens on its port).
    const QString narzedzie = dane.sciezka() + QStringLiteral("/Zapasnik");
    ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
    const QString rclone = dane.sciezka() + QStringLiteral("/rclone.conf");
    ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"),
               TekstIni(QStringLiteral("[Lokalizacja]\r\nArchiwum=") + archiwum +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n[Dodatkowe]\r\nKopiaZdalna=nas:") +
                        dane.sciezka() + QStringLiteral("/zdalne\r\nKonfiguracjaRclone=") + rclone +
                        QStringLiteral("\r\n")));
    ZapiszPlik(rclone, "[nas]\ntype = sftp\nhost = 127.0.0.1\nport = 1\nuser = zapasnik\n");

    pokaz();
    if (HasFatalFailure())
        return;
    auto* dodatki = okno->findChild<DodatkiOkna*>();
    ASSERT_NE(dodatki, nullptr);
    const QString dobre = QStringLiteral(", udane");
    const QString nieudane = QStringLiteral(", NIEUDANE");
    ASSERT_TRUE(CzekajNa([&] { return tekst("LOstatnieZadanie").endsWith(dobre); }))
        << tekst("LOstatnieZadanie").toStdString();
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Spoczynek);

    // Each reading of the history as the bar shows it, with what the tray says at that moment: the tray
    // follows the same reading at once.
    QSystemTrayIcon* tray = Wnetrze(*okno).TrayIcon1();
    ASSERT_NE(tray, nullptr);
    struct Odczyt
    {
        QString pasek;
        StanIkony ikona;
        QString podpowiedz; // the tray's line of the last job
    };
    QList<Odczyt> odczyty;
    const auto sledz = [&] {
        const QString pasek = tekst("LOstatnieZadanie");
        if (odczyty.isEmpty() || odczyty.last().pasek != pasek)
            odczyty << Odczyt{pasek, dodatki->stanZasobnika().ikona(),
                              tray->toolTip().section(QLatin1Char('\n'), 0, 0)};
    };
    const QString linia = QStringLiteral("Zapasnik - ostatnie zadanie: ") +
                          tekst("LOstatnieZadanie")
                              .section(QStringLiteral("Ostatnie zadanie: "), 1)
                              .section(QLatin1Char(','), 0, 0);
    // Waits (up to a minute and a half, noting each reading on the way) until the bar's last result ends
    // with `koniec`; the tray's icon and its line of the last job must say the same at that reading.
    const auto trayZaPaskiem = [&](const QString& koniec, StanIkony ikona, const char* co) {
        if (!CzekajNa(
                [&] {
                    sledz();
                    return tekst("LOstatnieZadanie").endsWith(koniec);
                },
                90000)) {
            ADD_FAILURE() << "the bar did not tell " << co << ": " << tekst("LOstatnieZadanie").toStdString();
            return false;
        }
        EXPECT_EQ(odczyty.last().ikona, ikona) << co;
        EXPECT_EQ(odczyty.last().podpowiedz, linia + koniec) << co;
        return true;
    };

    const WynikNarzedzia blad = UruchomNarzedzie(narzedzie, dane.sciezka(), {QStringLiteral("--wyslij")});
    EXPECT_EQ(blad.kod, 1) << blad.wyjscie.toStdString() << blad.bledy.toStdString();
    ASSERT_TRUE(trayZaPaskiem(nieudane, StanIkony::Nieudane, "the failed sending"));
    EXPECT_EQ(Kontrolka<QLabel>(*okno, "LOstatnieZadanie")->palette().color(QPalette::WindowText),
              KOLOR_NIEUDANE);

    // The server back: the same remote is now a folder rclone reaches as its local backend.
    ZapiszPlik(rclone, "[nas]\ntype = local\n");
    const WynikNarzedzia wyslane = UruchomNarzedzie(narzedzie, dane.sciezka(), {QStringLiteral("--wyslij")});
    EXPECT_EQ(wyslane.kod, 0) << wyslane.wyjscie.toStdString() << wyslane.bledy.toStdString();
    ASSERT_TRUE(trayZaPaskiem(dobre, StanIkony::Spoczynek, "the sent copy"));
    // And as a person sees it, the pointer resting on the tray icon.
    const QString podpowiedzDobra = podpowiedzTraya(dobre);
    EXPECT_TRUE(podpowiedzDobra.section(QLatin1Char('\n'), 0, 0).endsWith(dobre))
        << podpowiedzDobra.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dane.sciezka() + QStringLiteral("/zdalne/") + stempel +
                                  QStringLiteral("/KL/baza.GDK")));
    EXPECT_TRUE(Akcja(*okno, "aArchiwizuj")->isEnabled()) << "a job ran in the window";
}

} // namespace

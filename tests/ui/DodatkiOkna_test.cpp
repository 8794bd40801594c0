// The main window's extras under the offscreen platform: "Historia kopii" and "Opcje dodatkowe" from
// the "Dane" menu, the options carried into the settings file and the jobs, the tray's state and
// notice after a failed job of the schedule, and the catch-up job a minute after start-up.
#include "doubles/UruchamiaczTestowy.h"
#include "platform/SciezkaRclone.h"
#include "support/GlowneTestowe.h"
#include "ui/DialogOpcjiDodatkowych.h"
#include "ui/DodatkiOkna.h"
#include "ui/OknoHistorii.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QString NASTEPNA_KOPIA = QStringLiteral("Następna automatyczna kopia: ");

// The tray tooltip's line on the jobs, and the line under it on the next copy slot.
QString LiniaZadan(const QSystemTrayIcon& tray)
{
    return tray.toolTip().section(QLatin1Char('\n'), 0, 0);
}
QString LiniaTerminu(const QSystemTrayIcon& tray)
{
    return tray.toolTip().section(QLatin1Char('\n'), 1);
}

class DodatkiOknaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        archiwum = srodowisko.narzedzia.filePath(QStringLiteral("archiwum"));
        program =
            UtworzKonfigProgramu(srodowisko.narzedzia.filePath(QStringLiteral("Lipa")), QStringLiteral("LI"),
                                 QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("lipa.fdb"));
        uruchamiacz.trescPliku = QByteArray("kopia");
    }

    void utworz(const QByteArray& dodatkowe = {}, bool automat = false, bool zapisz = true)
    {
        if (zapisz)
            srodowisko.zapiszUstawienia(
                "[Harmonogram]\r\nWt=T\r\nCBKopia1=T\r\nEKopia1=07:30:00\r\nCBKopia2=T\r\nEKopia2=10:00:"
                "00\r\n"
                "[Opcje]\r\nBaza=T\r\nRaporty=N\r\nPliki=N\r\n[Lokalizacja]\r\nArchiwum=" +
                archiwum.toUtf8() + "\r\nCzy_Usuwac=N\r\n[Parametry]\r\nAutomat=" + (automat ? "T" : "N") +
                "\r\n[LISTA]\r\nPROGRAM0=" + program.toUtf8() + "\r\n" + dodatkowe);
        okno = std::make_unique<TFGlowne>(srodowisko.zaleznosci({.uruchamiacz = &uruchamiacz}));
        dodatki = okno->findChild<DodatkiOkna*>(QStringLiteral("DodatkiOkna"));
        ASSERT_NE(dodatki, nullptr);
        QObject::connect(dodatki, &DodatkiOkna::powiadomienie,
                         [this](const Powiadomienie& p) { powiadomienia << p.tekst; });
        okno->FormCreate();
    }

    WpisHistorii wpis(const char* stempel, WynikKroku baza, WynikKroku weryfikacja) const
    {
        WpisHistorii w;
        w.stempel = QString::fromLatin1(stempel);
        w.kod = QStringLiteral("LI");
        w.nazwa = QStringLiteral("Lipa");
        w.konfiguracja = program;
        w.baza = baza;
        w.weryfikacja = weryfikacja;
        return w;
    }

    SrodowiskoGlownego srodowisko;
    UruchamiaczTestowy uruchamiacz;
    QString archiwum;
    QString program;
    std::unique_ptr<TFGlowne> okno;
    DodatkiOkna* dodatki = nullptr;
    QStringList powiadomienia;
};

} // namespace

TEST_F(DodatkiOknaTest, HistoriaKopiiOdNajnowszejBledyNaCzerwonoWeryfikacjeNaZielono)
{
    QDir().mkpath(archiwum);
    DopiszDoHistorii(archiwum, wpis("2024.03.04_07.30.00", WynikKroku::Wykonano, WynikKroku::Wykonano));
    DopiszDoHistorii(archiwum, wpis("2024.03.05_07.30.00", WynikKroku::Wykonano, WynikKroku::NieWykonano));
    DopiszDoHistorii(archiwum, wpis("2024.03.04_10.00.00", WynikKroku::Blad, WynikKroku::NieWykonano));
    utworz();
    Akcja(*okno, "aHistoria")->trigger();
    auto* historia = okno->findChild<OknoHistorii*>();
    ASSERT_NE(historia, nullptr);
    EXPECT_EQ(historia->windowTitle(), QStringLiteral("Historia kopii"));
    const QTableWidget* t = historia->tabela();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("05.03.2024 07:30"));
    EXPECT_EQ(t->item(1, 0)->text(), QStringLiteral("04.03.2024 10:00"));
    EXPECT_EQ(t->item(2, 0)->text(), QStringLiteral("04.03.2024 07:30"));
    EXPECT_EQ(t->horizontalHeaderItem(3)->text(), QStringLiteral("Wynik"));
    EXPECT_EQ(t->item(1, 3)->text(), QStringLiteral("błąd: kopia bazy"));
    EXPECT_EQ(t->horizontalHeaderItem(6)->text(), QStringLiteral("Baza"));
    EXPECT_EQ(t->item(1, 6)->text(), QStringLiteral("błąd"));
    const QColor zwykle = t->item(0, 0)->background().color();
    const QColor czerwone = t->item(1, 0)->background().color();
    const QColor zielone = t->item(2, 0)->background().color();
    EXPECT_GT(czerwone.red(), czerwone.green());
    EXPECT_GT(zielone.green(), zielone.red());
    EXPECT_NE(zwykle, czerwone);
    EXPECT_NE(zwykle, zielone);
    historia->close();
}

// The dialog's values go to section "Dodatkowe" of the file, into the next job and back at the next start.
TEST_F(DodatkiOknaTest, OpcjeDodatkoweZapisaneIWZadaniu)
{
    utworz();
    EXPECT_FALSE(srodowisko.czytajUstawienia().contains("[Dodatkowe]"));
    EXPECT_FALSE(okno->zlecenieArchiwizacji(Uruchomienie::Okno).wejscie.weryfikuj);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DialogOpcjiDodatkowych*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Opcje dodatkowe"));
        Kontrolka<QCheckBox>(*dialog, "ChWeryfikuj")->setChecked(true);
        Kontrolka<QSpinBox>(*dialog, "SEAlarmPoDniach")->setValue(0);
        dialog->accept();
    });
    Akcja(*okno, "aOpcjeDodatkowe")->trigger();
    const QByteArray plik = srodowisko.czytajUstawienia();
    EXPECT_TRUE(plik.contains("[Dodatkowe]\r\nWeryfikuj=T\r\n")) << plik.toStdString();
    EXPECT_TRUE(plik.contains("AlarmPoDniach=0\r\n"));
    EXPECT_FALSE(plik.contains("Nadrabiaj="));
    EXPECT_TRUE(okno->zlecenieArchiwizacji(Uruchomienie::Okno).wejscie.weryfikuj);

    // "Zapisz ustawienia" keeps them; a new window reads them.
    Akcja(*okno, "aZapiszDoPliku")->trigger();
    EXPECT_TRUE(srodowisko.czytajUstawienia().contains("Weryfikuj=T"));
    okno.reset();
    utworz({}, false, false);
    EXPECT_TRUE(okno->zlecenieArchiwizacji(Uruchomienie::Okno).wejscie.weryfikuj);
}

// Taking unchanged files from the previous copy: on by default with no key in the file; switched off in
// the dialog, the key is written and the next job compresses everything.
TEST_F(DodatkiOknaTest, NiezmienionePlikiZPoprzedniejKopiiDoWylaczenia)
{
    utworz();
    EXPECT_TRUE(okno->zlecenieArchiwizacji(Uruchomienie::Okno).wejscie.niezmienioneZPoprzedniej);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DialogOpcjiDodatkowych*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* pole = Kontrolka<QCheckBox>(*dialog, "ChNiezmienioneZPoprzedniej");
        EXPECT_TRUE(pole->isChecked());
        pole->setChecked(false);
        dialog->accept();
    });
    Akcja(*okno, "aOpcjeDodatkowe")->trigger();
    EXPECT_TRUE(srodowisko.czytajUstawienia().contains("NiezmienioneZPoprzedniej=N\r\n"))
        << srodowisko.czytajUstawienia().toStdString();
    EXPECT_FALSE(okno->zlecenieArchiwizacji(Uruchomienie::Okno).wejscie.niezmienioneZPoprzedniej);
    okno.reset();
    utworz({}, false, false);
    EXPECT_FALSE(okno->zlecenieArchiwizacji(Uruchomienie::Okno).wejscie.niezmienioneZPoprzedniej);
}

// The second place for the copies: read from the file, carried into the window's jobs, kept by the
// window's save and changed in the dialog.
TEST_F(DodatkiOknaTest, DrugieMiejsceWZadaniuZapisieIDialogu)
{
    utworz("[Dodatkowe]\r\nKopiaZdalna=nas:kopie/biuro\r\nKonfiguracjaRclone=/etc/zapasnik/rclone.conf\r\n"
           "DniKopiiZdalnych=30\r\nLimitPasma=2M\r\n");
    const ZlecenieArchiwizacji zlecenie = okno->zlecenieArchiwizacji(Uruchomienie::Okno);
    EXPECT_EQ(zlecenie.zdalne.cel, QStringLiteral("nas:kopie/biuro"));
    EXPECT_EQ(zlecenie.zdalne.konfiguracja, QStringLiteral("/etc/zapasnik/rclone.conf"));
    EXPECT_EQ(zlecenie.zdalne.limitPasma, QStringLiteral("2M"));
    EXPECT_TRUE(zlecenie.wejscie.wysylanie);

    Akcja(*okno, "aZapiszDoPliku")->trigger();
    QByteArray plik = srodowisko.czytajUstawienia();
    for (const char* klucz :
         {"KopiaZdalna=nas:kopie/biuro\r\n", "KonfiguracjaRclone=/etc/zapasnik/rclone.conf\r\n",
          "DniKopiiZdalnych=30\r\n", "LimitPasma=2M\r\n"})
        EXPECT_TRUE(plik.contains(klucz)) << klucz << "\n" << plik.toStdString();

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DialogOpcjiDodatkowych*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Kontrolka<QLineEdit>(*dialog, "EKopiaZdalna")->text(), QStringLiteral("nas:kopie/biuro"));
        EXPECT_EQ(Kontrolka<QSpinBox>(*dialog, "SEDniKopiiZdalnych")->value(), 30);
        Kontrolka<QLineEdit>(*dialog, "EKopiaZdalna")->setText(QStringLiteral("  sftp:/srv/kopie "));
        Kontrolka<QLineEdit>(*dialog, "ELimitPasma")->clear();
        dialog->accept();
    });
    Akcja(*okno, "aOpcjeDodatkowe")->trigger();
    plik = srodowisko.czytajUstawienia();
    EXPECT_TRUE(plik.contains("KopiaZdalna=sftp:/srv/kopie\r\n")) << plik.toStdString();
    EXPECT_TRUE(plik.contains("LimitPasma=\r\n")) << plik.toStdString();
    EXPECT_EQ(okno->zlecenieArchiwizacji(Uruchomienie::Okno).zdalne.cel, QStringLiteral("sftp:/srv/kopie"));
}

// A failed job of a copy slot: the tray marks it, its tooltip names it and a notice says so; the next
// good job clears the mark without a notice.
TEST_F(DodatkiOknaTest, NieudaneZadanieHarmonogramuWZasobniku)
{
    utworz({}, true);
    ASSERT_TRUE(okno->trybAutomatyczny());
    QSystemTrayIcon* tray = Wnetrze(*okno).TrayIcon1();
    // No job known yet: the tooltip gives the next copy slot alone.
    EXPECT_TRUE(tray->toolTip().startsWith(NASTEPNA_KOPIA)) << tray->toolTip().toStdString();
    EXPECT_FALSE(tray->toolTip().contains(QLatin1Char('\n')));

    uruchamiacz.kodWyjscia = 1;
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    Wnetrze(*okno).harmonogram().Timer1Timer();
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::WToku);
    ZaczekajNaZadania(*okno);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Nieudane);
    EXPECT_EQ(LiniaZadan(*tray), QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 07:30:00, NIEUDANE"));
    EXPECT_TRUE(LiniaTerminu(*tray).startsWith(NASTEPNA_KOPIA)) << tray->toolTip().toStdString();
    ASSERT_EQ(powiadomienia.size(), 1);
    EXPECT_TRUE(powiadomienia.first().contains(QStringLiteral("nie powiodła się")))
        << powiadomienia.first().toStdString();
    ASSERT_EQ(CzytajHistorie(archiwum).size(), 1);
    EXPECT_EQ(CzytajHistorie(archiwum).first().uruchomienie, Uruchomienie::Harmonogram);

    uruchamiacz.kodWyjscia = 0;
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Wnetrze(*okno).harmonogram().Timer1Timer();
    ZaczekajNaZadania(*okno);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Spoczynek);
    EXPECT_EQ(LiniaZadan(*tray), QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 10:00:00, udane"));
    EXPECT_TRUE(LiniaTerminu(*tray).startsWith(NASTEPNA_KOPIA)) << tray->toolTip().toStdString();
    EXPECT_EQ(powiadomienia.size(), 1);

    // A job from the window is recorded as such.
    WykonajZadanie(*okno, "aArchiwizuj");
    EXPECT_EQ(CzytajHistorie(archiwum).last().uruchomienie, Uruchomienie::Okno);
}

// A scheduled job whose only failure is the sending to the second place (rclone refuses: the server
// is away) failed: the tray marks it and its notice names the program, the status bar's last result is
// a failure, the history window tells why in its column, and a window started afterwards reads the
// same from the history. The next job that sends the copy clears it all.
TEST_F(DodatkiOknaTest, NieudaneWysylanieToNieudaneZadanieWZasobnikuPaskuIHistorii)
{
    if (platforma::SciezkaRclone(srodowisko.narzedzia.path().toStdString()).empty())
        GTEST_SKIP() << "rclone is not installed";
    utworz("[Dodatkowe]\r\nKopiaZdalna=nas:kopie/biuro\r\n", true);
    bool serwerDziala = false;
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia& z) {
        const bool rclone = z.program.contains(QStringLiteral("rclone"));
        uruchamiacz.kodWyjscia = rclone && !serwerDziala ? 1 : 0;
        uruchamiacz.wyjscieDziecka =
            rclone && !serwerDziala ? QStringLiteral("ERROR : dial tcp 10.0.0.5:22: connect: connection refused")
                                    : QString();
    };
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    Wnetrze(*okno).harmonogram().Timer1Timer();
    ZaczekajNaZadania(*okno);

    const QString powod = QStringLiteral("serwer nie przyjmuje połączeń (czy jest włączony?)");
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia.first().wyslanie, WynikKroku::Blad);
    EXPECT_EQ(historia.first().powodWyslania, powod);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Nieudane);
    EXPECT_EQ(LiniaZadan(*Wnetrze(*okno).TrayIcon1()),
              QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 07:30:00, NIEUDANE"));
    ASSERT_EQ(powiadomienia.size(), 1);
    EXPECT_TRUE(powiadomienia.first().contains(QStringLiteral("nie powiodła się: Lipa.")))
        << powiadomienia.first().toStdString();
    EXPECT_EQ(Kontrolka<QLabel>(*okno, "LOstatnieZadanie")->text(), QStringLiteral("Ostatnie zadanie: 05.03.2024 07:30:00, NIEUDANE"));

    Akcja(*okno, "aHistoria")->trigger();
    auto* oknoHistorii = okno->findChild<OknoHistorii*>();
    ASSERT_NE(oknoHistorii, nullptr);
    const QTableWidget* t = oknoHistorii->tabela();
    ASSERT_EQ(t->rowCount(), 1);
    const int kolumna = t->columnCount() - 1;
    EXPECT_EQ(t->horizontalHeaderItem(kolumna)->text(), QStringLiteral("Drugie miejsce"));
    EXPECT_EQ(t->item(0, kolumna)->text(), QStringLiteral("nie wysłano: ") + powod);
    EXPECT_EQ(t->item(0, 3)->text(), QStringLiteral("błąd: nie wysłano do drugiego miejsca"));
    oknoHistorii->close();

    // The window started again knows it from the history alone.
    okno.reset();
    utworz({}, true, false);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Nieudane);

    serwerDziala = true;
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Wnetrze(*okno).harmonogram().Timer1Timer();
    ZaczekajNaZadania(*okno);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Spoczynek);
    for (const WpisHistorii& w : CzytajHistorie(archiwum))
        EXPECT_EQ(w.wyslanie, WynikKroku::Wykonano) << w.stempel.toStdString();
    EXPECT_EQ(Kontrolka<QLabel>(*okno, "LOstatnieZadanie")->text(), QStringLiteral("Ostatnie zadanie: 05.03.2024 10:00:00, udane"));
}

// Started at 08:15 after the 07:30 slot with no job since: one job a minute later, said to be a catch-up.
TEST_F(DodatkiOknaTest, NadrobienieMinutePoStarcie)
{
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(8, 15)));
    utworz("[Dodatkowe]\r\nNadrabiaj=T\r\n", true);
    ASSERT_TRUE(dodatki->nadrabianie().oczekuje());
    srodowisko.zegar.przesun(30000);
    dodatki->tik();
    EXPECT_FALSE(okno->zadanieTrwa());
    srodowisko.zegar.przesun(30000);
    dodatki->tik();
    ZaczekajNaZadania(*okno);
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_EQ(historia.first().uruchomienie, Uruchomienie::Nadrobienie);
    EXPECT_TRUE(Wnetrze(*okno).dziennik().wpisy().contains(TEKST_NADROBIENIE));
    srodowisko.zegar.przesun(120000);
    dodatki->tik();
    EXPECT_FALSE(okno->zadanieTrwa());
    EXPECT_EQ(CzytajHistorie(archiwum).size(), 1);
}

// Without the option nothing is caught up.
TEST_F(DodatkiOknaTest, BezOpcjiNicNieNadrabia)
{
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(8, 15)));
    utworz({}, true);
    EXPECT_FALSE(dodatki->nadrabianie().oczekuje());
}

// A record dated in the future (written while the clock was ahead) is no job since the missed slot:
// the catch-up still runs, and the tray then names the job that just ran.
TEST_F(DodatkiOknaTest, WpisZPrzyszlosciNieBlokujeNadrobieniaAniStanuZasobnika)
{
    QDir().mkpath(archiwum);
    DopiszDoHistorii(archiwum, wpis("2025.06.01_07.30.00", WynikKroku::Blad, WynikKroku::NieWykonano));
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(8, 15)));
    utworz("[Dodatkowe]\r\nNadrabiaj=T\r\n", true);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Spoczynek);
    ASSERT_TRUE(dodatki->nadrabianie().oczekuje());
    srodowisko.zegar.przesun(60000);
    dodatki->tik();
    ZaczekajNaZadania(*okno);
    EXPECT_EQ(CzytajHistorie(archiwum).last().uruchomienie, Uruchomienie::Nadrobienie);
    EXPECT_EQ(LiniaZadan(*Wnetrze(*okno).TrayIcon1()),
              QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 08:16:00, udane"));
}

// A job whose history record could not be written (historia.csv is not a file it can append to) has
// failed, and the tray says so: its state comes from the job, not from the records it left, which here
// are none, while the job before was good.
TEST_F(DodatkiOknaTest, NieudaneZadanieBezZapisuHistoriiNieudaneWZasobniku)
{
    utworz({}, true);
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
    Wnetrze(*okno).harmonogram().Timer1Timer();
    ZaczekajNaZadania(*okno);
    ASSERT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Spoczynek);

    const QString historia = archiwum + QLatin1Char('/') + PLIK_HISTORII;
    ASSERT_TRUE(QFile::remove(historia));
    ASSERT_TRUE(QDir().mkdir(historia));
    srodowisko.zegar.ustaw(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Wnetrze(*okno).harmonogram().Timer1Timer();
    ZaczekajNaZadania(*okno);
    EXPECT_EQ(dodatki->stanZasobnika().ikona(), StanIkony::Nieudane);
    EXPECT_EQ(LiniaZadan(*Wnetrze(*okno).TrayIcon1()),
              QStringLiteral("Zapasnik - ostatnie zadanie: 05.03.2024 10:00:00, NIEUDANE"));
    ASSERT_EQ(powiadomienia.size(), 1);
    EXPECT_TRUE(powiadomienia.first().contains(QStringLiteral("nie powiodła się")))
        << powiadomienia.first().toStdString();
}

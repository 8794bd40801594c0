// The main window's status bar through a real job (a stand-in gbak that writes its backup slowly, the
// real runner and ZIP writer): where the job is while it runs, then the last job's result in green or
// red, the next copy slot and the age of the newest good copy; the tray's tooltip gives the same.
#include "support/GlowneTestowe.h"

#include "support/KatalogNarzedzia.h"
#include "support/ZastepczyGbak.h"

#include <QAccessible>
#include <QLabel>
#include <QStatusBar>
#include <QSystemTrayIcon>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

struct PrzypadekPaska
{
    const char* nazwa;
    const char* kodGbak;
    QString ostatnie;
    QString kopia;
    QColor kolor;
};

class PasekStanuTest : public ::testing::TestWithParam<PrzypadekPaska>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UtworzKatalogNarzedzia(srodowisko.katalogNarzedzia()));
        // The backup grows by a piece every 0.3 s, longer than the window needs to hear of it.
        UtworzZastepczyGbak(srodowisko.katalogNarzedzia(),
                            QByteArray("for i in 1 2 3 4 5 6; do head -c 65536 /dev/zero >> \"$CEL\"; "
                                       "sleep 0.3; done\nexit ") +
                                GetParam().kodGbak + "\n");
        const QString konfig =
            UtworzKonfigProgramu(programy.filePath(QStringLiteral("Lipa")), QStringLiteral("LIPA"),
                                 QStringLiteral("srv"), QStringLiteral("/dane"), QStringLiteral("lipa.fdb"));
        ZapiszPlik(programy.filePath(QStringLiteral("Lipa/raporty/marzec.txt")), "raport");
        srodowisko.zapiszUstawienia("[Parametry]\nAutomat=N\n[Opcje]\nBaza=T\nRaporty=T\nPliki=T\n"
                                    "[Lokalizacja]\nArchiwum=" +
                                    QFile::encodeName(QDir::toNativeSeparators(archiwum.path())) +
                                    "\nCzy_Usuwac=N\n[LISTA]\nPROGRAM0=" + QFile::encodeName(konfig) + "\n");
    }

    // What the status bar's label says to assistive technology (its accessible name).
    static QString Tekst(QWidget& okno, const char* nazwa)
    {
        QAccessibleInterface* dostep = QAccessible::queryAccessibleInterface(Kontrolka<QLabel>(okno, nazwa));
        return dostep ? dostep->text(QAccessible::Name) : QString();
    }

    SrodowiskoGlownego srodowisko;
    QTemporaryDir programy;
    QTemporaryDir archiwum;
};

TEST_P(PasekStanuTest, PostepWTrakcieIWynikPoZadaniu)
{
    const PrzypadekPaska& p = GetParam();
    TFGlowne okno(srodowisko.zaleznosci());
    okno.FormCreate();
    okno.show();
    auto* pasek = Kontrolka<QStatusBar>(okno, "PasekStanu");
    ASSERT_TRUE(pasek->isVisible());
    EXPECT_EQ(Tekst(okno, "LOstatnieZadanie"), QStringLiteral("Nie wykonano jeszcze żadnej kopii"));
    EXPECT_EQ(Tekst(okno, "LNastepnaKopia"), QStringLiteral("Automatyczna archiwizacja wyłączona"));
    EXPECT_EQ(Tekst(okno, "LNajnowszaKopia"), QStringLiteral("Brak udanej kopii"));

    // While gbak writes: the program, the step and bytes that grow.
    Akcja(okno, "aArchiwizuj")->trigger();
    QStringList wTrakcie;
    while (okno.zadanieTrwa()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QString tekst = Tekst(okno, "LPostepZadania");
        if (Kontrolka<QLabel>(okno, "LPostepZadania")->isVisible() &&
            (wTrakcie.isEmpty() || wTrakcie.last() != tekst))
            wTrakcie << tekst;
    }
    ZaczekajNaZadania(okno);
    const QStringList bazy = wTrakcie.filter(QStringLiteral("Program 1 z 1: kopia bazy danych, "));
    EXPECT_GE(bazy.size(), 2) << wTrakcie.join(QLatin1Char('|')).toStdString();

    // After the job: its result in its colour, the newest good copy, and the job's label gone.
    EXPECT_FALSE(Kontrolka<QLabel>(okno, "LPostepZadania")->isVisible());
    EXPECT_EQ(Tekst(okno, "LOstatnieZadanie"), p.ostatnie);
    auto* ostatnie = Kontrolka<QLabel>(okno, "LOstatnieZadanie");
    EXPECT_EQ(ostatnie->palette().color(QPalette::WindowText), p.kolor);
    EXPECT_EQ(Tekst(okno, "LNajnowszaKopia"), p.kopia);
    EXPECT_EQ(Tekst(okno, "LNastepnaKopia"), QStringLiteral("Automatyczna archiwizacja wyłączona"));
    auto* tray = okno.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->toolTip().endsWith(QStringLiteral("\nAutomatyczna archiwizacja wyłączona")))
        << tray->toolTip().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Wyniki, PasekStanuTest,
    ::testing::Values(
        PrzypadekPaska{"Udane", "0", QStringLiteral("Ostatnie zadanie: 05.03.2024 07:00:00, udane"),
                       QStringLiteral("Najnowsza udana kopia: przed chwilą"), QColor(0x1b, 0x7a, 0x1b)},
        PrzypadekPaska{"Nieudane", "1", QStringLiteral("Ostatnie zadanie: 05.03.2024 07:00:00, NIEUDANE"),
                       QStringLiteral("Brak udanej kopii"), QColor(0xc0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

// Real jobs from the main window against the local Firebird server: "Archiwizuj teraz" with gbak from
// the tool's folder, and a job started by itself by the real Timer1 at a copy slot.
#include "support/GlowneTestowe.h"

#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimeEdit>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// True when the system's Firebird client library cannot be loaded.
bool BrakBibliotekiKlienta()
{
    KlientFbclient klient;
    try {
        klient.polacz(QStringLiteral("localhost:/nie/ma.fdb"), QStringLiteral("SYSDBA"), HASLO_SERWERA);
    } catch (const BladZapasnika&) {
        return true;
    }
    return false;
}

// A served program whose database lives on the local server, and a tool folder with gbak.
class PrawdziwaArchiwizacja : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QString(ZAPASNIK_GBAK).isEmpty())
            FAIL() << "gbak not found";
        if (!SerwerFirebirdDziala())
            FAIL() << "the local Firebird server does not answer: scripts/firebird-server.sh start";
        ASSERT_TRUE(serwer.isValid());
        UtworzBaze(serwer.sciezka() + QStringLiteral("/lipa.fdb"),
                   QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (7);"));
        konfig =
            UtworzKonfigProgramu(programy.filePath(QStringLiteral("Lipa Biuro")), QStringLiteral("LIPA"),
                                 QStringLiteral("localhost"), serwer.sciezka(), QStringLiteral("lipa.fdb"));
        ZapiszPlik(programy.filePath(QStringLiteral("Lipa Biuro/raporty/marzec.txt")), "raport");
        ZapiszPlik(programy.filePath(QStringLiteral("Lipa Biuro/lipa.exe")), "program");
        ASSERT_TRUE(UtworzKatalogNarzedzia(srodowisko.katalogNarzedzia()));
    }

    // Settings with the program listed and the test's archive folder (in the system's own form, as the
    // user gives it).
    void zapiszUstawienia(const QByteArray& dodatkowe)
    {
        srodowisko.zapiszUstawienia("[Opcje]\nBaza=T\nRaporty=T\nPliki=T\n[Lokalizacja]\nArchiwum=" +
                                    QFile::encodeName(QDir::toNativeSeparators(archiwum.path())) +
                                    "\nCzy_Usuwac=T\nIle_Dni_Usuwac=7\n" + dodatkowe +
                                    "[LISTA]\nPROGRAM0=" + QFile::encodeName(konfig) + "\n");
    }

    // The message boxes the job showed. Without the Firebird client library (the Windows build here,
    // which has no fbclient.dll) the check before the job fails: that is said once, then for the program,
    // and the job goes on with gbak; with the library nothing is shown.
    void sprawdzKomunikaty() const
    {
        const QStringList teksty = srodowisko.komunikaty.teksty();
        if (!bezKlienta) {
            EXPECT_TRUE(teksty.isEmpty()) << teksty.join('|').toStdString();
            return;
        }
        ASSERT_EQ(teksty.size(), 2) << teksty.join('|').toStdString();
        EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie można załadować biblioteki klienta Firebird (")))
            << teksty[0].toStdString();
        EXPECT_EQ(teksty[1], QStringLiteral("Archiwizacja bazy programu Lipa nie została wykonana.\r\n"
                                            "Sprawdź konfigurację programu Zapasnik."));
    }

    QStringList logi() const
    {
        QStringList wynik;
        QDirIterator it(archiwum.path(), {QStringLiteral("log_archiwum.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            wynik << it.next();
        return wynik;
    }

    SrodowiskoGlownego srodowisko;
    const bool bezKlienta = BrakBibliotekiKlienta();
    KatalogDlaSerwera serwer;
    QTemporaryDir programy;
    QTemporaryDir archiwum;
    QString konfig;
};

TEST_F(PrawdziwaArchiwizacja, ArchiwizujTerazRobiKopieZOknemCiagleZywym)
{
    zapiszUstawienia("[Parametry]\nAutomat=N\n");
    TFGlowne okno(srodowisko.zaleznosci({.klient = &srodowisko.prawdziwyKlient}));
    okno.FormCreate();
    okno.show();
    ASSERT_EQ(okno.lista().liczba(), 1);

    // A timer of the window that must keep firing while the job waits for gbak and writes the archives.
    int zdarzeniaWTrakcie = 0;
    QTimer puls;
    QObject::connect(&puls, &QTimer::timeout, [&] {
        if (!Akcja(okno, "aArchiwizuj")->isEnabled())
            ++zdarzeniaWTrakcie;
    });
    puls.start(0);
    WykonajZadanie(okno, "aArchiwizuj");
    puls.stop();

    sprawdzKomunikaty();
    EXPECT_GT(zdarzeniaWTrakcie, 0);
    const QString kopia = archiwum.filePath(QStringLiteral("2024.03.05_07.00.00/LI"));
    EXPECT_EQ(Wnetrze(okno).stanZadan().KatalogKopii, QDir::toNativeSeparators(kopia));
    EXPECT_GT(QFileInfo(kopia + QStringLiteral("/lipa.GDK")).size(), 0);
    EXPECT_TRUE(QFile::exists(kopia + QStringLiteral("/raporty.zip")));
    EXPECT_TRUE(QFile::exists(kopia + QStringLiteral("/pliki_programu.zip")));
    EXPECT_TRUE(QFile::exists(kopia + QStringLiteral("/log_archiwum.txt")));

    // The backup restores to the same data.
    const QString odtworzona = serwer.sciezka() + QStringLiteral("/odtworzona.fdb");
    PrzywrocKopieGbak(kopia + QStringLiteral("/lipa.GDK"), odtworzona);
    EXPECT_TRUE(ZapytanieSql(odtworzona, QStringLiteral("SELECT A FROM T;")).contains(QLatin1Char('7')));

    const QString log = Kontrolka<QPlainTextEdit>(okno, "MLog")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Przetwarzam bazę danych: localhost:") + serwer.sciezka()));
    EXPECT_TRUE(log.contains(QStringLiteral("gbak:")));
    EXPECT_TRUE(log.contains(QStringLiteral("Zakończono archiwizację raportów: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Zakończono archiwizację plików programu: ")));
    EXPECT_TRUE(Akcja(okno, "aArchiwizuj")->isEnabled());
    EXPECT_FALSE(Kontrolka<QWidget>(okno, "LKomunikat1")->isVisible());
}

// The job works on the fields as they stood when it was asked for: what the user types while the check's
// message is up is neither the job's archive folder nor what the save before the job writes.
TEST_F(PrawdziwaArchiwizacja, ZadanieIZapisBioraPolaZChwiliZlecenia)
{
    zapiszUstawienia("[Parametry]\nAutomat=N\n");
    QTemporaryDir inny;
    const QString innyKatalog = QDir::toNativeSeparators(inny.path());
    srodowisko.klient.wyniki.insert(QStringLiteral("localhost:") + serwer.sciezka() +
                                        QStringLiteral("/lipa.fdb"),
                                    WynikPolaczenia::Blad(335544721, QString()));
    auto okno = srodowisko.utworzOkno();
    ASSERT_EQ(okno->lista().liczba(), 1);
    srodowisko.komunikaty.przyKomunikacie = [&](const PokazanyKomunikat&) {
        Kontrolka<QLineEdit>(*okno, "EArchiwum")->setText(innyKatalog);
    };
    WykonajZadanie(*okno, "aArchiwizuj");

    ASSERT_EQ(srodowisko.komunikaty.teksty(),
              QStringList{QStringLiteral("Archiwizacja bazy programu Lipa nie została wykonana.\r\n"
                                         "Sprawdź konfigurację programu Zapasnik.")});
    EXPECT_EQ(Kontrolka<QLineEdit>(*okno, "EArchiwum")->text(), innyKatalog);
    EXPECT_EQ(logi().size(), 1);
    EXPECT_TRUE(QDir(inny.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    const QByteArray ustawienia = srodowisko.czytajUstawienia();
    EXPECT_TRUE(
        ustawienia.contains("Archiwum=" + QFile::encodeName(QDir::toNativeSeparators(archiwum.path()))))
        << ustawienia.toStdString();
}

TEST_F(PrawdziwaArchiwizacja, Timer1SamUruchamiaZadanieWGodzinieKopii)
{
    const QTime teraz = QTime::currentTime();
    if (teraz > QTime(23, 59, 45))
        GTEST_SKIP() << "too close to midnight for slots a few seconds ahead";
    // Three slots a second apart from two seconds ahead: the first tick that lands in one starts the job.
    const QTime poczatek = QTime(teraz.hour(), teraz.minute(), teraz.second()).addSecs(2);
    QByteArray harmonogram = "[Harmonogram]\nPn=T\nWt=T\nSr=T\nCz=T\nPt=T\nSo=T\nNi=T\nCBKopia4=N\n";
    for (int k = 1; k <= 3; ++k)
        harmonogram += "CBKopia" + QByteArray::number(k) + "=T\nEKopia" + QByteArray::number(k) + "=" +
                       poczatek.addSecs(k - 1).toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\n";
    zapiszUstawienia("[Lokalizacja]\nMinimalizuj=N\n[Parametry]\nAutomat=T\n");
    // The schedule section goes first, as the tool writes it.
    srodowisko.zapiszUstawienia(harmonogram + srodowisko.czytajUstawienia());

    auto z =
        srodowisko.zaleznosci({.klient = &srodowisko.prawdziwyKlient, .zegar = &srodowisko.zegarSystemowy});
    z.timer = true; // the real Timer1
    TFGlowne okno(z);
    okno.FormCreate();
    okno.show();
    ASSERT_TRUE(okno.trybAutomatyczny());
    ASSERT_EQ(Kontrolka<QTimeEdit>(okno, "DTPKopia1")->time(), poczatek);

    QElapsedTimer czas;
    czas.start();
    while (czas.elapsed() < 20000 && (logi().isEmpty() || !Akcja(okno, "aArchiwizuj")->isEnabled()))
        QTest::qWait(50);
    Wnetrze(okno).Timer1().stop();

    ASSERT_FALSE(logi().isEmpty()) << "no job started by the timer";
    sprawdzKomunikaty();
    EXPECT_TRUE(Kontrolka<QPlainTextEdit>(okno, "MLog")
                    ->toPlainText()
                    .endsWith(QStringLiteral("******* Zakończono zadanie archiwizacji danych *******")));
    EXPECT_NE(Kontrolka<QTimeEdit>(okno, "DTPTimer")->time(), QTime(0, 0));
}

} // namespace

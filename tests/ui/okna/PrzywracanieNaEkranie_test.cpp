// A restore over an existing database as a person does it on a real X server under a window manager:
// the password and the restore tab typed in, "Przywróć" clicked, and the tool's own question box (the
// window's real message boxes) answered, first with Enter, then by a click on its Yes button. The
// window runs in this process, so that its boxes are seen and answered while it waits for them.
#include "ui/okna/GlowneNaEkranie.h"

#include "ui/KomunikatyOkienkowe.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

const QString WIERSZ_PO_KOPII = QStringLiteral("Dopisany po kopii");

// A backup as an archive job makes it: gbak -b from the database through the server.
void KopiaGbak(const QString& baza, const QString& kopia)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ZAPASNIK_GBAK),
            {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), HASLO_SERWERA, QStringLiteral("localhost:") + baza, kopia});
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// How the person answers the question box.
enum class Odpowiedz
{
    Enter,      // the key, on the button the box has preselected
    KliknijTak, // a click of the mouse on the Yes button
};

// Answers the question box of the window's own message boxes once it is on the screen, from inside its
// wait (the box's event loop runs this process's timers): the key or the click goes to the X server
// from a program of its own, as a person's does. A box that is still up a while after the answer (the
// click came before the window manager had placed it) is answered again.
class OsobaPrzyPytaniu
{
public:
    OsobaPrzyPytaniu(const SesjaX& sesja, Odpowiedz odpowiedz) : m_sesja(sesja), m_odpowiedz(odpowiedz)
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tik(); });
        m_timer.start();
    }

    QString tekst;          // the question's text
    bool naEkranie = false; // the X server showed the box, beside the main window with the same caption
    int odpowiedzi = 0;

private:
    void tik()
    {
        auto* pytanie = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pytanie || !pytanie->windowHandle() || !pytanie->windowHandle()->isExposed())
            return;
        if (tekst.isEmpty()) {
            tekst = pytanie->text();
            naEkranie = m_sesja.okna(pytanie->windowTitle()).size() >= 2;
            m_czas.start();
            return; // one more tick for the window manager to place it
        }
        if (odpowiedzi > 0 && m_czas.elapsed() < 3000)
            return;
        ++odpowiedzi;
        m_czas.start();
        if (m_odpowiedz == Odpowiedz::Enter) {
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                     QString::number(pytanie->winId()), QStringLiteral("key"),
                                     QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});
            return;
        }
        const QAbstractButton* tak = pytanie->button(QMessageBox::Yes);
        if (!tak)
            return;
        // Where the X server has the box (the window manager may have placed it elsewhere than the
        // box asked), and the button in it.
        const QPoint p = m_sesja.polozenie(QString::number(pytanie->winId())).topLeft() +
                         tak->mapTo(pytanie, tak->rect().center());
        QProcess::startDetached(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }

    const SesjaX& m_sesja;
    const Odpowiedz m_odpowiedz;
    QTimer m_timer;
    QElapsedTimer m_czas;
};

class PrzywracanieNaEkranie : public GlowneNaEkranie
{
protected:
    void SetUp() override
    {
        GlowneNaEkranie::SetUp();
        if (HasFatalFailure())
            return;
        const QString bazy = dane.sciezka() + QStringLiteral("/bazy");
        QDir().mkpath(bazy);
        QFile::setPermissions(bazy, QFileDevice::Permissions(0x7777));
        baza = bazy + QStringLiteral("/kadry.fdb");
        UtworzBaze(baza, QStringLiteral("CREATE TABLE OSOBY (ID INTEGER NOT NULL PRIMARY KEY, NAZWISKO "
                                        "VARCHAR(60));\nINSERT INTO OSOBY VALUES (1, 'Zięba');\n"));
        kopia = dane.sciezka() + QStringLiteral("/kadry.GDK");
        KopiaGbak(baza, kopia);
        if (HasFatalFailure())
            return;
        // The program's own database, with a row added after its backup.
        ZapytanieSql(baza, QStringLiteral("INSERT INTO OSOBY VALUES (2, '") + WIERSZ_PO_KOPII +
                               QStringLiteral("');\nCOMMIT;"));
        ASSERT_TRUE(wiersze().contains(WIERSZ_PO_KOPII));

        pokazOkno("[Parametry]\nAutomat=N\n[Lokalizacja]\nArchiwum=" +
                      QFile::encodeName(dane.sciezka() + QStringLiteral("/archiwum")) + "\n",
                  {.komunikaty = &komunikaty});
        if (HasFatalFailure())
            return;
        komunikaty.ustawRodzica(okno.get());
    }

    QString wiersze() const { return ZapytanieSql(baza, QStringLiteral("SELECT ID, NAZWISKO FROM OSOBY;")); }

    // The files kept beside the database.
    QStringList zachowane() const
    {
        return QDir(QFileInfo(baza).path())
            .entryList({QFileInfo(baza).fileName() + QStringLiteral(".przed_przywroceniem_*")}, QDir::Files);
    }

    // The password on the first tab, then the restore tab: the backup and the target typed in.
    void wypelnij()
    {
        ASSERT_TRUE(wpisz(*Kontrolka<QLineEdit>(*okno, "eAktualneHasloAdmina"), HASLO_SERWERA));
        auto* zakladki = Kontrolka<QTabWidget>(*okno, "PCZakladki");
        auto* przywracanie = Kontrolka<QWidget>(*okno, "TSPrzywracanie");
        ASSERT_TRUE(zakladki && przywracanie);
        const int indeks = zakladki->indexOf(przywracanie);
        for (int proba = 0; proba < 5 && zakladki->currentWidget() != przywracanie; ++proba) {
            kliknij(*zakladki->tabBar(), zakladki->tabBar()->tabRect(indeks).center());
            CzekajNa([&] { return zakladki->currentWidget() == przywracanie; }, 5000);
        }
        ASSERT_EQ(zakladki->currentWidget(), przywracanie) << "the restore tab did not open";
        ASSERT_TRUE(wpisz(*Kontrolka<QLineEdit>(*okno, "FEKopia"), kopia));
        ASSERT_TRUE(wpisz(*Kontrolka<QLineEdit>(*okno, "FEBaza"), baza));
    }

    // "Przywróć" clicked, the question answered by `odpowiedz`, the job waited for.
    void przywroc(Odpowiedz odpowiedz, OsobaPrzyPytaniu*& osoba)
    {
        osoba = new OsobaPrzyPytaniu(*s_sesja, odpowiedz);
        m_osoby.emplace_back(osoba);
        ASSERT_TRUE(kliknijAzRuszy("cxButton2", "aPrzywrocBaze"))
            << "the click on \"Przywróć\" started nothing";
        ZaczekajNaZadania(*okno);
    }

    QString log() const { return Kontrolka<QPlainTextEdit>(*okno, "MLog")->toPlainText(); }

    KomunikatyOkienkowe komunikaty;
    QString baza;
    QString kopia;

private:
    std::vector<std::unique_ptr<OsobaPrzyPytaniu>> m_osoby;
};

// Enter on the question (No preselected) leaves the database as it was and keeps nothing; asked again
// and answered by a click on Yes, the restore replaces it with the backup's rows and keeps the old
// file beside it, named in the log.
TEST_F(PrzywracanieNaEkranie, PytanieEnteremNieIKliknieciemTak)
{
    wypelnij();
    if (HasFatalFailure())
        return;

    OsobaPrzyPytaniu* osoba = nullptr;
    przywroc(Odpowiedz::Enter, osoba);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(osoba->naEkranie) << "the question box was not on the screen";
    EXPECT_GE(osoba->odpowiedzi, 1);
    EXPECT_TRUE(osoba->tekst.contains(QDir::toNativeSeparators(baza))) << osoba->tekst.toStdString();
    EXPECT_TRUE(osoba->tekst.contains(QStringLiteral("Czy zastąpić plik bazy?")))
        << osoba->tekst.toStdString();
    EXPECT_TRUE(wiersze().contains(WIERSZ_PO_KOPII)) << "No replaced the database";
    EXPECT_TRUE(zachowane().isEmpty()) << zachowane().join(QLatin1Char(' ')).toStdString();

    przywroc(Odpowiedz::KliknijTak, osoba);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(osoba->naEkranie) << "the question box was not on the screen";
    const QString poPrzywroceniu = wiersze();
    EXPECT_TRUE(poPrzywroceniu.contains(QStringLiteral("Zięba"))) << poPrzywroceniu.toStdString();
    EXPECT_FALSE(poPrzywroceniu.contains(WIERSZ_PO_KOPII)) << "the database was not restored";
    const QStringList zachowanePliki = zachowane();
    ASSERT_EQ(zachowanePliki.size(), 1) << zachowanePliki.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(log().contains(zachowanePliki.first())) << log().toStdString();
    // The kept file is the database as it was: it still has the row added after the backup.
    EXPECT_TRUE(ZapytanieSql(QFileInfo(baza).path() + QLatin1Char('/') + zachowanePliki.first(),
                             QStringLiteral("SELECT ID, NAZWISKO FROM OSOBY;"))
                    .contains(WIERSZ_PO_KOPII));
}

} // namespace

/*
 * Saves PNG pictures of the main window's tabs and of the tool's dialogs into a folder. ZrobZrzuty
 * switches tabs or shows each dialog on the stack, saves it through Zapisz, then hides it. With a
 * non-empty program list it also starts the archive job, waits for its progress and for the
 * connection report, and waits for the job's end, so that later pictures show a log, a state and a
 * history. Every save's result is ANDed into one flag, so a single failed picture makes the result
 * 1.
 */
#include "app/ZrzutyEkranu.h"

#include "connection/KlientFbclient.h"
#include "core/Konsola.h"
#include "ui/DialogOpcjiDodatkowych.h"
#include "ui/OknoHistorii.h"
#include "ui/OknoPomocy.h"
#include "ui/Pomoc.h"

#include "ui/Glowne.h"
#include "ui/USzczegoly.h"
#include "ui/Uabout.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cstdio>

namespace zapasnik {

namespace {

// Several rounds, so that events posted while earlier ones were handled (layouts, repaints) are
// also done before the widget is grabbed.
void Odswiez()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Waits (the events going on) until the status bar tells the bytes of the running job's step, or the
// job ends, or a while has passed.
void CzekajNaPostep(TFGlowne& okno)
{
    auto* postep = okno.findChild<QLabel*>(QStringLiteral("LPostepZadania"));
    QElapsedTimer czas;
    czas.start();
    // Ends on whichever comes first: no such label, the job over, 20 s gone, or the label telling
    // the database step's bytes; the limit keeps a job that never reports bytes from stalling the
    // pictures.
    while (postep && okno.zadanieTrwa() && czas.elapsed() < 20000 &&
           !postep->text().contains(QStringLiteral("bazy danych, ")))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Zapisz(QWidget& okno, const QString& folder, const QString& nazwa)
{
    Odswiez();
    const QString plik = QDir(folder).filePath(nazwa);
    // Renders the widget as it now stands; a save that fails is reported on standard error and
    // counted as a failure.
    const bool zapisano = okno.grab().save(plik, "PNG");
    std::fprintf(stderr, "%s: %s\n", zapisano ? "zapisano" : "NIE zapisano", qPrintable(plik));
    return zapisano;
}

} // namespace

QString FolderZrzutow()
{
    return qEnvironmentVariable(ZMIENNA_ZRZUTOW);
}

int ZrobZrzuty(TFGlowne& okno, const QString& folder)
{
    // Makes any missing parent folders too; when it fails, the saves below fail and the result is
    // 1.
    QDir().mkpath(folder);
    bool wszystkie = true;
    QTabWidget* zakladki = okno.findChild<QTabWidget*>(QStringLiteral("PCZakladki"));

    // Tabs 0, 1 and 2 are taken as archiving, restoring and logs, after the file names used for
    // them.
    zakladki->setCurrentIndex(0);
    wszystkie &= Zapisz(okno, folder, QStringLiteral("glowne_archiwizacja.png"));
    zakladki->setCurrentIndex(1);
    wszystkie &= Zapisz(okno, folder, QStringLiteral("glowne_przywracanie.png"));
    if (!okno.lista().pusta()) {
        // Starts the job that the progress, log, state and history pictures show.
        okno.findChild<QAction*>(QStringLiteral("aArchiwizuj"))->trigger();
        // The job under way: its progress in the status bar.
        CzekajNaPostep(okno);
        zakladki->setCurrentIndex(0);
        wszystkie &= Zapisz(okno, folder, QStringLiteral("glowne_postep.png"));
    }
    // The log from its beginning.
    if (auto* log = okno.findChild<QPlainTextEdit*>(QStringLiteral("MLog")))
        log->moveCursor(QTextCursor::Start);
    zakladki->setCurrentIndex(2);
    wszystkie &= Zapisz(okno, folder, QStringLiteral("glowne_logi.png"));
    zakladki->setCurrentIndex(0);

    const ui::SystemowyPulpit pulpit;
    {
        ui::TFAbout oProgramie(pulpit, &okno);
        oProgramie.show();
        wszystkie &= Zapisz(oProgramie, folder, QStringLiteral("o_programie.png"));
        oProgramie.hide();
    }
    // The help window at its table of contents, when the pages are in the tool's folder.
    if (const QString strona = ui::StronaPomocy(ui::KONTEKST_POMOCY_GLOWNY); QFileInfo(strona).isFile()) {
        ui::OknoPomocy pomoc(&okno, pulpit);
        // The window is a local object, so closing it must not delete it.
        pomoc.setAttribute(Qt::WA_DeleteOnClose, false);
        pomoc.otworzStrone(strona);
        pomoc.show();
        wszystkie &= Zapisz(pomoc, folder, QStringLiteral("pomoc.png"));
        pomoc.hide();
    }

    if (!okno.lista().pusta()) {
        // The report checks the listed programs' connections with the password typed in the main
        // window.
        KlientFbclient klient;
        SprawdzaniePolaczen sprawdzanie(klient);
        // A report that stops on a failure says why on standard error.
        QTextStream bledy(stderr);
        KomunikatyKonsoli komunikaty(bledy);
        ui::TFSzczegoly szczegoly(
            {.sprawdzanie = sprawdzanie,
             .komunikaty = komunikaty,
             .pulpit = pulpit,
             .dane = {okno.lista().KONFIG(),
                      okno.findChild<QLineEdit*>(QStringLiteral("eAktualneHasloAdmina"))->text()}},
            &okno);
        szczegoly.show();
        while (!szczegoly.raportGotowy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more round after the report is ready, so its final text is painted before the grab.
        QCoreApplication::processEvents();
        wszystkie &= Zapisz(szczegoly, folder, QStringLiteral("szczegoly.png"));
        szczegoly.hide();
    }

    // The history that the job above wrote, and the options of section "Dodatkowe".
    while (okno.zadanieTrwa())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Reached only once the job has ended, so this picture shows the state after it.
    if (!okno.lista().pusta()) {
        // The state at a glance after the job.
        zakladki->setCurrentIndex(0);
        wszystkie &= Zapisz(okno, folder, QStringLiteral("glowne_stan.png"));
    }
    {
        OknoHistorii historia(okno.katalogArchiwum(), &okno);
        // A local object again, not to be deleted on close.
        historia.setAttribute(Qt::WA_DeleteOnClose, false);
        historia.resize(900, 240);
        historia.show();
        wszystkie &= Zapisz(historia, folder, QStringLiteral("historia_kopii.png"));
        historia.hide();
    }
    {
        Ustawienia dodatkowe;
        dodatkowe.Weryfikuj = true;
        DialogOpcjiDodatkowych opcje(dodatkowe, &okno);
        opcje.show();
        wszystkie &= Zapisz(opcje, folder, QStringLiteral("opcje_dodatkowe.png"));
        opcje.hide();
    }

    QMenu* menu = okno.PMTray();
    // Opened as a popup at the main window's centre, so it has a visible position to be grabbed
    // at.
    menu->popup(okno.geometry().center());
    wszystkie &= Zapisz(*menu, folder, QStringLiteral("menu_traya.png"));
    menu->hide();

    return wszystkie ? 0 : 1;
}

} // namespace zapasnik

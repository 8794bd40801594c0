#include "app/Aplikacja.h"

#include "app/StrazInstancji.h"
#include "app/WierszPolecen.h"
#include "app/ZrzutyEkranu.h"
#include "connection/KlientFbclient.h"
#include "core/Komunikaty.h"
#include "platform/Przerwanie.h"
#include "ui/Glowne.h"
#include "ui/Ikony.h"
#include "ui/KomunikatyOkienkowe.h"
#include "ui/KomunikatyStrumieniowe.h"
#include "ui/Pulpit.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>
#include <memory>

namespace zapasnik {

void UstawFormatyProcesu()
{
    // The decimal separator "," for the whole process; dates are written dd.MM.yyyy by Formaty, and
    // the long time format stays as the system gives it.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

int UruchomAplikacje(int& argc, char** argv)
{
    UstawFormatyProcesu();
    QApplication aplikacja(argc, argv);
    // The windows carry their own captions exactly; no display name is appended to them.
    QApplication::setApplicationName(TYTUL_APLIKACJI);
    // The tool lives in the tray: closing the last visible window does not end it; closing the main
    // window does (TFGlowne::koniecAplikacji).
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts (Yes, No, the file dialogs) in Polish.
    // The tool folder's own copy first (the Windows build brings it along), then Qt's.
    QTranslator tlumaczenieQt;
    for (const QString& katalog : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (tlumaczenieQt.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"), katalog)) {
            QApplication::installTranslator(&tlumaczenieQt);
            break;
        }

    // The windows ask for Tahoma; where it is missing, a face of similar width keeps their texts
    // within the fixed places of the forms.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans Condensed")});

    ui::ZaladujZasoby();
    QApplication::setWindowIcon(ui::IkonaTraya());

    std::unique_ptr<KomunikatyOkienkowe> okienkowe;
    std::unique_ptr<KomunikatyStrumieniowe> strumieniowe;
    Komunikaty* komunikaty = nullptr;
    if (KomunikatyStrumieniowe::Wybrane()) {
        strumieniowe = std::make_unique<KomunikatyStrumieniowe>();
        komunikaty = strumieniowe.get();
    } else {
        okienkowe = std::make_unique<KomunikatyOkienkowe>();
        komunikaty = okienkowe.get();
    }

    const QString folderZrzutow = FolderZrzutow();

    // A second instance says so and ends: it sends nothing, reads no settings and starts no job.
    StrazInstancji straz;
    if (folderZrzutow.isEmpty() && !straz.zajmij()) {
        komunikaty->pokaz(TEKST_DRUGA_INSTANCJA, IkonaKomunikatu::Brak, TYTUL_APLIKACJI);
        return 0;
    }

    // konfig.ini where the command line finds it too: beside the executable, or in the user's own
    // configuration folder for a tool installed for every user. A folder that cannot be used is said
    // now; the window starts all the same, and every save that then fails says so too.
    const MiejsceUstawien ustawienia = ZnajdzMiejsceUstawien(QCoreApplication::applicationDirPath());
    if (!ustawienia.blad.isEmpty())
        komunikaty->pokaz(ustawienia.blad, IkonaKomunikatu::Blad, TYTUL_APLIKACJI);

    // The real seams of the window, in one place.
    DialogiOkienkowe dialogi;
    const ZegarSystemowy zegar;
    // gbak runs on the jobs' worker thread; a job that the tool's close stops ends it.
    SystemowyUruchamiacz uruchamiacz;
    KlientFbclient klient;
    const ui::SystemowyPulpit pulpit;
    TFGlowne okno({.katalogNarzedzia = QCoreApplication::applicationDirPath(),
                   .katalogUstawien = ustawienia.katalog,
                   // The start-with-the-system entry names it in the system's own form
                   // (C:\...\zapasnik.exe on Windows).
                   .sciezkaProgramu = QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                   .komunikaty = *komunikaty,
                   .dialogi = dialogi,
                   .zegar = zegar,
                   .uruchamiacz = uruchamiacz,
                   .klientFirebird = klient,
                   .pulpit = pulpit,
                   .timer = folderZrzutow.isEmpty()});
    if (okienkowe)
        okienkowe->ustawRodzica(&okno);

    QObject::connect(&straz, &StrazInstancji::przywolanie, &okno, [&okno] { okno.aOtworzExecute(); });
    QObject::connect(&okno, &TFGlowne::koniecAplikacji, &aplikacja, [] { QCoreApplication::exit(0); });

    // Requests to end from outside the tool end it through the main window's close, which saves the
    // settings (and asks first when "Zamknij program" was used before): SIGTERM, SIGINT and SIGHUP (the
    // terminal it was started from closed), looked at a few times a second, and the end of the desktop
    // session.
    platforma::PrzechwytujPrzerwanie();
    QTimer straznikPrzerwania;
    QObject::connect(&straznikPrzerwania, &QTimer::timeout, &okno, [&okno] {
        if (!platforma::CzyPrzerwano())
            return;
        platforma::ZapomnijPrzerwanie();
        okno.zamknijNaZadanie();
    });
    straznikPrzerwania.start(200);
    QObject::connect(&aplikacja, &QGuiApplication::commitDataRequest, &okno, [&okno](QSessionManager& sesja) {
        if (!okno.zamknijNaZadanie())
            sesja.cancel();
    });
    // Whatever else ends the event loop, the settings are not lost on the way out.
    QObject::connect(&aplikacja, &QCoreApplication::aboutToQuit, &okno, [&okno] { okno.zamknijNaZadanie(); });

    okno.FormCreate();
    ui::WysrodkujNaEkranie(&okno);
    okno.show();

    if (!folderZrzutow.isEmpty())
        return ZrobZrzuty(okno, folderZrzutow);

    return QApplication::exec();
}

} // namespace zapasnik

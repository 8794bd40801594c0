#include "ui/Pulpit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace zapasnik::ui {

bool OtworzAdres(const QString& adres)
{
    // Tolerant parsing keeps the text as the user sees it: the spaces of a mail subject are encoded
    // only on the way to the desktop's handler, which decodes them again.
    return QDesktopServices::openUrl(QUrl(adres, QUrl::TolerantMode));
}

namespace {

bool trwaMinimalizacja = false; // the GUI thread only

} // namespace

void MinimalizujAplikacje()
{
    if (trwaMinimalizacja)
        return; // a window minimised here reports its own minimising
    trwaMinimalizacja = true;
    QList<QPointer<QWidget>> okna;
    for (QWidget* okno : QApplication::topLevelWidgets())
        okna.append(okno);
    for (const QPointer<QWidget>& okno : okna) {
        if (okno && okno->isVisible() && !okno->isMinimized())
            okno->showMinimized();
    }
    trwaMinimalizacja = false;
}

bool TrwaMinimalizacjaAplikacji()
{
    return trwaMinimalizacja;
}

void WysrodkujNaEkranie(QWidget* okno)
{
    const QScreen* ekran = okno->screen() ? okno->screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    QRect ramka = okno->frameGeometry();
    ramka.moveCenter(ekran->availableGeometry().center());
    okno->move(ramka.topLeft());
}

} // namespace zapasnik::ui

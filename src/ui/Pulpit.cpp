#include "ui/Pulpit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace zapasnik::ui {

void OtworzAdres(const QString& adres)
{
    // Tolerant parsing keeps the text as the user sees it: the spaces of a mail subject are encoded
    // only on the way to the desktop's handler, which decodes them again.
    QDesktopServices::openUrl(QUrl(adres, QUrl::TolerantMode));
}

void MinimalizujAplikacje()
{
    for (QWidget* okno : QApplication::topLevelWidgets()) {
        if (okno->isVisible() && !okno->isMinimized())
            okno->showMinimized();
    }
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

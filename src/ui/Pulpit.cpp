#include "ui/Pulpit.h"

#include "platform/PomocChm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace zapasnik::ui {

bool OtworzAdres(const QString& adres)
{
    // Tolerant parsing keeps the text as the user sees it: the spaces of a mail subject are encoded
    // only on the way to the desktop's handler, which decodes them again.
    return QDesktopServices::openUrl(QUrl(adres, QUrl::TolerantMode));
}

bool SystemowyPulpit::otworzPlikPomocy(const QString& plik, int kontekst) const
{
    return platforma::OtworzPomocChm(QDir::toNativeSeparators(plik).toStdString(), kontekst) ==
           platforma::WynikPomocyChm::Otwarto;
}

namespace {

bool g_trwaMinimalizacja = false; // the GUI thread only

// The windows minimised together. Whichever of them comes back first (its taskbar button, the window
// manager, the tray) brings the others back with it, the modal one in front: a modal window left
// minimised would keep the others from answering, with nothing on the screen to say why.
class MinimalizowaneRazem final : public QObject
{
public:
    static MinimalizowaneRazem& Instancja()
    {
        static auto* grupa = new MinimalizowaneRazem(qApp);
        return *grupa;
    }

    void zapamietaj(const QList<QPointer<QWidget>>& okna)
    {
        m_okna = okna;
        for (const QPointer<QWidget>& okno : m_okna)
            if (okno)
                okno->installEventFilter(this);
    }

    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override
    {
        if (g_trwaMinimalizacja || zdarzenie->type() != QEvent::WindowStateChange)
            return false;
        auto* okno = qobject_cast<QWidget*>(obiekt);
        if (!okno || okno->isMinimized() || !m_okna.contains(okno))
            return false;
        // The group is taken now, so that a later minimise of one window alone is its own affair; the
        // others follow once the window system has delivered this window's state.
        QList<QPointer<QWidget>> pozostale = std::exchange(m_okna, {});
        for (const QPointer<QWidget>& o : pozostale)
            if (o)
                o->removeEventFilter(this);
        pozostale.removeAll(okno);
        QMetaObject::invokeMethod(
            this,
            [pozostale] {
                for (const QPointer<QWidget>& o : pozostale)
                    if (o && o->isMinimized())
                        o->showNormal();
                PokazOknoModalne();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    using QObject::QObject;

    QList<QPointer<QWidget>> m_okna;
};

} // namespace

void MinimalizujAplikacje()
{
    if (g_trwaMinimalizacja)
        return; // a window minimised here reports its own minimising
    g_trwaMinimalizacja = true;
    QList<QPointer<QWidget>> okna;
    for (QWidget* okno : QApplication::topLevelWidgets()) {
        if (okno->isVisible() && !okno->isMinimized())
            okna.append(okno);
    }
    // The window that asked (it may be minimised by the window manager already) goes with the others.
    if (QWidget* modalne = QApplication::activeModalWidget(); modalne && !okna.contains(modalne))
        okna.append(modalne);
    for (const QPointer<QWidget>& okno : okna) {
        if (okno && !okno->isMinimized())
            okno->showMinimized();
    }
    g_trwaMinimalizacja = false;
    MinimalizowaneRazem::Instancja().zapamietaj(okna);
}

bool TrwaMinimalizacjaAplikacji()
{
    return g_trwaMinimalizacja;
}

void ModalneDlaRodzica(QWidget* okno)
{
    okno->setWindowModality(Qt::WindowModal);
}

bool PokazOknoModalne()
{
    QWidget* modalne = QApplication::activeModalWidget();
    if (!modalne)
        return false;
    if (modalne->isMinimized())
        modalne->showNormal();
    modalne->raise();
    modalne->activateWindow();
    return true;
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

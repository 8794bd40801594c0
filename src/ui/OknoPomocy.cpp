/*
 * Shows local HTML help pages in a QTextBrowser inside a separate top-level window with Back,
 * Forward, Contents and Close buttons. Pokaz reuses the help window already made as a direct child
 * of the parent, or makes one, then opens the page and brings the window forward. Every link click
 * goes through linkKlikniety: relative and file links are resolved against the current page and
 * shown in the browser, and all others go to the Pulpit. The window title follows the title of the
 * page shown.
 */
#include "ui/OknoPomocy.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zapasnik::ui {

bool CzyLinkWewnetrzny(const QUrl& adres)
{
    return adres.isRelative() || adres.isLocalFile();
}

OknoPomocy* OknoPomocy::Pokaz(QWidget* rodzic, const QString& strona, const Pulpit& pulpit)
{
    OknoPomocy* okno =
        rodzic ? rodzic->findChild<OknoPomocy*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!okno)
        okno = new OknoPomocy(rodzic, pulpit);
    okno->otworzStrone(strona);
    if (okno->isMinimized())
        okno->setWindowState(okno->windowState() & ~Qt::WindowMinimized);
    okno->show();
    okno->raise();
    okno->activateWindow();
    return okno;
}

OknoPomocy::OknoPomocy(QWidget* rodzic, const Pulpit& pulpit)
    : QWidget(rodzic, Qt::Window), m_pulpit(pulpit), m_przegladarka(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("FPomoc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pomoc programu Zapasnik"));
    resize(760, 600);

    auto* uklad = new QVBoxLayout(this);
    auto* pasek = new QHBoxLayout;
    auto* wstecz = new QPushButton(QStringLiteral("&Wstecz"), this);
    wstecz->setObjectName(QStringLiteral("BWstecz"));
    auto* dalej = new QPushButton(QStringLiteral("&Dalej"), this);
    dalej->setObjectName(QStringLiteral("BDalej"));
    auto* spis = new QPushButton(QStringLiteral("&Spis treści"), this);
    spis->setObjectName(QStringLiteral("BSpisTresci"));
    auto* zamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    zamknij->setObjectName(QStringLiteral("BZamknijPomoc"));
    pasek->addWidget(wstecz);
    pasek->addWidget(dalej);
    pasek->addWidget(spis);
    pasek->addStretch();
    pasek->addWidget(zamknij);
    uklad->addLayout(pasek);

    m_przegladarka->setObjectName(QStringLiteral("TBPomoc"));
    // Every link goes through linkKlikniety: the pages' own ones open here, the others outside.
    m_przegladarka->setOpenLinks(false);
    m_przegladarka->setOpenExternalLinks(false);
    uklad->addWidget(m_przegladarka);
    m_przegladarka->setFocus(); // Tab goes from link to link, Enter follows it

    // Back and Forward start disabled and are then driven only by the browser's history signals.
    wstecz->setEnabled(false);
    dalej->setEnabled(false);
    connect(m_przegladarka, &QTextBrowser::backwardAvailable, wstecz, &QWidget::setEnabled);
    connect(m_przegladarka, &QTextBrowser::forwardAvailable, dalej, &QWidget::setEnabled);
    connect(wstecz, &QPushButton::clicked, m_przegladarka, &QTextBrowser::backward);
    connect(dalej, &QPushButton::clicked, m_przegladarka, &QTextBrowser::forward);
    // home returns to the first page shown in this window.
    connect(spis, &QPushButton::clicked, m_przegladarka, &QTextBrowser::home);
    connect(zamknij, &QPushButton::clicked, this, &QWidget::close);
    connect(m_przegladarka, &QTextBrowser::anchorClicked, this, &OknoPomocy::linkKlikniety);
    connect(m_przegladarka, &QTextBrowser::sourceChanged, this, [this] {
        const QString tytul = m_przegladarka->documentTitle();
        setWindowTitle(tytul.isEmpty() ? QStringLiteral("Pomoc programu Zapasnik") : tytul);
    });
}

void OknoPomocy::otworzStrone(const QString& strona)
{
    // A relative path is made absolute against the current directory, so the source is a full file
    // URL against which relative links resolve.
    m_przegladarka->setSource(QUrl::fromLocalFile(QFileInfo(strona).absoluteFilePath()));
}

void OknoPomocy::linkKlikniety(const QUrl& adres)
{
    if (CzyLinkWewnetrzny(adres)) {
        m_przegladarka->setSource(m_przegladarka->source().resolved(adres));
        return;
    }
    // The full encoding turns spaces and other such characters into percent escapes before the
    // text goes to the desktop.
    m_pulpit.otworzAdres(adres.toString(QUrl::FullyEncoded));
}

} // namespace zapasnik::ui

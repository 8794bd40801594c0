#include "ui/USzczegoly.h"

#include "connection/SprawdzaniePolaczen.h"
#include "core/Blad.h"
#include "core/Komunikaty.h"
#include "platform/PriorytetWatku.h"
#include "ui/Ikony.h"
#include "ui/KlawiszePrzyciskow.h"
#include "ui/Pulpit.h"
#include "ui_USzczegoly.h"

#include <QApplication>
#include <QEvent>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <exception>

namespace zapasnik::ui {

TFSzczegoly::TFSzczegoly(Zaleznosci zaleznosci, QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_ui(new Ui::TFSzczegoly), m_z(std::move(zaleznosci))
{
    ZaladujZasoby();
    m_ui->setupUi(this);
    setFixedSize(358, 245);

    m_ui->aZamknij->setIcon(IkonaAkcji(5));
    addAction(m_ui->aZamknij);
    m_ui->BZamknij->setDefaultAction(m_ui->aZamknij);
    ui::KlawiszePrzyciskow(this, m_ui->BZamknij);
    connect(m_ui->aZamknij, &QAction::triggered, this, &TFSzczegoly::aZamknijExecute);

    WysrodkujNaEkranie(this);
}

TFSzczegoly::~TFSzczegoly()
{
    zatrzymajRaport();
    delete m_ui;
}

void TFSzczegoly::zatrzymajRaport()
{
    if (!m_watek)
        return;
    m_przerwij.przerwij();
    m_watek->wait();
    m_watek.reset();
    if (m_kursor) {
        QApplication::restoreOverrideCursor();
        m_kursor = false;
    }
}

void TFSzczegoly::dopiszFragment(const FragmentRaportu& fragment)
{
    QTextCharFormat format;
    format.setFontWeight(fragment.pogrubiony ? QFont::Bold : QFont::Normal);
    format.setForeground(QColor::fromRgb(fragment.kolor));
    QTextCursor kursor(m_ui->MSzczegoly->document());
    kursor.movePosition(QTextCursor::End);
    // insertText turns every "\n" into a new paragraph.
    kursor.insertText(TekstZwykly(fragment.tekst), format);
}

void TFSzczegoly::FormShow()
{
    zatrzymajRaport();
    m_ui->MSzczegoly->clear();
    m_ui->BZamknij->setFocus();
    const DaneSzczegolow dane = m_z.dane;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_kursor = true;
    m_przerwij.wyczysc();
    // The checks wait for the servers (an unreachable one for the client's whole time-out): they run
    // on a worker, the runs reach the window as they are made, in order.
    m_watek.reset(QThread::create([this, dane] {
        platforma::ObnizPriorytetWatku();
        QString blad;
        try {
            m_z.sprawdzanie.ustawPoleHasla(dane.poleHasla);
            ZbudujRaportPolaczen(
                dane.konfig, m_z.sprawdzanie,
                [this](const FragmentRaportu& fragment) {
                    QMetaObject::invokeMethod(
                        this, [this, fragment] { dopiszFragment(fragment); }, Qt::QueuedConnection);
                },
                m_przerwij);
        } catch (const BladZapasnika& wyjatek) {
            blad = wyjatek.tekst();
        } catch (const std::exception& wyjatek) {
            blad = QString::fromLocal8Bit(wyjatek.what());
        }
        QMetaObject::invokeMethod(
            this, [this, blad] { poRaporcie(blad); }, Qt::QueuedConnection);
    }));
    m_watek->setObjectName(QStringLiteral("Szczegoly"));
    m_watek->start();
}

void TFSzczegoly::poRaporcie(const QString& blad)
{
    if (m_kursor) {
        QApplication::restoreOverrideCursor();
        m_kursor = false;
    }
    // A failure the check does not recognise has stopped the report at that program: what is written
    // stays, the window stays open with it, and the failure goes to the general error report.
    if (!blad.isEmpty() && !m_przerwij.czyPrzerwano())
        m_z.komunikaty.pokaz(blad, IkonaKomunikatu::Blad, TYTUL_APLIKACJI);
    Q_EMIT raportZakonczony();
}

void TFSzczegoly::aZamknijExecute()
{
    close();
}

QTextEdit* TFSzczegoly::MSzczegoly() const
{
    return m_ui->MSzczegoly;
}

QToolButton* TFSzczegoly::BZamknij() const
{
    return m_ui->BZamknij;
}

QAction* TFSzczegoly::aZamknij() const
{
    return m_ui->aZamknij;
}

void TFSzczegoly::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    if (!zdarzenie->spontaneous())
        FormShow();
}

void TFSzczegoly::changeEvent(QEvent* zdarzenie)
{
    QDialog::changeEvent(zdarzenie);
    // The minimise button minimises the whole application, this window with it.
    if (zdarzenie->type() == QEvent::WindowStateChange && isMinimized())
        m_z.pulpit.minimalizujAplikacje();
}

} // namespace zapasnik::ui

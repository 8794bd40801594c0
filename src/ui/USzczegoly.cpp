#include "ui/USzczegoly.h"

#include "connection/KlientFbclient.h"
#include "connection/SprawdzaniePolaczen.h"
#include "core/Blad.h"
#include "core/Komunikaty.h"
#include "ui/Ikony.h"
#include "ui/KlawiszePrzyciskow.h"
#include "ui/Pulpit.h"
#include "ui_USzczegoly.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <exception>

namespace zapasnik::ui {

namespace {

// The wait cursor while the checks run, taken down however the report ends.
class KursorOczekiwania
{
public:
    KursorOczekiwania() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~KursorOczekiwania() { QApplication::restoreOverrideCursor(); }
    KursorOczekiwania(const KursorOczekiwania&) = delete;
    KursorOczekiwania& operator=(const KursorOczekiwania&) = delete;
};

} // namespace

TFSzczegoly::TFSzczegoly(QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_ui(new Ui::TFSzczegoly), m_minimalizujAplikacje(&MinimalizujAplikacje)
{
    ZaladujZasoby();
    m_ui->setupUi(this);
    setFixedSize(358, 245);

    m_ui->aZamknij->setIcon(IkonaAkcji(5));
    addAction(m_ui->aZamknij);
    m_ui->BZamknij->setDefaultAction(m_ui->aZamknij);
    ui::KlawiszePrzyciskow(this, m_ui->BZamknij);
    connect(m_ui->aZamknij, &QAction::triggered, this, &TFSzczegoly::aZamknijExecute);

    m_bladOgolny = [this](const QString& tekst) {
        QMessageBox::critical(this, TYTUL_APLIKACJI, TekstZwykly(tekst));
    };

    WysrodkujNaEkranie(this);
}

TFSzczegoly::~TFSzczegoly()
{
    delete m_ui;
}

SprawdzaniePolaczen& TFSzczegoly::sprawdzanie()
{
    if (m_sprawdzanie)
        return *m_sprawdzanie;
    if (!m_wlasneSprawdzanie) {
        m_wlasnyKlient = std::make_unique<KlientFbclient>();
        m_wlasneSprawdzanie = std::make_unique<SprawdzaniePolaczen>(*m_wlasnyKlient);
    }
    return *m_wlasneSprawdzanie;
}

void TFSzczegoly::DopiszFragment(const FragmentRaportu& fragment)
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
    m_ui->MSzczegoly->clear();
    const DaneSzczegolow dane = m_dostawca ? m_dostawca() : DaneSzczegolow{};
    QString blad;
    {
        KursorOczekiwania kursor;
        try {
            SprawdzaniePolaczen& polaczenie = sprawdzanie();
            polaczenie.ustawPoleHasla(dane.poleHasla);
            ZbudujRaportPolaczen(dane.konfig, polaczenie,
                                 [this](const FragmentRaportu& fragment) { DopiszFragment(fragment); });
        } catch (const BladZapasnika& wyjatek) {
            blad = wyjatek.tekst();
        } catch (const std::exception& wyjatek) {
            blad = QString::fromLocal8Bit(wyjatek.what());
        }
    }
    QCoreApplication::processEvents();
    m_ui->BZamknij->setFocus();
    // A failure the check does not recognise has stopped the report at that program: what is written
    // stays, the window stays open with it, and the failure goes to the general error report.
    if (!blad.isEmpty() && m_bladOgolny)
        m_bladOgolny(blad);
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
    if (zdarzenie->type() == QEvent::WindowStateChange && isMinimized() && m_minimalizujAplikacje)
        m_minimalizujAplikacje();
}

} // namespace zapasnik::ui

/*
 * Builds the About dialog, styles its designer-form labels and shows one instance of it modally.
 * Pokaz creates the window only when FAbout is null, lets the caller adjust it, then runs exec;
 * WA_DeleteOnClose destroys it on close, and the destructor clears FAbout so the next call builds
 * a fresh one. The two link labels send left-button releases through eventFilter to Label16Click
 * and Label30Click, which open addresses through the Pulpit. The version is written on every show,
 * and minimising is passed to the Pulpit.
 */
#include "ui/Uabout.h"

#include "ui/Ikony.h"
#include "ui/KlawiszePrzyciskow.h"
#include "ui/Pulpit.h"
#include "ui_Uabout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>

namespace zapasnik::ui {

namespace {

// Only the given parts change: the family when the name is non-empty, the pixel size when it is
// above zero. Bold is always set, so passing false clears bold that the form set.
void UstawCzcionke(QLabel* etykieta, bool pogrubiona, int piksele = 0, const QString& rodzina = {})
{
    QFont czcionka = etykieta->font();
    if (!rodzina.isEmpty())
        czcionka.setFamily(rodzina);
    if (piksele > 0)
        czcionka.setPixelSize(piksele);
    czcionka.setBold(pogrubiona);
    etykieta->setFont(czcionka);
}

// Both roles are set, so plain labels (WindowText) and text-editing widgets such as Memo1 (Text)
// take the colour.
void UstawKolorTekstu(QWidget* kontrolka, const QColor& kolor)
{
    QPalette paleta = kontrolka->palette();
    paleta.setColor(QPalette::WindowText, kolor);
    paleta.setColor(QPalette::Text, kolor);
    kontrolka->setPalette(paleta);
}

} // namespace

TFAbout::TFAbout(const Pulpit& pulpit, QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(new Ui::TFAbout), m_pulpit(pulpit)
{
    ZaladujZasoby();
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(369, 411);

    // The white framed panel.
    QPalette panel = m_ui->Panel1->palette();
    panel.setColor(QPalette::Window, Qt::white);
    panel.setColor(QPalette::Base, Qt::white);
    m_ui->Panel1->setPalette(panel);

    UstawCzcionke(m_ui->Label1, true, 16);
    // The product name: black text in front of a lime copy one pixel to the left and lower.
    UstawCzcionke(m_ui->LNazwaProgramu, true, 16, QStringLiteral("Arial"));
    UstawCzcionke(m_ui->LNazwaProgramu2, true, 16, QStringLiteral("Arial"));
    UstawKolorTekstu(m_ui->LNazwaProgramu, Qt::black);
    UstawKolorTekstu(m_ui->LNazwaProgramu2, QColor(0, 255, 0));
    // Raising puts the black name above its lime copy, so the lime one shows only where it is
    // offset.
    m_ui->LNazwaProgramu->raise();
    for (QLabel* pogrubiona : {m_ui->Label8, m_ui->Label24, m_ui->Label27})
        UstawCzcionke(pogrubiona, true);
    for (QLabel* odnosnik : {m_ui->Label30, m_ui->Label16}) {
        UstawKolorTekstu(odnosnik, Qt::blue);
        // eventFilter turns a left-button release on these two labels into Label16Click or
        // Label30Click.
        odnosnik->installEventFilter(this);
    }
    UstawKolorTekstu(m_ui->Memo1, Qt::red);

    m_ui->Image1->setPixmap(QPixmap(QStringLiteral(":/ikony/logo.png"))
                                .scaled(m_ui->Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    m_ui->aZamknij->setIcon(IkonaAkcji(5));
    // An action added to the window has its shortcut active anywhere in the window, not only on
    // the button.
    addAction(m_ui->aZamknij);
    m_ui->bZamknij->setDefaultAction(m_ui->aZamknij);
    ui::KlawiszePrzyciskow(this, m_ui->bZamknij);
    connect(m_ui->aZamknij, &QAction::triggered, this, &TFAbout::aZamknijExecute);

    WysrodkujNaEkranie(this);
}

TFAbout::~TFAbout()
{
    // Cleared only when the global refers to this window, so destroying some other instance leaves
    // FAbout alone.
    if (FAbout == this)
        FAbout = nullptr;
    delete m_ui;
}

void TFAbout::Pokaz(const Pulpit& pulpit, QWidget* rodzic,
                    const std::function<void(TFAbout&)>& przedPokazaniem)
{
    if (!FAbout)
        FAbout = new TFAbout(pulpit, rodzic);
    QPointer<TFAbout> okno = FAbout;
    if (przedPokazaniem)
        przedPokazaniem(*okno);
    ModalneDlaRodzica(okno);
    okno->exec(); // closing destroys the window (WA_DeleteOnClose), and with it FAbout
}

void TFAbout::FormShow()
{
    // LWersja holds the form's own text until the first show, and tekstOdnosnikaPoczty reads it
    // from there.
    m_ui->LWersja->setText(WERSJA_PROGRAMU);
}

QString TFAbout::tekstOdnosnikaPoczty() const
{
    return QStringLiteral("mailto:") + m_ui->Label30->text() + QStringLiteral("?subject=Program ") +
           m_ui->LNazwaProgramu->text() + QStringLiteral(" - ") + m_ui->LWersja->text();
}

void TFAbout::Label16Click()
{
    m_pulpit.otworzAdres(m_ui->Label16->text());
}

void TFAbout::Label30Click()
{
    m_pulpit.otworzAdres(tekstOdnosnikaPoczty());
}

void TFAbout::aZamknijExecute()
{
    close();
}

QAction* TFAbout::aZamknij() const
{
    return m_ui->aZamknij;
}

QLabel* TFAbout::etykieta(const char* nazwa) const
{
    // Searches every descendant by object name; returns null when no label has that name.
    return findChild<QLabel*>(QLatin1String(nazwa));
}

void TFAbout::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    FormShow();
}

void TFAbout::changeEvent(QEvent* zdarzenie)
{
    QDialog::changeEvent(zdarzenie);
    // The minimise button minimises the whole application, not this window alone.
    if (zdarzenie->type() == QEvent::WindowStateChange && isMinimized())
        m_pulpit.minimalizujAplikacje();
}

bool TFAbout::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    // Only a left-button release counts as a click; returning true consumes it so the label does
    // nothing more.
    if (zdarzenie->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(zdarzenie)->button() == Qt::LeftButton) {
        if (obiekt == m_ui->Label16) {
            Label16Click();
            return true;
        }
        if (obiekt == m_ui->Label30) {
            Label30Click();
            return true;
        }
    }
    // Every other event, and every other object, goes on to the base class unchanged.
    return QDialog::eventFilter(obiekt, zdarzenie);
}

} // namespace zapasnik::ui

#include "ui/DialogOpcjiDodatkowych.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zapasnik {

DialogOpcjiDodatkowych::DialogOpcjiDodatkowych(const Ustawienia& u, QWidget* rodzic)
    : QDialog(rodzic), m_weryfikuj(new QCheckBox(this)), m_nadrabiaj(new QCheckBox(this)),
      m_alarm(new QSpinBox(this))
{
    setObjectName(QStringLiteral("FOpcjeDodatkowe"));
    setWindowTitle(TYTUL_OPCJI_DODATKOWYCH);

    m_weryfikuj->setObjectName(QStringLiteral("ChWeryfikuj"));
    m_weryfikuj->setText(QStringLiteral("Weryfikuj każdą kopię bazy próbnym odtworzeniem"));
    m_weryfikuj->setChecked(u.Weryfikuj);
    m_nadrabiaj->setObjectName(QStringLiteral("ChNadrabiaj"));
    m_nadrabiaj->setText(QStringLiteral("Nadrabiaj kopię pominiętą, gdy program nie był uruchomiony"));
    m_nadrabiaj->setChecked(u.Nadrabiaj);
    m_alarm->setObjectName(QStringLiteral("SEAlarmPoDniach"));
    m_alarm->setRange(0, NAJWIECEJ_DNI_ALARMU);
    m_alarm->setValue(u.AlarmPoDniach);
    m_alarm->setSuffix(QStringLiteral(" dni"));
    m_alarm->setSpecialValueText(QStringLiteral("nigdy"));

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(m_weryfikuj);
    uklad->addWidget(m_nadrabiaj);
    auto* formularz = new QFormLayout;
    formularz->addRow(QStringLiteral("Ostrzegaj, gdy najnowsza udana kopia jest starsza niż:"), m_alarm);
    uklad->addLayout(formularz);
    auto* uwaga =
        new QLabel(QStringLiteral("Weryfikacja odtwarza każdą nową kopię do tymczasowej bazy, otwiera ją "
                                  "i usuwa;\nnieudana weryfikacja jest błędem zadania."),
                   this);
    uwaga->setObjectName(QStringLiteral("LUwagaWeryfikacji"));
    uklad->addWidget(uwaga);

    auto* przyciski = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    przyciski->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    przyciski->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    uklad->addWidget(przyciski);
}

void DialogOpcjiDodatkowych::doUstawien(Ustawienia& u) const
{
    u.Weryfikuj = m_weryfikuj->isChecked();
    u.Nadrabiaj = m_nadrabiaj->isChecked();
    u.AlarmPoDniach = m_alarm->value();
}

} // namespace zapasnik

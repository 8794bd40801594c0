// "Opcje dodatkowe": the options of section "Dodatkowe" of konfig.ini (the check of every backup by a
// test restore, the catch-up of a missed copy slot, the warning of copies too old).
#pragma once

#include "settings/Ustawienia.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace zapasnik {

inline const QString TYTUL_OPCJI_DODATKOWYCH = QStringLiteral("Opcje dodatkowe");

class DialogOpcjiDodatkowych : public QDialog
{
    Q_OBJECT

public:
    explicit DialogOpcjiDodatkowych(const Ustawienia& ustawienia, QWidget* rodzic = nullptr);
    // The dialog's values put into `ustawienia` (the other fields stay).
    void doUstawien(Ustawienia& ustawienia) const;

private:
    QCheckBox* m_weryfikuj;
    QCheckBox* m_nadrabiaj;
    QSpinBox* m_alarm;
};

} // namespace zapasnik

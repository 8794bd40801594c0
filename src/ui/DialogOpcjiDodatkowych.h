// "Opcje dodatkowe": the options of section "Dodatkowe" of konfig.ini (the check of every backup by a
// test restore, the catch-up of a missed copy slot, the warning of copies too old, the second place the
// copies are sent to through rclone, with its test).
#pragma once

#include "settings/Ustawienia.h"

#include <QDialog>
#include <QThread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zapasnik {

inline const QString TYTUL_OPCJI_DODATKOWYCH = QStringLiteral("Opcje dodatkowe");

class DialogOpcjiDodatkowych : public QDialog
{
    Q_OBJECT

public:
    // `katalogNarzedzia`: where rclone is looked for first by the destination's test.
    explicit DialogOpcjiDodatkowych(const Ustawienia& ustawienia, QWidget* rodzic = nullptr,
                                    QString katalogNarzedzia = {});
    ~DialogOpcjiDodatkowych() override;
    // The dialog's values put into `ustawienia` (the other fields stay).
    void doUstawien(Ustawienia& ustawienia) const;

private:
    // "Sprawdź": the destination as the fields give it, tested on a thread of its own; the answer goes
    // to the label under it.
    void sprawdzCel();

    QCheckBox* m_weryfikuj;
    QCheckBox* m_nadrabiaj;
    QSpinBox* m_alarm;
    QLineEdit* m_kopiaZdalna;
    QLineEdit* m_konfiguracjaRclone;
    QLineEdit* m_hasloRclone;
    QSpinBox* m_dniKopiiZdalnych;
    QLineEdit* m_limitPasma;
    QPushButton* m_sprawdz;
    QLabel* m_wynikSprawdzenia;
    QString m_katalogNarzedzia;
    QThread* m_watekSprawdzenia = nullptr;
    QCheckBox* m_niezmienioneZPoprzedniej = nullptr;
};

} // namespace zapasnik

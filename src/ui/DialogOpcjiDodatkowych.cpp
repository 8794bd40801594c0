/*
 * Shows the "Dodatkowe" fields of a settings record in a dialog, and doUstawien writes them back
 * into a record. The "Sprawdź" button tests the destination as currently typed, without saving it,
 * on a QThread of its own. That thread posts its answer back to the dialog's thread, which deletes
 * the thread and fills the label. m_watekSprawdzenia is non-null from the start of a test until
 * either that posted answer or the destructor deletes it, and the destructor interrupts the thread
 * and waits for it first.
 */
#include "ui/DialogOpcjiDodatkowych.h"

#include "core/Dziennik.h"
#include "core/Przerwanie.h"
#include "programs/UruchamiaczPolecen.h"
#include "remote/Wysylanie.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace zapasnik {

namespace {

// The check of the second place stops when its thread is asked to end (the dialog closing).
class PrzerwanieWatku final : public Przerwanie
{
public:
    // Holds a reference to the thread; it is built inside that thread's own function, so the
    // thread outlives it.
    explicit PrzerwanieWatku(const QThread& watek) : m_watek(watek) {}
    bool czyPrzerwano() const override { return m_watek.isInterruptionRequested(); }

private:
    const QThread& m_watek;
};

} // namespace

// Every widget gets the dialog as parent, so Qt deletes them with it; each is filled from the
// matching field of `u`.
DialogOpcjiDodatkowych::DialogOpcjiDodatkowych(const Ustawienia& u, QWidget* rodzic, QString katalogNarzedzia)
    : QDialog(rodzic), m_weryfikuj(new QCheckBox(this)), m_nadrabiaj(new QCheckBox(this)),
      m_alarm(new QSpinBox(this)), m_kopiaZdalna(new QLineEdit(this)),
      m_konfiguracjaRclone(new QLineEdit(this)), m_hasloRclone(new QLineEdit(this)),
      m_dniKopiiZdalnych(new QSpinBox(this)), m_limitPasma(new QLineEdit(this)),
      m_sprawdz(new QPushButton(this)), m_wynikSprawdzenia(new QLabel(this)),
      m_katalogNarzedzia(std::move(katalogNarzedzia))
{
    setObjectName(QStringLiteral("FOpcjeDodatkowe"));
    setWindowTitle(TYTUL_OPCJI_DODATKOWYCH);

    m_weryfikuj->setObjectName(QStringLiteral("ChWeryfikuj"));
    m_weryfikuj->setText(QStringLiteral("Weryfikuj każdą kopię bazy próbnym odtworzeniem"));
    m_weryfikuj->setChecked(u.Weryfikuj);
    m_nadrabiaj->setObjectName(QStringLiteral("ChNadrabiaj"));
    m_nadrabiaj->setText(QStringLiteral("Nadrabiaj kopię pominiętą, gdy program nie był uruchomiony"));
    m_nadrabiaj->setChecked(u.Nadrabiaj);
    m_niezmienioneZPoprzedniej = new QCheckBox(this);
    m_niezmienioneZPoprzedniej->setObjectName(QStringLiteral("ChNiezmienioneZPoprzedniej"));
    m_niezmienioneZPoprzedniej->setText(
        QStringLiteral("Pliki niezmienione od poprzedniej kopii przepisuj z niej bez ponownej kompresji"));
    m_niezmienioneZPoprzedniej->setChecked(u.NiezmienioneZPoprzedniej);
    m_alarm->setObjectName(QStringLiteral("SEAlarmPoDniach"));
    // 0 shows as "nigdy" through the special-value text, matching the record's 0 for no warning;
    // the upper bound is the one the settings table clamps the stored value to.
    m_alarm->setRange(0, NAJWIECEJ_DNI_ALARMU);
    m_alarm->setValue(u.AlarmPoDniach);
    m_alarm->setSuffix(QStringLiteral(" dni"));
    m_alarm->setSpecialValueText(QStringLiteral("nigdy"));

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(m_weryfikuj);
    uklad->addWidget(m_nadrabiaj);
    uklad->addWidget(m_niezmienioneZPoprzedniej);
    auto* formularz = new QFormLayout;
    formularz->addRow(QStringLiteral("Ostrzegaj, gdy najnowsza udana kopia jest starsza niż:"), m_alarm);
    uklad->addLayout(formularz);
    auto* uwaga =
        new QLabel(QStringLiteral("Weryfikacja odtwarza każdą nową kopię do tymczasowej bazy, otwiera ją "
                                  "i usuwa;\nnieudana weryfikacja jest błędem zadania."),
                   this);
    uwaga->setObjectName(QStringLiteral("LUwagaWeryfikacji"));
    uklad->addWidget(uwaga);

    auto* zdalne = new QGroupBox(QStringLiteral("Drugie miejsce na kopie (rclone)"), this);
    zdalne->setObjectName(QStringLiteral("GBKopiaZdalna"));
    m_kopiaZdalna->setObjectName(QStringLiteral("EKopiaZdalna"));
    m_kopiaZdalna->setText(u.KopiaZdalna);
    m_kopiaZdalna->setPlaceholderText(
        QStringLiteral("np. nas:kopie/zapasnik (puste - kopie nie są wysyłane)"));
    m_konfiguracjaRclone->setObjectName(QStringLiteral("FEKonfiguracjaRclone"));
    m_konfiguracjaRclone->setText(u.KonfiguracjaRclone);
    m_konfiguracjaRclone->setPlaceholderText(QStringLiteral("puste - konfiguracja rclone tego użytkownika"));
    m_hasloRclone->setObjectName(QStringLiteral("EHasloRclone"));
    // Typed characters are masked on screen; the text read back is still the plain password.
    m_hasloRclone->setEchoMode(QLineEdit::Password);
    m_hasloRclone->setText(u.HasloRclone);
    m_dniKopiiZdalnych->setObjectName(QStringLiteral("SEDniKopiiZdalnych"));
    // 0, the lowest value, shows "jak kopie na dysku"; the range matches the table's clamp for
    // DniKopiiZdalnych.
    m_dniKopiiZdalnych->setRange(0, NAJWIECEJ_DNI);
    m_dniKopiiZdalnych->setValue(u.DniKopiiZdalnych);
    m_dniKopiiZdalnych->setSuffix(QStringLiteral(" dni"));
    m_dniKopiiZdalnych->setSpecialValueText(QStringLiteral("jak kopie na dysku"));
    m_limitPasma->setObjectName(QStringLiteral("ELimitPasma"));
    m_limitPasma->setText(u.LimitPasma);
    m_limitPasma->setPlaceholderText(QStringLiteral("np. 2M (puste - bez limitu)"));
    m_sprawdz->setObjectName(QStringLiteral("BSprawdzKopieZdalna"));
    m_sprawdz->setText(QStringLiteral("Sprawdź"));
    m_wynikSprawdzenia->setObjectName(QStringLiteral("LWynikSprawdzenia"));
    m_wynikSprawdzenia->setWordWrap(true);
    auto* formularzZdalny = new QFormLayout(zdalne);
    formularzZdalny->addRow(QStringLiteral("Miejsce docelowe:"), m_kopiaZdalna);
    formularzZdalny->addRow(QStringLiteral("Plik konfiguracji rclone:"), m_konfiguracjaRclone);
    formularzZdalny->addRow(QStringLiteral("Hasło konfiguracji rclone:"), m_hasloRclone);
    formularzZdalny->addRow(QStringLiteral("Przechowuj kopie zdalne:"), m_dniKopiiZdalnych);
    formularzZdalny->addRow(QStringLiteral("Limit przepustowości:"), m_limitPasma);
    formularzZdalny->addRow(m_sprawdz, m_wynikSprawdzenia);
    uklad->addWidget(zdalne);
    connect(m_sprawdz, &QPushButton::clicked, this, &DialogOpcjiDodatkowych::sprawdzCel);

    auto* przyciski = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    przyciski->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    przyciski->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    uklad->addWidget(przyciski);
}

// Only the dialog's nine fields are written; every other field of `u` keeps its value.
void DialogOpcjiDodatkowych::doUstawien(Ustawienia& u) const
{
    u.Weryfikuj = m_weryfikuj->isChecked();
    u.Nadrabiaj = m_nadrabiaj->isChecked();
    u.NiezmienioneZPoprzedniej = m_niezmienioneZPoprzedniej->isChecked();
    u.AlarmPoDniach = m_alarm->value();
    // Blanks at the ends are cut from the destination, the configuration path and the bandwidth
    // limit; the password below is taken exactly as typed.
    u.KopiaZdalna = m_kopiaZdalna->text().trimmed();
    u.KonfiguracjaRclone = m_konfiguracjaRclone->text().trimmed();
    u.HasloRclone = m_hasloRclone->text();
    u.DniKopiiZdalnych = m_dniKopiiZdalnych->value();
    u.LimitPasma = m_limitPasma->text().trimmed();
}

DialogOpcjiDodatkowych::~DialogOpcjiDodatkowych()
{
    // A test still under way ends with the dialog (rclone is stopped, its answer dropped).
    if (m_watekSprawdzenia) {
        // The request is what PrzerwanieWatku reports to the runner and what the thread checks
        // before posting; a QThread must not be deleted while it runs, hence the wait first.
        m_watekSprawdzenia->requestInterruption();
        m_watekSprawdzenia->wait();
        delete m_watekSprawdzenia;
    }
}

void DialogOpcjiDodatkowych::sprawdzCel()
{
    // One test at a time: a click while a thread exists does nothing, on top of the button being
    // disabled below.
    if (m_watekSprawdzenia)
        return;
    // A fresh record filled from the fields, so the test uses what is typed now, not what is
    // saved.
    Ustawienia u;
    doUstawien(u);
    const CelWysylania cel = CelZUstawien(u);
    m_sprawdz->setEnabled(false);
    m_wynikSprawdzenia->setText(QStringLiteral("Sprawdzanie..."));
    // Guarded pointer: it becomes null if the dialog is destroyed before the answer is handled.
    QPointer<DialogOpcjiDodatkowych> dialog(this);
    // Everything the thread needs is captured by value; the thread's own code touches no member of
    // the dialog.
    m_watekSprawdzenia = QThread::create([dialog, cel, katalog = m_katalogNarzedzia] {
        QThread* watek = QThread::currentThread();
        const PrzerwanieWatku przerwanie(*watek);
        SystemowyUruchamiacz uruchamiacz(przerwanie);
        Dziennik dziennik;
        const QString blad =
            Wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik, .katalogNarzedzia = katalog}, cel)
                .sprawdzCel();
        // An interrupted test belongs to a closing dialog, so its result is not posted.
        if (watek->isInterruptionRequested())
            return;
        // Queued to the dialog's thread, where widgets may be touched; with the dialog as context
        // the call is dropped if the dialog is deleted first.
        QMetaObject::invokeMethod(
            dialog.data(),
            [dialog, blad] {
                if (!dialog)
                    return;
                // The thread may still be returning from its function after posting; waiting makes
                // sure it has ended before the QThread is deleted.
                dialog->m_watekSprawdzenia->wait();
                delete dialog->m_watekSprawdzenia;
                dialog->m_watekSprawdzenia = nullptr;
                dialog->m_sprawdz->setEnabled(true);
                // An empty error text means the test write and removal succeeded.
                dialog->m_wynikSprawdzenia->setText(
                    blad.isEmpty()
                        ? QStringLiteral("Miejsce docelowe działa: zapis i usunięcie próbnego pliku udane.")
                        : QStringLiteral("Błąd: ") + blad + QLatin1Char('.'));
            },
            Qt::QueuedConnection);
    });
    m_watekSprawdzenia->start();
}

} // namespace zapasnik

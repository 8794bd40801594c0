/*
 * Shows the core's messages and Yes/No questions as modal QMessageBox dialogs. Before a box is
 * shown, TekstDoWyswietlenia turns its CR line breaks into newlines and the box is set to plain
 * text. Each box gets a KopiowanieTekstu filter for Ctrl+C and is parented on the window from
 * ustawRodzica, but only while that window is visible. zapytaj and zapytajDomyslnieNie differ only
 * in the preselected button they pass to zapytajZDomyslna.
 */
#include "ui/KomunikatyOkienkowe.h"

#include "ui/Pulpit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace zapasnik {

namespace {

QMessageBox::Icon IkonaOkna(IkonaKomunikatu ikona)
{
    switch (ikona) {
    case IkonaKomunikatu::Blad:
        return QMessageBox::Critical;
    case IkonaKomunikatu::Informacja:
        return QMessageBox::Information;
    case IkonaKomunikatu::Ostrzezenie:
        return QMessageBox::Warning;
    case IkonaKomunikatu::Pytanie:
        return QMessageBox::Question;
    case IkonaKomunikatu::Brak:
        break;
    }
    // Brak, or any value the switch does not name, gives a box with no icon.
    return QMessageBox::NoIcon;
}

// Ctrl+C in a box copies its caption and text, on every system as on Windows (a person can paste a
// failure's text into a message to whoever looks after the computer).
class KopiowanieTekstu final : public QObject
{
public:
    explicit KopiowanieTekstu(QMessageBox& okno) : QObject(&okno), m_okno(okno)
    {
        okno.installEventFilter(this);
    }

    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override
    {
        if (obiekt != &m_okno || zdarzenie->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(zdarzenie)->matches(QKeySequence::Copy))
            return false;
        // Caption and text each end with a newline; returning true stops the box from handling the
        // key itself.
        QGuiApplication::clipboard()->setText(m_okno.windowTitle() + QLatin1Char('\n') + m_okno.text() +
                                              QLatin1Char('\n'));
        return true;
    }

private:
    QMessageBox& m_okno;
};

} // namespace

QString KomunikatyOkienkowe::TekstDoWyswietlenia(const QString& tekst)
{
    QString wynik = tekst;
    // The pairs are replaced before lone "\r", so "a\r\nb" gives "a\nb" and not "a\n\nb".
    wynik.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    wynik.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    wynik.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return wynik;
}

QWidget* KomunikatyOkienkowe::rodzicDlaOkna() const
{
    // A box owned by a window hidden in the tray would be placed by that window: it goes free instead.
    return m_rodzic && m_rodzic->isVisible() ? m_rodzic.data() : nullptr;
}

void KomunikatyOkienkowe::pokaz(const QString& tekst, IkonaKomunikatu ikona, const QString& tytul)
{
    QMessageBox okno(IkonaOkna(ikona), tytul, TekstDoWyswietlenia(tekst), QMessageBox::Ok, rodzicDlaOkna());
    okno.setTextFormat(Qt::PlainText);
    // The filter is a child of the box, so it goes away with the box when the box leaves scope.
    new KopiowanieTekstu(okno);
    ui::ModalneDlaRodzica(&okno);
    okno.exec();
}

bool KomunikatyOkienkowe::zapytaj(const QString& tekst, const QString& tytul)
{
    return zapytajZDomyslna(tekst, tytul, QMessageBox::Yes);
}

bool KomunikatyOkienkowe::zapytajDomyslnieNie(const QString& tekst, const QString& tytul)
{
    return zapytajZDomyslna(tekst, tytul, QMessageBox::No);
}

bool KomunikatyOkienkowe::zapytajZDomyslna(const QString& tekst, const QString& tytul, int domyslny)
{
    QMessageBox okno(QMessageBox::Question, tytul, TekstDoWyswietlenia(tekst),
                     QMessageBox::Yes | QMessageBox::No, rodzicDlaOkna());
    okno.setTextFormat(Qt::PlainText);
    // Casts back to StandardButton, so Enter answers Yes or No as the caller chose.
    okno.setDefaultButton(static_cast<QMessageBox::StandardButton>(domyslny));
    new KopiowanieTekstu(okno);
    ui::ModalneDlaRodzica(&okno);
    // Anything other than Yes counts as a refusal.
    return okno.exec() == QMessageBox::Yes;
}

} // namespace zapasnik

#include "ui/KomunikatyOkienkowe.h"

#include "ui/Pulpit.h"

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
    return QMessageBox::NoIcon;
}

} // namespace

QString KomunikatyOkienkowe::TekstDoWyswietlenia(const QString& tekst)
{
    QString wynik = tekst;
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
    okno.setDefaultButton(static_cast<QMessageBox::StandardButton>(domyslny));
    ui::ModalneDlaRodzica(&okno);
    return okno.exec() == QMessageBox::Yes;
}

} // namespace zapasnik

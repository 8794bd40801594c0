/*
 * Writes messages as plain lines on the stream it was given, with every line break made a lone
 * "\n".
 */
#include "core/Konsola.h"

namespace zapasnik {

QString TekstZwykly(const QString& tekst)
{
    QString wynik = tekst;
    // CR LF goes first: replacing lone CR first would turn each CR LF into two breaks.
    wynik.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    wynik.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return wynik;
}

void KomunikatyKonsoli::pokaz(const QString& tekst, IkonaKomunikatu, const QString&)
{
    m_strumien << TekstZwykly(tekst) << Qt::endl;
}

bool KomunikatyKonsoli::zapytaj(const QString& tekst, const QString&)
{
    m_strumien << TekstZwykly(tekst) << QStringLiteral(" [nie]") << Qt::endl;
    return false;
}

} // namespace zapasnik

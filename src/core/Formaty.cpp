/*
 * Turns dates and times into the tool's texts: dates by a fixed dotted pattern, times by the
 * pattern a Formaty holds, which Systemowe reads from the system locale.
 */
#include "core/Formaty.h"

#include <QLocale>
#include <QRegularExpression>

namespace zapasnik {

Formaty Formaty::Systemowe()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Qt's long format carries the time zone ("t", "tttt"); the log's time texts do not.
    static const QRegularExpression STREFA(QStringLiteral("\\s*\\(?t+\\)?"));
    // Removes each run of "t" with the blanks before it and an optional bracket on either side; an
    // empty result falls back to HH:mm:ss.
    format.remove(STREFA);
    format = format.trimmed();
    if (format.isEmpty())
        format = QStringLiteral("HH:mm:ss");
    return Formaty(format);
}

QString Formaty::tekstDaty(const QDate& data) const
{
    return data.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Formaty::tekstCzasu(const QTime& czas) const
{
    return QLocale::system().toString(czas, m_formatCzasu);
}

QString Formaty::tekstDatyICzasu(const QDateTime& chwila) const
{
    const QTime czas = chwila.time();
    // Milliseconds are not checked, so 00:00:00.500 also gives the date alone.
    if (czas.hour() == 0 && czas.minute() == 0 && czas.second() == 0)
        return tekstDaty(chwila.date());
    return tekstDaty(chwila.date()) + QLatin1Char(' ') + tekstCzasu(czas);
}

} // namespace zapasnik

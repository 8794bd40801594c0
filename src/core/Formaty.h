// The tool's date and time texts: the short date "dd.mm.yyyy" (dots, whatever the regional settings
// say) and the system's long time format.
#pragma once

#include <QDateTime>
#include <QString>

namespace zapasnik {

class Formaty
{
public:
    // The long time format of the system's regional settings, without a time-zone part.
    static Formaty Systemowe();
    explicit Formaty(QString formatCzasu = QStringLiteral("HH:mm:ss")) : m_formatCzasu(std::move(formatCzasu))
    {
    }

    QString tekstDaty(const QDate& data) const;  // 05.03.2024
    QString tekstCzasu(const QTime& czas) const; // 07:30:00
    // The short date, a blank and the long time; the blank and the time left out at exactly midnight.
    QString tekstDatyICzasu(const QDateTime& chwila) const;
    const QString& formatCzasu() const { return m_formatCzasu; }

private:
    QString m_formatCzasu;
};

} // namespace zapasnik

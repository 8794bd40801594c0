// An error that no step catches: it ends the current command and reaches the application's
// general error report (a message box in the window, standard error on the command line).
#pragma once

#include <QString>
#include <stdexcept>

namespace zapasnik {

class BladZapasnika : public std::runtime_error
{
public:
    explicit BladZapasnika(const QString& tekst) : std::runtime_error(tekst.toStdString()), m_tekst(tekst) {}
    const QString& tekst() const { return m_tekst; }

private:
    QString m_tekst;
};

} // namespace zapasnik

// Text for a console: the tool's messages and log lines written as lines of standard output and
// standard error, where there is no window.
#pragma once

#include "core/Komunikaty.h"

#include <QTextStream>

namespace zapasnik {

// The text with its line breaks ("\r\n" and a lone "\r") as "\n".
QString TekstZwykly(const QString& tekst);

// Message boxes as lines on a stream (standard error); questions are answered No.
class KomunikatyKonsoli final : public Komunikaty
{
public:
    explicit KomunikatyKonsoli(QTextStream& strumien) : m_strumien(strumien) {}
    void pokaz(const QString& tekst, IkonaKomunikatu ikona, const QString& tytul = TYTUL_APLIKACJI) override;
    bool zapytaj(const QString& tekst, const QString& tytul = TYTUL_APLIKACJI) override;

private:
    QTextStream& m_strumien;
};

} // namespace zapasnik

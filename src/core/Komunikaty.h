// Message boxes as a seam: the logic asks through this interface; the window answers with real
// message boxes, the command line on standard error, tests with a script of answers.
#pragma once

#include <QString>

namespace zapasnik {

inline const QString TYTUL_APLIKACJI = QStringLiteral("Zapasnik");

enum class IkonaKomunikatu
{
    Brak,
    Blad,
    Informacja,
    Ostrzezenie,
    Pytanie,
};

class Komunikaty
{
public:
    virtual ~Komunikaty() = default;
    // A modal message with an OK button.
    virtual void pokaz(const QString& tekst, IkonaKomunikatu ikona,
                       const QString& tytul = TYTUL_APLIKACJI) = 0;
    // A Yes/No question with the question icon; true on Yes.
    virtual bool zapytaj(const QString& tekst, const QString& tytul = TYTUL_APLIKACJI) = 0;
    // The same question where Yes does something that is hard to take back: No is the default answer
    // (Enter gives No). Without buttons to preselect it is asked as any other question.
    virtual bool zapytajDomyslnieNie(const QString& tekst, const QString& tytul = TYTUL_APLIKACJI)
    {
        return zapytaj(tekst, tytul);
    }
};

} // namespace zapasnik

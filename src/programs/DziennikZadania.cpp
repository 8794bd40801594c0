/*
 * Writes the fixed lines that frame a job's log: a banner naming the job, the start or end date
 * and time as Formaty writes them, and a row of asterisks between these and the job's own entries.
 */
#include "programs/DziennikZadania.h"

namespace zapasnik {

namespace {

const QString GWIAZDKI = QStringLiteral("***************************************");

// Any kind other than Archiwizacja gives the restore's name.
QString NazwaZadania(RodzajZadania rodzaj)
{
    return rodzaj == RodzajZadania::Archiwizacja ? QStringLiteral("archiwizacji")
                                                 : QStringLiteral("przywracania");
}

} // namespace

void DodajPoczatekZadania(Dziennik& dziennik, RodzajZadania rodzaj, const QDateTime& start,
                          const Formaty& formaty)
{
    dziennik.dodaj(QStringLiteral("******* Rozpoczęto zadanie %1 danych *******").arg(NazwaZadania(rodzaj)));
    dziennik.dodaj(QStringLiteral("Data rozpoczęcia: ") + formaty.tekstDaty(start.date()));
    dziennik.dodaj(QStringLiteral("Godzina rozpoczęcia: ") + formaty.tekstCzasu(start.time()));
    dziennik.dodaj(GWIAZDKI);
}

void DodajKoniecZadania(Dziennik& dziennik, RodzajZadania rodzaj, const QDateTime& koniec,
                        const Formaty& formaty)
{
    // The closing lines mirror the opening ones in reverse order, so the two asterisk rows enclose
    // the job's entries.
    dziennik.dodaj(GWIAZDKI);
    dziennik.dodaj(QStringLiteral("Data zakończenia: ") + formaty.tekstDaty(koniec.date()));
    dziennik.dodaj(QStringLiteral("Godzina zakończenia: ") + formaty.tekstCzasu(koniec.time()));
    dziennik.dodaj(QStringLiteral("******* Zakończono zadanie %1 danych *******").arg(NazwaZadania(rodzaj)));
}

} // namespace zapasnik

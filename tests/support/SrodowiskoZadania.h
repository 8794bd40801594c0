// What an archive job is built over in the job's tests: a folder of the test's own, the doubles of the
// clock, the ZIP writer, the message boxes, the view and the steps before the job, the archive folder's
// lock, and the job's log, state, list and inputs. Each test adds the runner it needs.
#pragma once

#include "archive/Archiwizacja.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "doubles/PisarzZipTestowy.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZegarTestowy.h"

#include <QTemporaryDir>

namespace zapasnik::testy {

// The doubles and the state every archive job's test builds the job over, whatever runner and ZIP
// writer it adds.
struct SeamyZadania
{
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 30))};
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokZadaniaTestowy widok;
    KrokiPrzedZadaniemTestowe kroki;
    StanZadan stan;
    Formaty formaty{QStringLiteral("HH:mm:ss")};
    // The archive folder's real lock (a test of the turns in one folder hands its own).
    const SystemoweTworzenieBlokadyArchiwum blokadaArchiwum;
    ListaProgramow lista;
    WejscieArchiwizacji wejscie;
};

struct SrodowiskoZadania : SeamyZadania
{
    QTemporaryDir katalog;
    PisarzZipTestowy zip;

    // The job's dependencies over these doubles with `uruchamiacz`, the tool's folder, gbak's idle limit,
    // the stop request, the history and the opening of a restored database; the archive folder's lock is
    // the real one, or `blokada`. The test sets the rest on what it gets.
    Archiwizacja::Zaleznosci zaleznosciZadania(UruchamiaczPolecen& uruchamiacz,
                                               const QString& katalogNarzedzia,
                                               std::chrono::milliseconds limitBezczynnosci,
                                               const Przerwanie& przerwanie,
                                               const ZapisHistorii& historia = BEZ_HISTORII,
                                               const OtwieranieBazy& otwieranie = BEZ_OTWIERANIA_BAZY)
    {
        return zaleznosciZadania(uruchamiacz, katalogNarzedzia, limitBezczynnosci, przerwanie, blokadaArchiwum,
                                 historia, otwieranie);
    }
    Archiwizacja::Zaleznosci zaleznosciZadania(UruchamiaczPolecen& uruchamiacz,
                                               const QString& katalogNarzedzia,
                                               std::chrono::milliseconds limitBezczynnosci,
                                               const Przerwanie& przerwanie,
                                               const TworzenieBlokadyArchiwum& blokada,
                                               const ZapisHistorii& historia = BEZ_HISTORII,
                                               const OtwieranieBazy& otwieranie = BEZ_OTWIERANIA_BAZY)
    {
        return {zegar,   uruchamiacz, zip,     komunikaty,       dziennik,          widok,      kroki,
                stan,    formaty,     blokada, katalogNarzedzia, limitBezczynnosci, przerwanie, historia,
                otwieranie};
    }
};

} // namespace zapasnik::testy

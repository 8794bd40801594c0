// What an archive job is built over in the job's tests: the doubles of the clock, the message boxes,
// the view and the steps before the job, the archive folder's lock, and the job's log, state, list and
// inputs. Each test adds the runner and the ZIP writer it needs; SrodowiskoZadania adds a folder of the
// test's own and the ZIP writer's double.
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

    // The job's dependencies over these doubles with the test's runner, ZIP writer and tool folder (gbak
    // in its gbak subfolder); gbak's idle limit, the stop request, the history and the opening of a
    // restored database are the job's own unless given. The test sets the rest on what it gets.
    Archiwizacja::Zaleznosci zaleznosci(UruchamiaczPolecen& uruchamiacz, PisarzZip& zip,
                                        const QString& katalogNarzedzia,
                                        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_GBAK,
                                        const Przerwanie& przerwanie = BEZ_PRZERWANIA,
                                        const ZapisHistorii& historia = BEZ_HISTORII,
                                        const OtwieranieBazy& otwieranie = BEZ_OTWIERANIA_BAZY)
    {
        return zaleznosci(uruchamiacz, zip, blokadaArchiwum, katalogNarzedzia, limitBezczynnosci, przerwanie,
                          historia, otwieranie);
    }
    // The same over the archive folder's lock `blokada` instead of the real one.
    Archiwizacja::Zaleznosci zaleznosci(UruchamiaczPolecen& uruchamiacz, PisarzZip& zip,
                                        const TworzenieBlokadyArchiwum& blokada,
                                        const QString& katalogNarzedzia,
                                        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_GBAK,
                                        const Przerwanie& przerwanie = BEZ_PRZERWANIA,
                                        const ZapisHistorii& historia = BEZ_HISTORII,
                                        const OtwieranieBazy& otwieranie = BEZ_OTWIERANIA_BAZY)
    {
        return {zegar,   uruchamiacz, zip,     komunikaty,       dziennik,          widok,      kroki,
                stan,    formaty,     blokada, katalogNarzedzia, limitBezczynnosci, przerwanie, historia,
                otwieranie};
    }
};

// The doubles above with a folder of the test's own and the ZIP writer's double.
struct SrodowiskoZadania : SeamyZadania
{
    QTemporaryDir katalog;
    PisarzZipTestowy zip;
};

} // namespace zapasnik::testy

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
};

} // namespace zapasnik::testy

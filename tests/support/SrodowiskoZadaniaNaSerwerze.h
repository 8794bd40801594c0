// What an archive job is built over in the tests that run it for real against the local server: a
// folder the server may write in, the system's runner (watched, so a test can look at each gbak run),
// the real ZIP writer, the doubles of the clock, the message boxes, the view and the steps before the
// job, and the job's log, state, list and inputs.
#pragma once

#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/KrokiPrzedZadaniemTestowe.h"
#include "doubles/UruchamiaczObserwowany.h"
#include "doubles/WidokZadaniaTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

namespace zapasnik::testy {

struct SrodowiskoZadaniaNaSerwerze
{
    KatalogDlaSerwera katalog;
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 30))};
    SystemowyUruchamiacz uruchamiacz;
    UruchamiaczObserwowany obserwowany{uruchamiacz};
    ZipLibzip zip;
    KomunikatyTestowe komunikaty;
    Dziennik dziennik;
    WidokZadaniaTestowy widok;
    KrokiPrzedZadaniemTestowe kroki;
    StanZadan stan;
    Formaty formaty{QStringLiteral("HH:mm:ss")};
    ListaProgramow lista;
    WejscieArchiwizacji wejscie;
};

} // namespace zapasnik::testy

// Deleting old copies from the second place. Only stamp folders (named by an exact job stamp) older than
// the remote days go; the stamp folder that holds the newest checked copy of a kind stays whatever its
// age, and nothing else under the destination is touched.
#pragma once

#include "core/Dziennik.h"
#include "remote/KopieZdalne.h"
#include "settings/Ustawienia.h"

#include <QDateTime>
#include <QStringList>

namespace zapasnik {

// The days the remote copies are kept: DniKopiiZdalnych, or when it is 0 the local days
// (Ile_Dni_Usuwac, and none at all, 0, when the local copies are not deleted either).
int DniKopiiZdalnych(const Ustawienia& u);

struct WynikRetencjiZdalnej
{
    bool bezBledow = true;
    QStringList usuniete; // the stamps deleted
    QStringList bledy;    // what failed, one line each
};

// The log's lines. %1: the stamp; %2 as each says.
inline const QString TEKST_USUNIETO_KOPIE_ZDALNA = QStringLiteral("Usunięto kopię zdalną %1.");
inline const QString TEKST_ZACHOWANO_KOPIE_ZDALNA =
    QStringLiteral("Zachowano kopię zdalną %1 starszą niż %2 dni, bo zawiera ostatnią wysłaną kopię %3.");
inline const QString TEKST_NIE_USUNIETO_KOPII_ZDALNEJ =
    QStringLiteral("BŁĄD: nie usunięto starej kopii zdalnej %1: %2");
inline const QString TEKST_NIE_ODCZYTANO_KOPII_ZDALNYCH =
    QStringLiteral("BŁĄD: nie można odczytać listy kopii w drugim miejscu, stare kopie zdalne nie zostały "
                   "usunięte: %1");

// Deletes from the destination of `wysylanie` the stamp folders dated more than `dni` days before
// `teraz` (none when `dni` is 0), except those holding a kind's newest checked copy (NajnowszeSprawdzone:
// a partial folder does not count). Each deletion and each kept old folder is a log line; a folder that
// could not be deleted, or a destination that could not be listed, is a failure with its reason.
WynikRetencjiZdalnej UsunStareKopieZdalne(Wysylanie& wysylanie, Dziennik& dziennik, int dni,
                                          const QDateTime& teraz);

} // namespace zapasnik

// A copy waiting to be sent to the second place, as a job leaves it in the archive folder.
#pragma once

#include "programs/HistoriaKopii.h"

#include <QString>

namespace zapasnik::testy {

// The whole copy of program "Klon" (kind KL, its konfig.ini `konfiguracja`) under `stempel`: its backup
// of `bajty` bytes that do not compress in archiwum/stempel/KL, and its good record in the history; no
// mark of being sent.
WpisHistorii UlozKopieDoWyslania(const QString& archiwum, const QString& stempel, qsizetype bajty,
                                 const QString& konfiguracja = QStringLiteral("/biuro/klon/konfig.ini"));

} // namespace zapasnik::testy

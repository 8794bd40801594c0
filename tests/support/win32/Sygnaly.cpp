// Windows has no signals and no process groups of the POSIX kind.
#include "support/Sygnaly.h"

namespace zapasnik::testy {

bool WyslijSygnal(qint64, int)
{
    return false;
}

qint64 GrupaProcesu(qint64)
{
    return 0;
}

bool GrupaProcesowDziala(qint64)
{
    return false;
}

void ZabijGrupeProcesow(qint64) {}

} // namespace zapasnik::testy

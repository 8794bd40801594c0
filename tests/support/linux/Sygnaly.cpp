/*
 * Signals and process groups on Linux through kill(2) and /proc.
 */
#include "support/Sygnaly.h"

#include <QByteArray>
#include <QFile>
#include <csignal>
#include <sys/types.h>

namespace zapasnik::testy {

static_assert(SYGNAL_HUP == SIGHUP && SYGNAL_INT == SIGINT && SYGNAL_KILL == SIGKILL &&
              SYGNAL_TERM == SIGTERM);

bool WyslijSygnal(qint64 pid, int sygnal)
{
    // pid > 0 keeps kill from addressing a whole group or every process.
    return pid > 0 && ::kill(pid_t(pid), sygnal) == 0;
}

qint64 GrupaProcesu(qint64 pid)
{
    // "pid (name) S ppid pgrp ...": the fields after the name's closing parenthesis.
    QFile stan(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stan.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray tekst = stan.readAll();
    // Searching for the last ')' copes with names that hold spaces or parentheses. The +2 skips ")
    // ", leaving state, ppid, pgrp, so index 2 is the group. A missing field gives 0.
    return tekst.mid(tekst.lastIndexOf(')') + 2).split(' ').value(2).toLongLong();
}

bool GrupaProcesowDziala(qint64 grupa)
{
    // Signal 0 only tests that some member exists. A group above 1 keeps the negated value from
    // being -1.
    return grupa > 1 && ::kill(-pid_t(grupa), 0) == 0;
}

void ZabijGrupeProcesow(qint64 grupa)
{
    if (grupa > 1)
        ::kill(-pid_t(grupa), SIGKILL);
}

} // namespace zapasnik::testy

// The copies at the destination, as rclone lists it: the stamp folders (named by an exact job stamp)
// and the kind folders in them. A kind folder under its own name was checked before it took that name;
// one with the partial ending is a transfer not finished.
#pragma once

#include "remote/Wysylanie.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zapasnik {

struct KopiaZdalna
{
    QString stempel;
    QString kod;             // the kind folder's name without the partial ending
    bool sprawdzona = false; // under its own name, not ROZSZERZENIE_CZESCIOWEJ
};

struct KopieZdalne
{
    QStringList stemple;     // the stamp folders, oldest first
    QList<KopiaZdalna> kopie; // their kind folders
};

// True only for a job stamp "yyyy.MM.dd_HH.mm.ss" of a real date and time.
bool CzyStempelKopii(const QString& nazwa);

// Parses rclone's "lsf --dirs-only -R --max-depth 2" output (its own log lines among it are skipped);
// folders not named by a stamp, and what is in them, are left out.
KopieZdalne KopieZListy(const QString& wyjscie);

// Lists the destination of `wysylanie`; a destination that does not exist yet holds nothing. An empty
// text, or why it could not be listed (in plain words).
QString CzytajKopieZdalne(Wysylanie& wysylanie, KopieZdalne& kopie);

// For every kind code, the stamp of its newest checked copy dated no later than `teraz` (a copy dated
// ahead of the clock does not count).
QMap<QString, QString> NajnowszeSprawdzone(const KopieZdalne& kopie, const QDateTime& teraz);

} // namespace zapasnik

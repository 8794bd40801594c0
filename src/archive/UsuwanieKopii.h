// Deleting old copy folders from the archive folder.
#pragma once

#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Zegar.h"

#include <QList>
#include <QSet>
#include <QString>

namespace zapasnik {

// True only for an exact job stamp, "yyyy.MM.dd_HH.mm.ss", of a real date and time: the name of a
// copy folder.
bool CzyNazwaStempla(const QString& nazwa);

// A listed program whose newest copies retention keeps whatever their age.
struct ChronionyProgram
{
    QString nazwa;        // the display name, for the log
    QString konfiguracja; // its konfig.ini, as the history names the program
    QString kod;          // its kind code: the kind folder of its copies (empty: not known)
};

// What retention keeps whatever its age, and which kept folders it has named in the log already.
struct OchronaKopii
{
    QList<ChronionyProgram> programy;
    // Backups are checked: the newest copy that passed the check is kept too.
    bool weryfikacja = false;
    // A second place for the copies is set: a kept newest copy not yet sent there (no mark of sending,
    // CzyKopiaWyslana) is named so in the log.
    bool wysylanie = false;
    // The kept folders named in the log by an earlier call of the same job; filled by each call.
    QSet<QString> zgloszone;
};

// Deletes from `archiwum` the entries named by an exact job stamp whose last change is older than
// `ileDni` days before now:
// - a copy folder goes with everything in it, one log line for it: deleted, or not deleted when
//   something of it stayed; never followed through a link, never into another file system mounted
//   inside it;
// - a link named like a copy folder is removed as a link, and logged like a folder, while what it
//   points to stays;
// - a file goes without a log line (read-only too); one that stays is logged.
// For every program of `ochrona` the copy folder holding its newest whole backup (database step
// succeeded, a non-empty *.GDK in its kind folder, as the history and the disk tell it) stays whatever
// its age, and with the check on also the one holding its newest verified backup; a stamp folder that
// holds such a kind folder stays whole, with the other kinds' copies in it. Without the history's word
// the newest copy folder whose kind folder holds a non-empty *.GDK stays. Each kept folder that was due
// to go is named in the log once per job. False when a folder, link or file due for deletion stayed.
bool UsunStareKopie(const QString& archiwum, int ileDni, const Zegar& zegar, Dziennik& dziennik,
                    const Formaty& formaty, OchronaKopii& ochrona);

// Deletes a folder and everything in it, read-only files too. A link (also `katalog` itself) is
// removed as a link; what it points to is left alone; a file system mounted inside is not entered.
// True when nothing of it is left.
bool UsunKatalog(const QString& katalog);

} // namespace zapasnik

// Deleting old copy folders from the archive folder.
#pragma once

#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Zegar.h"

#include <QString>

namespace zapasnik {

// True only for an exact job stamp, "yyyy.MM.dd_HH.mm.ss", of a real date and time: the name of a
// copy folder.
bool CzyNazwaStempla(const QString& nazwa);

// Deletes the copy folders of `archiwum` (folders named by a job stamp) whose last change is older
// than `ileDni` days before now, logging one line per folder: deleted, or not deleted when something
// of it stayed. The newest copy folder that holds a database backup (a non-empty *.GDK file in one
// of its subfolders) is kept whatever its age. Files are never deleted. Never follows a link: an old
// link named like a copy folder is removed as a link, and logged like a folder, while what it points
// to stays; never enters another file system mounted inside a copy folder. False when a folder or
// link due for deletion was not deleted entirely.
bool UsunStareKopie(const QString& archiwum, int ileDni, const Zegar& zegar, Dziennik& dziennik,
                    const Formaty& formaty);

// Deletes a folder and everything in it, read-only files too. A link (also `katalog` itself) is
// removed as a link; what it points to is left alone; a file system mounted inside is not entered.
// True when nothing of it is left.
bool UsunKatalog(const QString& katalog);

} // namespace zapasnik

// Deleting old copy folders from the archive folder.
#pragma once

#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Zegar.h"

#include <QString>

namespace zapasnik {

// True for a name of at least 17 characters with "." as its 5th, 8th, 14th and 17th character and "_"
// as its 11th: the shape of a job stamp.
bool CzyNazwaStempla(const QString& nazwa);

// Deletes the stamp folders (and stamp-named files) of `archiwum` whose last change is older than
// `ileDni` days before now, logging one line per deleted folder. Never follows a symbolic link: an old
// stamp-named link is removed as a link, without a log line, and what it points to stays.
void UsunStareKopie(const QString& archiwum, int ileDni, const Zegar& zegar, Dziennik& dziennik,
                    const Formaty& formaty);

// Deletes a folder and everything in it; failures are ignored. A symbolic link inside is removed as a
// link; what it points to is left alone.
void UsunKatalog(const QString& katalog);

} // namespace zapasnik

// The ZIP writer of a job's two archives.
#pragma once

#include <QString>
#include <QStringList>

namespace zapasnik {

struct WynikZip
{
    // False when the archive could not be written at all.
    bool zapisano = true;
    // What went wrong on the way (files left out, the archive not written), for the user.
    QStringList problemy;
};

class PisarzZip
{
public:
    virtual ~PisarzZip() = default;

    // Adds to `archiwum` every file that matches one of `specyfikacje`; an existing archive is added to,
    // an entry of the same name replaced. A specification is a folder and a wildcard
    // ("<program folder>/raporty/*.*", "<program folder>/*.ini"), matched in that folder and in all its
    // subfolders; entry names keep the folder names below `katalogBazowy`. Hidden files and folders
    // are left out. A file that cannot be read is left out and named in `problemy`. When no file
    // matches and no archive exists, none is written. Errors it cannot report this way are thrown.
    virtual WynikZip dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                                     const QStringList& specyfikacje) = 0;
};

} // namespace zapasnik

// The ZIP writer of a job's two archives.
#pragma once

#include "core/Przerwanie.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zapasnik {

struct WynikZip
{
    // False when the archive could not be written at all.
    bool zapisano = true;
    // What went wrong on the way (files left out, the archive not written), for the user.
    QStringList problemy;
    // What the log should say although nothing went wrong (a folder that is not there, folders whose
    // names differ only by letter case), one line each.
    QStringList uwagi;
    // The entries whose compressed data were taken from the earlier archive (wskazWczesniejszeArchiwum).
    int przejete = 0;
    // The stop request ended the call: the archive that was there before is kept as it was.
    bool przerwano = false;
};

// Told how far the writing of an archive is, on the thread that called the writer.
class PostepZip
{
public:
    virtual ~PostepZip() = default;
    // `zapisane`: the bytes written into the archive so far by the call under way.
    virtual void zapisano(quint64 zapisane) = 0;
};

// Progress that nobody watches.
class BezPostepuZip final : public PostepZip
{
public:
    void zapisano(quint64) override {}
};

class PisarzZip
{
public:
    virtual ~PisarzZip() = default;

    // Adds to `archiwum` every file that matches one of `specyfikacje`; an existing archive is added to.
    // A specification is a folder and a wildcard ("<program folder>/raporty/*.*",
    // "<program folder>/*.ini"; without a folder it means `katalogBazowy`), matched in that folder and
    // in all its subfolders, links to folders followed. The wildcard and the folders below
    // `katalogBazowy` are matched without regard to letter case, as on Windows, where the served
    // programs come from ("raporty" finds "Raporty"); folders on disk whose names differ only by case
    // are all taken, each under its own name, and `uwagi` says so. A folder that is not there is a line
    // of `uwagi` (it holds nothing to take: no failure). An entry is named by the file's full path below
    // the file-system root (on Windows the drive letter, or the server and share, first), so that the
    // files of two program folders never share a name. An entry already in the archive is never
    // replaced. Hidden files and folders are left out. Everything else that is left out (a file that
    // cannot be read, a folder that cannot be listed, a name not valid in the file system's encoding,
    // a path too long, a file whose entry name the archive holds already) is named in `problemy`, one
    // line each; an archive path that is a link is refused. When no file matches and no archive
    // exists, none is written. Errors it cannot report this way are thrown.
    WynikZip dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                             const QStringList& specyfikacje)
    {
        BezPostepuZip bezPostepu;
        return dodajDoArchiwum(archiwum, katalogBazowy, specyfikacje, BEZ_PRZERWANIA, bezPostepu);
    }

    // The same, asking `przerwanie` regularly while the work goes on (a job's stop request: once it is
    // true the call ends with `przerwano` and the old archive kept) and telling `postep` the bytes
    // written, regularly while it writes and once at the end.
    virtual WynikZip dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                                     const QStringList& specyfikacje, const Przerwanie& przerwanie,
                                     PostepZip& postep) = 0;

    // The archive of the same kind in the previous whole copy, for the next call of dodajDoArchiwum only:
    // a file of the same name, size and time whose data there are sound and the same as on disk takes
    // that entry's compressed data instead of being compressed again (the archive is the same as one
    // made from scratch). An archive that cannot be used is passed over. Empty: none. A writer that
    // cannot take data over ignores it.
    virtual void wskazWczesniejszeArchiwum(const QString& archiwum) { (void)archiwum; }
};

} // namespace zapasnik

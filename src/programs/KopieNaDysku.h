// The copies the job history speaks of, as they lie in the archive folder now: a record counts as a
// copy only while its backup file is still there (retention, or a person, may have deleted it).
#pragma once

#include "programs/HistoriaKopii.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zapasnik {

// The archive folder, listed once: which stamp folders are real folders (a link named like one is no
// copy of ours), and what their kind folders hold. Links are never followed.
class KopieNaDysku
{
public:
    explicit KopieNaDysku(const QString& archiwum);

    // The backup file of a record whose database step succeeded, or an empty text when it is gone: a
    // regular, non-empty *.GDK file in the kind folder archive/stamp/kind code, of the size the record
    // gives. The job names a backup after the program's BAZA and makes the names of two programs of one
    // kind that share the kind folder differ; the record does not keep the name, so its size tells
    // which file is the record's (a record without a size takes any non-empty backup there).
    QString plikKopii(const WpisHistorii& wpis) const;

    // True when the kind folder `kod` of the stamp folder `stempel` holds a regular, non-empty *.GDK.
    bool zawieraKopie(const QString& stempel, const QString& kod) const;

private:
    struct Plik
    {
        QString sciezka;
        qint64 rozmiar = 0;
    };
    // The non-empty backups in the kind folder (none when it or its stamp folder is not a real folder).
    QList<Plik> kopieWRodzaju(const QString& stempel, const QString& kod) const;

    QString m_archiwum;
    QSet<QString> m_stemple; // the stamp folders that are real folders
};

// What the history tells of one program's copies at `teraz`, the archive folder looked at.
struct OcenaKopii
{
    // The newest good copy (CzyDobraKopia) dated no later than `teraz` whose backup is on disk.
    std::optional<WpisHistorii> kopia;
    // The newest good record dated after `teraz`: suspect, it does not count.
    std::optional<WpisHistorii> zPrzyszlosci;
    // The newest good record newer than `kopia` (and not from the future) whose backup is gone.
    std::optional<WpisHistorii> usunieta;
};

// The mark of a copy folder sent to the second place and checked there: the file "<kind>.wyslano" in
// its stamp folder (archive/stamp/kind.wyslano), written after the check.
inline const QString ROZSZERZENIE_ZNACZNIKA_WYSLANIA = QStringLiteral(".wyslano");
QString PlikZnacznikaWyslania(const QString& archiwum, const QString& stempel, const QString& kod);
// True when the copy folder archive/stamp/kind bears that mark (a regular file, not a link).
bool CzyKopiaWyslana(const QString& archiwum, const QString& stempel, const QString& kod);

OcenaKopii OcenKopie(const QList<WpisHistorii>& historia, const QString& konfiguracja, const QDateTime& teraz,
                     const KopieNaDysku& kopie);

} // namespace zapasnik

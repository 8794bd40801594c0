/*
 * Reads a zip archive into a map from entry name to its method, time and contents, turns a file
 * path into the entry name it gets in an archive, and runs a program to collect its exit code and
 * merged output.
 */
#include "support/ArchiwumZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>
#include <zip.h>

namespace zapasnik::testy {

// Throws if the archive cannot be opened or an entry cannot be read; on a read failure it closes
// the entry and discards the archive first.
QMap<QString, WpisArchiwum> CzytajArchiwum(const QString& sciezka)
{
    int blad = 0;
    // libzip takes UTF-8 paths, as the tool gives them.
    zip_t* za =
        zip_open(QDir::toNativeSeparators(sciezka).toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &blad);
    if (!za)
        throw std::runtime_error("cannot open the archive " + sciezka.toStdString());
    QMap<QString, WpisArchiwum> wpisy;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT, &st);
        WpisArchiwum wpis;
        wpis.metoda = st.comp_method;
        wpis.czas = QDateTime::fromSecsSinceEpoch(st.mtime);
        zip_file_t* plik = zip_fopen_index(za, zip_uint64_t(i), 0);
        // The buffer takes the uncompressed size, and the read must fill it exactly.
        wpis.dane.resize(qsizetype(st.size));
        if (!plik || zip_fread(plik, wpis.dane.data(), st.size) != zip_int64_t(st.size)) {
            if (plik)
                zip_fclose(plik);
            zip_discard(za);
            throw std::runtime_error("cannot read an entry of " + sciezka.toStdString());
        }
        zip_fclose(plik);
        // A repeated name replaces the earlier entry in the map.
        wpisy.insert(QString::fromUtf8(st.name), wpis);
    }
    zip_discard(za);
    return wpisy;
}

// "c:/a/b" gives "C/a/b", and "/home/x" gives "home/x".
QString NazwaWpisuPliku(const QString& sciezka)
{
    if (sciezka.size() >= 3 && sciezka.at(1) == QLatin1Char(':'))
        return sciezka.left(1).toUpper() + sciezka.mid(2);
    return sciezka.mid(1);
}

SprawdzenieArchiwum SprawdzProgramem(const QString& program, const QStringList& argumenty)
{
    QProcess proces;
    proces.setProcessChannelMode(QProcess::MergedChannels);
    proces.start(program, argumenty);
    proces.closeWriteChannel(); // nothing to read: under Wine the bridge hands on the input up to its end
    // Waits up to five minutes; a failed start, a timeout or a crash all give code -1.
    if (!proces.waitForStarted() || !proces.waitForFinished(300000))
        return {-1, QStringLiteral("could not run ") + program};
    return {proces.exitStatus() == QProcess::NormalExit ? proces.exitCode() : -1,
            QString::fromLocal8Bit(proces.readAll())};
}

} // namespace zapasnik::testy

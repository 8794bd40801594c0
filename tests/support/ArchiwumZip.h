// A ZIP archive read back with libzip, for tests.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zapasnik::testy {

struct WpisArchiwum
{
    int metoda = -1; // ZIP_CM_STORE, ZIP_CM_DEFLATE, ...
    QByteArray dane;
    QDateTime czas;
};

// Every entry by name. Names are read the strict way: a non-ASCII name comes back right only when the
// entry carries the UTF-8 flag. Throws std::runtime_error when the archive cannot be read.
QMap<QString, WpisArchiwum> CzytajArchiwum(const QString& sciezka);

// The entry name the tool gives a file at the absolute path `sciezka`: its path below the file-system
// root ("home/ola/a.txt"); on Windows its drive's letter first ("C/Users/ola/a.txt").
QString NazwaWpisuPliku(const QString& sciezka);

// What another program (unzip -t, 7z t) says of an archive: its exit code (-1 when it could not be
// run or did not end normally) and its output.
struct SprawdzenieArchiwum
{
    int kod = -1;
    QString wyjscie;
};
SprawdzenieArchiwum SprawdzProgramem(const QString& program, const QStringList& argumenty);

} // namespace zapasnik::testy

// The headers of a ZIP archive's entries, read byte by byte (what libzip does not show: the version
// fields, the general purpose bits, the attributes), for tests that compare two writers' archives.
#pragma once

#include <QByteArray>
#include <QList>

namespace zapasnik::testy {

struct NaglowekWpisu
{
    QByteArray nazwa;
    // From the central directory.
    quint16 wersjaUtworzenia = 0;
    quint16 wersjaPotrzebna = 0;
    quint16 flagi = 0;
    quint16 metoda = 0;
    quint16 czas = 0;
    quint16 data = 0;
    quint32 crc = 0;
    quint32 rozmiarSkompresowany = 0;
    quint32 rozmiar = 0;
    quint16 atrybutyWewnetrzne = 0;
    quint32 atrybutyZewnetrzne = 0;
    QByteArray dodatkowe;
    // From the entry's local header.
    quint16 wersjaPotrzebnaLokalnie = 0;
    quint16 flagiLokalne = 0;
    quint16 metodaLokalna = 0;
    quint32 crcLokalne = 0;
    quint32 rozmiarLokalny = 0;
    QByteArray dodatkoweLokalne;
};

// Every entry in the central directory's order. Throws std::runtime_error when the file is no ZIP
// archive (ZIP64 archives are not read).
QList<NaglowekWpisu> CzytajNaglowki(const QByteArray& archiwum);

} // namespace zapasnik::testy

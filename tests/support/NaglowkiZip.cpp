/*
 * Reads ZIP headers straight from the bytes. Czytnik gives bounds-checked little-endian 16- and
 * 32-bit reads. CzytajNaglowki finds the end-of-central-directory record, walks the central
 * directory entries, and follows each entry's offset to its local header to read the local copies
 * of the fields.
 */
#include "support/NaglowkiZip.h"

#include <stdexcept>

namespace zapasnik::testy {

namespace {

class Czytnik
{
public:
    explicit Czytnik(const QByteArray& dane) : m_dane(dane) {}

    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    quint16 slowo(qsizetype pozycja) const
    {
        sprawdz(pozycja, 2);
        return quint16(quint8(m_dane[pozycja]) | quint8(m_dane[pozycja + 1]) << 8);
    }
    // The low word comes first, at `pozycja`.
    quint32 dwaSlowa(qsizetype pozycja) const { return slowo(pozycja) | quint32(slowo(pozycja + 2)) << 16; }
    QByteArray bajty(qsizetype pozycja, qsizetype dlugosc) const
    {
        sprawdz(pozycja, dlugosc);
        return m_dane.mid(pozycja, dlugosc);
    }

private:
    // Any read past either end throws, so a truncated archive or a wrong offset becomes an
    // exception instead of a read out of range.
    void sprawdz(qsizetype pozycja, qsizetype dlugosc) const
    {
        if (pozycja < 0 || pozycja + dlugosc > m_dane.size())
            throw std::runtime_error("ZIP archive cut short");
    }
    // Only a reference: the array must outlive the reader.
    const QByteArray& m_dane;
};

} // namespace

QList<NaglowekWpisu> CzytajNaglowki(const QByteArray& archiwum)
{
    const Czytnik c(archiwum);
    // The end record is at least 22 bytes long and may be followed by a comment, so the scan goes
    // backwards from the last place it could start; for a 100-byte archive with no comment it is
    // found at 78.
    qsizetype koniec = archiwum.size() - 22;
    while (koniec >= 0 && c.dwaSlowa(koniec) != 0x06054b50)
        --koniec;
    if (koniec < 0)
        throw std::runtime_error("no end of central directory");
    // The total entry count sits at offset 10 of the end record, and the central directory's start
    // offset at 16.
    const int liczba = c.slowo(koniec + 10);
    qsizetype pozycja = c.dwaSlowa(koniec + 16);
    QList<NaglowekWpisu> wpisy;
    for (int i = 0; i < liczba; ++i) {
        if (c.dwaSlowa(pozycja) != 0x02014b50)
            throw std::runtime_error("bad central directory entry");
        NaglowekWpisu w;
        w.wersjaUtworzenia = c.slowo(pozycja + 4);
        w.wersjaPotrzebna = c.slowo(pozycja + 6);
        w.flagi = c.slowo(pozycja + 8);
        w.metoda = c.slowo(pozycja + 10);
        w.czas = c.slowo(pozycja + 12);
        w.data = c.slowo(pozycja + 14);
        w.crc = c.dwaSlowa(pozycja + 16);
        w.rozmiarSkompresowany = c.dwaSlowa(pozycja + 20);
        w.rozmiar = c.dwaSlowa(pozycja + 24);
        const int dlugoscNazwy = c.slowo(pozycja + 28);
        const int dlugoscDodatkowych = c.slowo(pozycja + 30);
        const int dlugoscKomentarza = c.slowo(pozycja + 32);
        w.atrybutyWewnetrzne = c.slowo(pozycja + 36);
        w.atrybutyZewnetrzne = c.dwaSlowa(pozycja + 38);
        const qsizetype lokalny = c.dwaSlowa(pozycja + 42);
        w.nazwa = c.bajty(pozycja + 46, dlugoscNazwy);
        w.dodatkowe = c.bajty(pozycja + 46 + dlugoscNazwy, dlugoscDodatkowych);
        // 46 fixed bytes, then the name, the extra field and the comment, which is skipped.
        pozycja += 46 + dlugoscNazwy + dlugoscDodatkowych + dlugoscKomentarza;

        if (c.dwaSlowa(lokalny) != 0x04034b50)
            throw std::runtime_error("bad local header");
        w.wersjaPotrzebnaLokalnie = c.slowo(lokalny + 4);
        w.flagiLokalne = c.slowo(lokalny + 6);
        w.metodaLokalna = c.slowo(lokalny + 8);
        w.crcLokalne = c.dwaSlowa(lokalny + 14);
        w.rozmiarLokalny = c.dwaSlowa(lokalny + 22);
        // The local name and extra lengths are at 26 and 28; the extra field follows the 30-byte
        // fixed header and the name.
        w.dodatkoweLokalne = c.bajty(lokalny + 30 + c.slowo(lokalny + 26), c.slowo(lokalny + 28));
        wpisy.append(w);
    }
    return wpisy;
}

} // namespace zapasnik::testy

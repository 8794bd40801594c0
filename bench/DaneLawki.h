// The data the benchmarks make for themselves: a fast reproducible random sequence, data that does
// not compress, and report-like text.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstring>
#include <iterator>

namespace zapasnik::lawka {

class Losowe
{
public:
    explicit Losowe(quint64 ziarno) : m_x(ziarno | 1) {}
    quint64 nastepna()
    {
        m_x ^= m_x << 13;
        m_x ^= m_x >> 7;
        m_x ^= m_x << 17;
        return m_x;
    }

private:
    quint64 m_x;
};

inline QByteArray DaneLosowe(Losowe& los, qsizetype rozmiar)
{
    QByteArray dane(rozmiar, Qt::Uninitialized);
    for (qsizetype i = 0; i + 8 <= rozmiar; i += 8) {
        const quint64 x = los.nastepna();
        std::memcpy(dane.data() + i, &x, 8);
    }
    return dane;
}

// Report-like text: lines of words and numbers, compressing about four to one.
inline QByteArray Tekst(Losowe& los, qsizetype rozmiar)
{
    static const char* const SLOWA[] = {"faktura",   "kontrahent", "należność", "zapłata",      "termin",
                                        "wartość",   "netto",      "brutto",    "VAT",          "pozycja",
                                        "towar",     "usługa",     "magazyn",   "dokument",     "korekta",
                                        "sprzedaż",  "zakup",      "saldo",     "raport",       "miesięczny",
                                        "pracownik", "składka",    "ZUS",       "wynagrodzenie"};
    QByteArray tekst;
    tekst.reserve(rozmiar + 200);
    while (tekst.size() < rozmiar) {
        for (int i = 0; i < 8; ++i) {
            tekst += SLOWA[los.nastepna() % std::size(SLOWA)];
            tekst += ' ';
        }
        tekst += QByteArray::number(qulonglong(los.nastepna() % 1000000)) + ',' +
                 QByteArray::number(qulonglong(los.nastepna() % 100)) + "\r\n";
    }
    tekst.truncate(rozmiar);
    return tekst;
}

} // namespace zapasnik::lawka

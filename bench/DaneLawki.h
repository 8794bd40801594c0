// The data the benchmarks make for themselves: a fast reproducible random sequence, data that does
// not compress, report-like text, a reports tree and its change for a second job.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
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

// Writes a file of the benchmark's data (its folders made first); a benchmark that cannot write its
// data ends.
inline void ZapiszDane(const QString& sciezka, const QByteArray& dane)
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly) || f.write(dane) != dane.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sciezka));
        std::exit(2);
    }
}

// How many files of each kind a reports tree holds.
struct SkladRaportow
{
    int teksty;           // text reports of 500 KiB
    int tekstowWFolderze; // text reports in each folder of them
    int dane;             // files of 5 MiB that do not compress
    int zdjecia;          // "photographs" of 2 MiB, stored
};

// A served program's reports under `raporty`: the text reports, the data, the photographs and 5000
// small printouts of 1-7 KiB in 20 folders, as the benchmarks' offices have them.
inline void UtworzRaporty(const QString& raporty, Losowe& los, const SkladRaportow& sklad)
{
    const QString r = raporty + QLatin1Char('/');
    for (int i = 0; i < sklad.teksty; ++i)
        ZapiszDane(r + QStringLiteral("tekst/%1/raport_%2.txt").arg(i / sklad.tekstowWFolderze).arg(i),
                   Tekst(los, 500 * 1024));
    for (int i = 0; i < sklad.dane; ++i)
        ZapiszDane(r + QStringLiteral("dane/dane_%1.dat").arg(i), DaneLosowe(los, 5 * 1024 * 1024));
    for (int i = 0; i < sklad.zdjecia; ++i)
        ZapiszDane(r + QStringLiteral("zdjecia/zdjecie_%1.jpg").arg(i), DaneLosowe(los, 2 * 1024 * 1024));
    for (int i = 0; i < 5000; ++i)
        ZapiszDane(r + QStringLiteral("drobne/%1/wydruk_%2.txt").arg(i / 250).arg(i),
                   Tekst(los, 1024 + qsizetype(los.nastepna() % 6144)));
}

// Every tenth file below `katalog` (by path) changed in place: a few bytes turned, the size kept, the
// time now. `przebieg` makes each run's change its own. Gives the number of files changed.
inline int ZmienCoDziesiatyPlik(const QString& katalog, int przebieg)
{
    QStringList pliki;
    QDirIterator it(katalog, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pliki << it.next();
    pliki.sort();
    int zmienione = 0;
    for (qsizetype i = przebieg % 10; i < pliki.size(); i += 10) {
        QFile plik(pliki[i]);
        if (!plik.open(QIODevice::ReadWrite) || plik.size() == 0)
            continue;
        for (qint64 gdzie : {qint64(0), plik.size() / 2, plik.size() - 1}) {
            char bajt = 0;
            plik.seek(gdzie);
            plik.getChar(&bajt);
            plik.seek(gdzie);
            plik.putChar(char(bajt ^ (1 + przebieg % 100)));
        }
        ++zmienione;
    }
    return zmienione;
}

} // namespace zapasnik::lawka

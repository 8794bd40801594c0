/*
 * File helpers for tests. Reads and writes cover whole files and throw std::runtime_error on
 * failure. Data and text that repeat for the same seed come from a xorshift generator. One helper
 * writes a served program's konfig.ini in the INI encoding, and a temporary folder is opened to
 * the Firebird server's user.
 */
#include "support/Pliki.h"

#include "support/ProgramyLinuksa.h"
#include "support/TekstIni.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <stdexcept>

namespace zapasnik::testy {

QStringList PlikiKonczaceSie(const QString& katalog, const QString& koncowka)
{
    QStringList pliki;
    // Hidden and System entries are included, and the match is on the end of the full path,
    // case-sensitive.
    QDirIterator it(katalog, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString f = it.next(); f.endsWith(koncowka))
            pliki << f;
    return pliki;
}

void ZapiszPlik(const QString& sciezka, const QByteArray& zawartosc)
{
    // The result of mkpath is not checked; a missing folder shows up as a failed open below.
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile f(sciezka);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(zawartosc) != zawartosc.size())
        throw std::runtime_error("cannot write " + sciezka.toStdString());
}

QByteArray DaneLosowe(qsizetype rozmiar, quint32 ziarno)
{
    QByteArray dane(rozmiar, Qt::Uninitialized);
    // Setting the low bit keeps the state nonzero, since xorshift from 0 stays 0 forever; seeds 0
    // and 1 therefore give the same bytes.
    quint32 x = ziarno | 1;
    for (qsizetype i = 0; i < rozmiar; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low byte of each state is kept.
        dane[i] = char(x);
    }
    return dane;
}

QByteArray TekstRaportu(qsizetype rozmiar, quint32 ziarno)
{
    static const char* const SLOWA[] = {"faktura", "kontrahent", "należność", "zapłata", "termin", "netto",
                                        "brutto",  "VAT",        "magazyn",   "saldo",   "raport", "ZUS"};
    QByteArray tekst;
    tekst.reserve(rozmiar + 100);
    quint32 x = ziarno | 1;
    while (tekst.size() < rozmiar) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The word is picked by x mod 12; when bits 8 and up are divisible by 9, a number below
        // 100000 and "\r\n" follow it, and otherwise a space does.
        tekst += SLOWA[x % std::size(SLOWA)];
        tekst += (x >> 8) % 9 == 0 ? QByteArray::number(x % 100000) + "\r\n" : QByteArray(" ");
    }
    // The last word usually overshoots, so the text is cut to exactly `rozmiar` bytes, possibly in
    // the middle of a word or a multibyte UTF-8 character.
    tekst.truncate(rozmiar);
    return tekst;
}

QByteArray CzytajPlik(const QString& sciezka)
{
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + sciezka.toStdString());
    return f.readAll();
}

QString UtworzKonfigProgramu(const QString& katalog, const QString& nazwa, const QString& serwer,
                             const QString& katalogBazy, const QString& baza)
{
    const QString sciezka = katalog + QStringLiteral("/konfig.ini");
    // In the system's INI encoding, as the served program writes it (code page 1250 on Windows).
    const QByteArray tekst = TekstIni(QStringLiteral("[PROGRAM]\r\nNAZWA=") + nazwa +
                                      QStringLiteral("\r\n[LOKALIZACJA]\r\nSERWER=") + serwer +
                                      QStringLiteral("\r\nKATALOGBAZY=") + katalogBazy +
                                      QStringLiteral("\r\nBAZA=") + baza + QStringLiteral("\r\n"));
    ZapiszPlik(sciezka, tekst);
    return sciezka;
}

KatalogDlaSerwera::KatalogDlaSerwera()
{
    // The server runs as the firebird user: it must be able to enter the folder and write in it.
    UstawPrawaLinuksa(m_katalog.path(), 0777);
}

} // namespace zapasnik::testy

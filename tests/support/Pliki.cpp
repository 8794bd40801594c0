#include "support/Pliki.h"

#include "support/ProgramyLinuksa.h"
#include "support/System.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace zapasnik::testy {

QStringList PlikiKonczaceSie(const QString& katalog, const QString& koncowka)
{
    QStringList pliki;
    QDirIterator it(katalog, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString f = it.next(); f.endsWith(koncowka))
            pliki << f;
    return pliki;
}

void ZapiszPlik(const QString& sciezka, const QByteArray& zawartosc)
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    QFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(zawartosc) != zawartosc.size())
        throw std::runtime_error("cannot write " + sciezka.toStdString());
}

QByteArray DaneLosowe(qsizetype rozmiar, quint32 ziarno)
{
    QByteArray dane(rozmiar, Qt::Uninitialized);
    quint32 x = ziarno | 1;
    for (qsizetype i = 0; i < rozmiar; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        dane[i] = char(x);
    }
    return dane;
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
    QByteArray tekst = "[PROGRAM]\r\nNAZWA=" + nazwa.toUtf8() +
                       "\r\n[LOKALIZACJA]\r\nSERWER=" + serwer.toUtf8() +
                       "\r\nKATALOGBAZY=" + katalogBazy.toUtf8() + "\r\nBAZA=" + baza.toUtf8() + "\r\n";
    ZapiszPlik(sciezka, tekst);
    return sciezka;
}

KatalogDlaSerwera::KatalogDlaSerwera()
{
    // The server runs as the firebird user: it must be able to enter the folder and write in it.
    using P = QFileDevice;
    QFile::setPermissions(m_katalog.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                                P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther);
    // Under Wine the mode is the Unix one of the folder Wine made, which Qt cannot set from Windows.
    if (NaWindows()) {
        QProcess chmod;
        chmod.start(ProgramLinuksa(QStringLiteral("chmod")),
                    {QStringLiteral("0777"), SciezkaLinuksa(m_katalog.path())});
        chmod.closeWriteChannel(); // the bridge passes on its input up to its end
        chmod.waitForFinished(60000);
    }
}

} // namespace zapasnik::testy

// Small file helpers for tests.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zapasnik::testy {

void ZapiszPlik(const QString& sciezka, const QByteArray& zawartosc); // parent folders created
QByteArray CzytajPlik(const QString& sciezka);
// `rozmiar` bytes that do not compress, the same for the same `ziarno`.
QByteArray DaneLosowe(qsizetype rozmiar, quint32 ziarno);
// `rozmiar` bytes of report-like text (words, numbers, "\r\n" lines) that deflate well, with matches
// reaching far back; the same for the same `ziarno`.
QByteArray TekstRaportu(qsizetype rozmiar, quint32 ziarno);
void UstawCzasModyfikacji(const QString& sciezka,
                          const QDateTime& czas); // files and folders, links not followed

// Every file under `katalog` (hidden ones too, subfolders included) whose name ends with `koncowka`.
QStringList PlikiKonczaceSie(const QString& katalog, const QString& koncowka);

// Writes a served program's konfig.ini in `katalog` and returns its path.
QString UtworzKonfigProgramu(const QString& katalog, const QString& nazwa, const QString& serwer = {},
                             const QString& katalogBazy = {}, const QString& baza = {});

// A temporary folder that the Firebird server (running as its own user) may read and write.
class KatalogDlaSerwera
{
public:
    KatalogDlaSerwera();
    QString sciezka() const { return m_katalog.path(); }
    bool isValid() const { return m_katalog.isValid(); }

private:
    QTemporaryDir m_katalog;
};

} // namespace zapasnik::testy

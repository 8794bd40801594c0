#include "core/Dziennik.h"

#include "core/Blad.h"
#include "platform/TekstKonsoli.h"
#include "platform/TrwalyZapis.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace zapasnik {

void Dziennik::dodaj(const QString& wpis)
{
    QString tekst = wpis;
    tekst.remove(QChar(u'\0'));
    m_wpisy.append(tekst);
    for (const auto& obserwator : m_obserwatorzy)
        obserwator(tekst);
}

void Dziennik::wyczysc()
{
    m_wpisy.clear();
    for (const auto& obserwator : m_obserwatorzyCzyszczenia)
        obserwator();
}

QString Dziennik::tekst() const
{
    static const QRegularExpression KONIEC_LINII(QStringLiteral("\r\n|\r|\n"));
    QString wynik;
    for (QString wpis : m_wpisy) {
        wpis.replace(KONIEC_LINII, QStringLiteral("\r\n"));
        wynik += wpis;
        wynik += QStringLiteral("\r\n");
    }
    return wynik;
}

void Dziennik::zapisz(const QString& plik) const
{
    const std::string bajty = platforma::ZUtf8NaAnsi(tekst().toStdString());
    auto blad = [&plik](const QString& opis) {
        throw BladZapasnika(QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(plik, opis));
    };
    // A new file of a name nobody can foresee (created exclusively, so never through a link); it is
    // the owner's only.
    const QFileInfo cel(plik);
    QString tymczasowy;
    {
        QTemporaryFile nowy(cel.absolutePath() + QStringLiteral("/.") + cel.fileName() +
                            QStringLiteral(".XXXXXX"));
        if (!nowy.open())
            blad(nowy.errorString());
        if (nowy.write(bajty.data(), qint64(bajty.size())) != qint64(bajty.size()) || !nowy.flush())
            blad(nowy.errorString());
        nowy.setAutoRemove(false);
        tymczasowy = nowy.fileName();
        // A temporary file keeps its handle until the object ends, even past close(), and Windows
        // renames no file that is held open: the handle goes before the file takes its name.
    }
    QString powod;
    if (!ZamienPlik(tymczasowy, plik, &powod)) {
        QFile::remove(tymczasowy);
        blad(powod);
    }
}

void Dziennik::obserwuj(Obserwator przyDodaniu, ObserwatorCzyszczenia przyCzyszczeniu)
{
    if (przyDodaniu)
        m_obserwatorzy.push_back(std::move(przyDodaniu));
    if (przyCzyszczeniu)
        m_obserwatorzyCzyszczenia.push_back(std::move(przyCzyszczeniu));
}

bool ZamienPlik(const QString& zrodlo, const QString& cel, QString* blad)
{
    std::string opis;
    const bool udane = platforma::ZamienPlikTrwale(QDir::toNativeSeparators(zrodlo).toStdString(),
                                                   QDir::toNativeSeparators(cel).toStdString(), &opis);
    if (!udane && blad)
        *blad = QString::fromStdString(opis);
    return udane;
}

} // namespace zapasnik

#include "core/Dziennik.h"

#include "core/Blad.h"
#include "platform/TekstKonsoli.h"

#include <QFile>
#include <QRegularExpression>

namespace zapasnik {

void Dziennik::dodaj(const QString& wpis)
{
    m_wpisy.append(wpis);
    for (const auto& obserwator : m_obserwatorzy)
        obserwator(wpis);
}

void Dziennik::wyczysc()
{
    m_wpisy.clear();
    for (const auto& obserwator : m_obserwatorzyCzyszczenia)
        obserwator();
}

QString Dziennik::tekst() const
{
    static const QRegularExpression koniecLinii(QStringLiteral("\r\n|\r|\n"));
    QString wynik;
    for (QString wpis : m_wpisy) {
        wpis.replace(koniecLinii, QStringLiteral("\r\n"));
        wynik += wpis;
        wynik += QStringLiteral("\r\n");
    }
    return wynik;
}

void Dziennik::zapisz(const QString& plik) const
{
    const std::string bajty = platforma::ZUtf8NaAnsi(tekst().toStdString());
    QFile f(plik);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bajty.data(), qint64(bajty.size())) != qint64(bajty.size()) || !f.flush()) {
        throw BladZapasnika(QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(plik, f.errorString()));
    }
}

void Dziennik::obserwuj(Obserwator przyDodaniu, ObserwatorCzyszczenia przyCzyszczeniu)
{
    if (przyDodaniu)
        m_obserwatorzy.push_back(std::move(przyDodaniu));
    if (przyCzyszczeniu)
        m_obserwatorzyCzyszczenia.push_back(std::move(przyCzyszczeniu));
}

} // namespace zapasnik

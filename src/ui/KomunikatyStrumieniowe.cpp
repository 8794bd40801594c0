/*
 * Writes each message and question as one UTF-8 line on standard error and answers every question
 * No, so nothing ever waits for a user.
 */
#include "ui/KomunikatyStrumieniowe.h"

#include "ui/KomunikatyOkienkowe.h"

#include <QtGlobal>
#include <cstdio>

namespace zapasnik {

void KomunikatyStrumieniowe::pokaz(const QString& tekst, IkonaKomunikatu, const QString& tytul)
{
    const QByteArray linia =
        (tytul + QStringLiteral(": ") + KomunikatyOkienkowe::TekstDoWyswietlenia(tekst) + QLatin1Char('\n'))
            .toUtf8();
    std::fwrite(linia.constData(), 1, std::size_t(linia.size()), stderr);
    // The flush puts the line out before the call returns, whatever buffering standard error has.
    std::fflush(stderr);
}

bool KomunikatyStrumieniowe::zapytaj(const QString& tekst, const QString& tytul)
{
    pokaz(tekst, IkonaKomunikatu::Pytanie, tytul);
    return false;
}

bool KomunikatyStrumieniowe::Wybrane()
{
    // Only the exact lower-case value selects this mode; an unset variable or "STDERR" leaves it
    // off.
    return qEnvironmentVariable(ZMIENNA_KOMUNIKATOW) == QStringLiteral("stderr");
}

} // namespace zapasnik

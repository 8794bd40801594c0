// A Firebird client answered by a test: every attempt is recorded; the answer comes from a table by
// connection string (success when the string is not in it), or an exception when one is set for it.
#pragma once

#include "connection/KlientFirebird.h"
#include "core/Blad.h"

#include <QList>
#include <QMap>
#include <QString>

namespace zapasnik::testy {

struct ProbaPolaczenia
{
    QString polaczenie;
    QString uzytkownik;
    QString haslo;
};

class KlientFirebirdTestowy final : public KlientFirebird
{
public:
    WynikPolaczenia polacz(const QString& polaczenie, const QString& uzytkownik,
                           const QString& haslo) override
    {
        proby.append({polaczenie, uzytkownik, haslo});
        if (wyjatki.contains(polaczenie))
            throw BladZapasnika(wyjatki.value(polaczenie));
        return wyniki.value(polaczenie, WynikPolaczenia::Sukces());
    }

    QStringList polaczenia() const
    {
        QStringList wynik;
        for (const auto& p : proby)
            wynik << p.polaczenie;
        return wynik;
    }

    QMap<QString, WynikPolaczenia> wyniki; // by connection string
    QMap<QString, QString> wyjatki;        // connection string -> text of a BladZapasnika
    QList<ProbaPolaczenia> proby;
};

} // namespace zapasnik::testy

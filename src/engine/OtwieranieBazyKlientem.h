// The archive job's check of a backup opens its restored database (a plain path) through the Firebird
// client, as the administrator.
#pragma once

#include "archive/OtwieranieBazy.h"
#include "connection/KlientFirebird.h"
#include "programs/Haslo.h"

namespace zapasnik {

class OtwieranieBazyKlientem final : public OtwieranieBazy
{
public:
    explicit OtwieranieBazyKlientem(KlientFirebird& klient) : m_klient(klient) {}

    // Throws BladZapasnika when the client cannot be used at all (its library cannot be loaded): that
    // says nothing of the database.
    QString otworz(const QString& plik, const QString& haslo) const override
    {
        const WynikPolaczenia wynik = m_klient.polacz(plik, UZYTKOWNIK_ADMINISTRATORA, haslo);
        return wynik.nawiazane             ? QString()
               : wynik.komunikat.isEmpty() ? QStringLiteral("nie można otworzyć bazy.")
                                           : wynik.komunikat;
    }

private:
    KlientFirebird& m_klient;
};

} // namespace zapasnik

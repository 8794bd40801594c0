// The Firebird client as a seam: the connection check asks it to open and close one connection;
// the real one loads fbclient, tests answer from a table.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zapasnik {

// The outcome of one connection attempt: opened, or refused by the client with the primary status
// code of its status vector and the client's own message.
struct WynikPolaczenia
{
    bool nawiazane = false;
    qint64 kod = 0;    // status[1] of the failed call; 0 when the connection opened
    QString komunikat; // the client's text of the status vector

    static WynikPolaczenia Sukces() { return {true, 0, {}}; }
    static WynikPolaczenia Blad(qint64 kod, const QString& komunikat) { return {false, kod, komunikat}; }
};

class KlientFirebird
{
public:
    virtual ~KlientFirebird() = default;
    // Opens a connection to `polaczenie` (server, a colon and the database path) and closes it again.
    // A refusal by the server or the client comes back as a result; a client that cannot be used at
    // all (its library missing) throws BladZapasnika.
    virtual WynikPolaczenia polacz(const QString& polaczenie, const QString& uzytkownik,
                                   const QString& haslo) = 0;
};

} // namespace zapasnik

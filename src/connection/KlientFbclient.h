// The real Firebird client: fbclient loaded at run time, so the tool starts and reports clearly on a
// machine where the client is not installed.
#pragma once

#include "connection/KlientFirebird.h"

#include <QLibrary>
#include <mutex>

namespace zapasnik {

// An unreachable host must not hold the window for minutes.
inline constexpr int LIMIT_LACZENIA_SEKUND = 15;

class KlientFbclient final : public KlientFirebird
{
public:
    // `biblioteka` empty: the system's fbclient (libfbclient.so.2, fbclient.dll); otherwise that file.
    explicit KlientFbclient(const QString& biblioteka = {}, int limitLaczeniaSekund = LIMIT_LACZENIA_SEKUND);

    // Attaches with the character set WIN1250 and the connect time-out, then detaches. Safe to call from
    // several threads: the calls take turns (the stop-request guard is process-wide).
    // Throws BladZapasnika when the library or one of its functions cannot be loaded.
    WynikPolaczenia polacz(const QString& polaczenie, const QString& uzytkownik,
                           const QString& haslo) override;

private:
    void zaladuj();

    std::mutex m_kolejnosc;
    QLibrary m_biblioteka;
    int m_limitSekund;
    QFunctionPointer m_przylacz = nullptr; // isc_attach_database
    QFunctionPointer m_odlacz = nullptr;   // isc_detach_database
    QFunctionPointer m_opisz = nullptr;    // fb_interpret
};

} // namespace zapasnik

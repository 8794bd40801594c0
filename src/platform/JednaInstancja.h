// The guard that lets one instance of the tool run per user: a named mutex on Windows,
// a per-user lock file held with a lock that dies with the process on Linux. Plain C++ (no Qt).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zapasnik::platforma {

// The per-user folder of the guard on Linux, the same for every process of the user whatever its
// environment (no XDG_RUNTIME_DIR under cron, su or ssh, another TMPDIR): the place for the lock and
// for the channel to the running instance. Empty on Windows, where both are named objects.
std::string KatalogInstancji(bool utworz = false);

// The user whose instance the guard keeps single, as text: the numeric user id on Linux,
// "<USERDOMAIN>\<USERNAME>" (as the environment gives them) on Windows.
std::string UzytkownikInstancji();

// The window message by which another program asks the running instance to come to the front: on
// Windows the message registered under `identyfikator` (RegisterWindowMessageW), the same number in
// every process of the session; 0 where there is none (Linux, where the channel alone does it, or a
// registration that failed).
unsigned KomunikatPrzywolania(const std::string& identyfikator);

// True when the native event `zdarzenie`, of the kind the window system's toolkit names `rodzaj`
// ("windows_generic_MSG": a MSG), is the window message `komunikat` (not 0). Always false on Linux.
bool CzyKomunikatPrzywolania(std::string_view rodzaj, const void* zdarzenie, unsigned komunikat);

class BlokadaInstancji
{
public:
    explicit BlokadaInstancji(std::string identyfikator);
    ~BlokadaInstancji(); // the lock is held until the process ends; destruction releases it
    BlokadaInstancji(const BlokadaInstancji&) = delete;
    BlokadaInstancji& operator=(const BlokadaInstancji&) = delete;

    // True when another process holds the lock of this identifier (OpenMutexW finds it).
    bool czyInnaInstancjaDziala() const;
    // Takes the lock (CreateMutexW); false when that failed.
    bool utworz();

private:
    struct Stan;
    std::string m_identyfikator;
    std::unique_ptr<Stan> m_stan;
};

} // namespace zapasnik::platforma

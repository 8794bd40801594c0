// The guard that lets one instance of the tool run per user: a named mutex on Windows,
// a per-user lock file held with a lock that dies with the process on Linux. Plain C++ (no Qt).
#pragma once

#include <memory>
#include <string>

namespace zapasnik::platforma {

// The per-user folder of the guard on Linux, the same for every process of the user whatever its
// environment (no XDG_RUNTIME_DIR under cron, su or ssh, another TMPDIR): the place for the lock and
// for the channel to the running instance. Empty on Windows, where both are named objects.
std::string KatalogInstancji(bool utworz = false);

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

// An exclusive advisory lock on a folder, which jobs that write into one folder take in turn. It is held
// through a lock file in the folder: flock() on Linux, LockFileEx() on Windows. The system releases it
// when the holding process ends, however it ends (killed, the power gone: a file left behind blocks
// nothing), and a child process never holds it (the descriptor is closed on exec, the handle is not
// inheritable), so a program the holder started and that outlives it does not keep the folder locked.
// Plain C++ (no Qt).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zapasnik::platforma {

// The lock file's name in the folder. The file stays there between jobs (removing it while another
// process waits on it would let two processes in); it holds nothing.
inline constexpr const char* NAZWA_PLIKU_BLOKADY = ".blokada_archiwum";

enum class WynikBlokady
{
    Wzieta,    // this object holds the lock
    Zajeta,    // another holder has it (for `czekaj`: for the whole limit)
    Przerwana, // `czekaj` ended on the caller's stop request
    Blad,      // the lock cannot be taken at all (`opis` says why)
};

class BlokadaKatalogu
{
public:
    // The lock of the folder `katalog` (UTF-8), not taken yet. The folder must exist.
    explicit BlokadaKatalogu(std::string katalog);
    // Releases the lock if it is held. The lock file stays.
    ~BlokadaKatalogu();
    BlokadaKatalogu(const BlokadaKatalogu&) = delete;
    BlokadaKatalogu& operator=(const BlokadaKatalogu&) = delete;

    // One attempt, without waiting. The lock file is made when it is missing: a regular file, on Linux
    // with mode 0600; a link or anything but a regular file in its place is refused (Blad), never
    // followed. Two objects in one process exclude each other as two processes do. Holding already:
    // Wzieta.
    WynikBlokady sprobuj(std::string* opis = nullptr);

    // Tries until the lock is taken, `przerwano` (asked between the attempts, a fraction of a second
    // apart) turns true, or `limit` has passed (none: no limit; zero: one attempt). Blad at once when
    // the lock cannot be taken at all.
    WynikBlokady czekaj(std::optional<std::chrono::milliseconds> limit,
                        const std::function<bool()>& przerwano, std::string* opis = nullptr);

    bool wzieta() const;
    // Releases the lock (nothing when it is not held).
    void zwolnij();

    // The lock file's full path.
    const std::string& plik() const { return m_plik; }

private:
    struct Stan;
    std::string m_plik;
    std::unique_ptr<Stan> m_stan;
};

} // namespace zapasnik::platforma

// Stop requests on Linux: SIGINT, SIGTERM and SIGHUP noted by a handler of our own.
#include "platform/Przerwanie.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace zapasnik::platforma {

namespace {

// The first signal that asked to stop; written only by the handler.
std::atomic<int> g_sygnal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

constexpr int SYGNALY[] = {SIGINT, SIGTERM, SIGHUP};

// SIGHUP ignored by whoever started the process (nohup: "go on when the session ends") stays ignored;
// decided at the first installation, before any handler of ours.
std::atomic<int> g_hupIgnorowany{-1};

extern "C" void NotujPrzerwanie(int sygnal)
{
    int zadne = 0;
    g_sygnal.compare_exchange_strong(zadne, sygnal);
}

} // namespace

void PrzechwytujPrzerwanie()
{
    if (g_hupIgnorowany.load() < 0) {
        struct sigaction zastana
        {
        };
        ::sigaction(SIGHUP, nullptr, &zastana);
        int nieustalone = -1;
        g_hupIgnorowany.compare_exchange_strong(nieustalone, zastana.sa_handler == SIG_IGN ? 1 : 0);
    }
    struct sigaction dzialanie
    {
    };
    dzialanie.sa_handler = NotujPrzerwanie;
    sigemptyset(&dzialanie.sa_mask);
    for (int s : SYGNALY)
        sigaddset(&dzialanie.sa_mask, s);
    // Interrupted system calls go on: the code that waits looks at the flag in its own cycles.
    dzialanie.sa_flags = SA_RESTART;
    sigset_t odblokowane;
    sigemptyset(&odblokowane);
    for (int s : SYGNALY) {
        if (s == SIGHUP && g_hupIgnorowany.load() == 1)
            continue;
        ::sigaction(s, &dzialanie, nullptr);
        sigaddset(&odblokowane, s);
    }
    // A signal blocked by whoever started us would never be seen.
    ::pthread_sigmask(SIG_UNBLOCK, &odblokowane, nullptr);
}

void ZapomnijPrzerwanie()
{
    g_sygnal.store(0);
}

bool CzyPrzerwano()
{
    return g_sygnal.load() != 0;
}

int SygnalPrzerwania()
{
    return g_sygnal.load();
}

struct StrazPrzerwania::Stan
{
    struct sigaction poprzednie[std::size(SYGNALY)];
};

StrazPrzerwania::StrazPrzerwania() : m_stan(new Stan{})
{
    for (std::size_t i = 0; i < std::size(SYGNALY); ++i)
        ::sigaction(SYGNALY[i], nullptr, &m_stan->poprzednie[i]);
}

StrazPrzerwania::~StrazPrzerwania()
{
    for (std::size_t i = 0; i < std::size(SYGNALY); ++i)
        ::sigaction(SYGNALY[i], &m_stan->poprzednie[i], nullptr);
    delete m_stan;
}

} // namespace zapasnik::platforma

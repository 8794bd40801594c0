// Stop requests on Linux: SIGINT and SIGTERM noted by a handler of our own.
#include "platform/Przerwanie.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace zapasnik::platforma {

namespace {

// The first signal that asked to stop; written only by the handler.
std::atomic<int> g_sygnal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

constexpr int SYGNALY[] = {SIGINT, SIGTERM};

extern "C" void NotujPrzerwanie(int sygnal)
{
    int zadne = 0;
    g_sygnal.compare_exchange_strong(zadne, sygnal);
}

} // namespace

void PrzechwytujPrzerwanie()
{
    struct sigaction dzialanie
    {
    };
    dzialanie.sa_handler = NotujPrzerwanie;
    sigemptyset(&dzialanie.sa_mask);
    for (int s : SYGNALY)
        sigaddset(&dzialanie.sa_mask, s);
    // Interrupted system calls go on: the code that waits looks at the flag in its own cycles.
    dzialanie.sa_flags = SA_RESTART;
    for (int s : SYGNALY)
        ::sigaction(s, &dzialanie, nullptr);
    // A signal blocked by whoever started us would never be seen.
    sigset_t odblokowane;
    sigemptyset(&odblokowane);
    for (int s : SYGNALY)
        sigaddset(&odblokowane, s);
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

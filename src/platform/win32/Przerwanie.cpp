// Stop requests on Windows: the console's control events noted by a handler of our own.
#include "platform/Przerwanie.h"

#include <atomic>
#include <csignal>
#include <windows.h>

namespace zapasnik::platforma {

namespace {

std::atomic<int> g_sygnal{0};
std::atomic<bool> g_zainstalowane{false};

BOOL WINAPI NotujPrzerwanie(DWORD zdarzenie)
{
    int sygnal = 0;
    switch (zdarzenie) {
    case CTRL_C_EVENT:
        sygnal = SIGINT;
        break;
    case CTRL_BREAK_EVENT:
        sygnal = SIGBREAK;
        break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        sygnal = SIGTERM;
        break;
    default:
        return FALSE;
    }
    int zadne = 0;
    g_sygnal.compare_exchange_strong(zadne, sygnal);
    if (sygnal == SIGTERM) {
        // The system ends the process as soon as this handler returns (or its few seconds of grace
        // have passed): the handler holds on, so that the job can end its child and save its log;
        // the process's own end ends this thread too.
        Sleep(30000);
    }
    return TRUE;
}

} // namespace

void PrzechwytujPrzerwanie()
{
    // The handlers are called from the last installed: ours goes (back) to the top of the list.
    SetConsoleCtrlHandler(NotujPrzerwanie, FALSE);
    SetConsoleCtrlHandler(NotujPrzerwanie, TRUE);
    // A process started with Ctrl+C ignored (CREATE_NEW_PROCESS_GROUP) would never see it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    g_zainstalowane = true;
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

// Windows keeps a list of handlers, the last installed called first: ours stays in the list, and
// goes back to its top when a library has installed one of its own meanwhile.
struct StrazPrzerwania::Stan
{
};

StrazPrzerwania::StrazPrzerwania() : m_stan(nullptr) {}

StrazPrzerwania::~StrazPrzerwania()
{
    if (g_zainstalowane.load())
        PrzechwytujPrzerwanie();
}

} // namespace zapasnik::platforma

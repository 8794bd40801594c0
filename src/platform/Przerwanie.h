// Requests to stop the process from outside (SIGINT, SIGTERM and SIGHUP, the end of the terminal's
// session, on Linux; Ctrl+C, Ctrl+Break and the console's close, log-off and shutdown on Windows),
// noted instead of ending the process at once, so that a running job can end its child, keep its
// files whole and say in its log that it was interrupted. Plain C++ (no Qt).
#pragma once

namespace zapasnik::platforma {

// Installs the tool's own handlers. Safe to call again; calling it again also takes the requests back
// from a library that installed handlers of its own meanwhile (the Firebird client does). A request
// noted before stays noted. SIGHUP that was ignored when this was first called (a process started
// with nohup) stays ignored.
void PrzechwytujPrzerwanie();

// True once a request has come since the handlers were first installed.
bool CzyPrzerwano();

// Takes back a request that has been dealt with (a window whose user refused to end), so that the next
// one is seen again.
void ZapomnijPrzerwanie();

// The signal that asked to stop, 0 when none came. On Windows the console events are given as the C
// runtime's signals: Ctrl+C as SIGINT, Ctrl+Break as SIGBREAK, the console's close, log-off and
// shutdown as SIGTERM.
int SygnalPrzerwania();

// Keeps the process's own handling of stop requests (the default one, or the tool's) across a call
// into a library that installs handlers of its own: what was in place when the guard was made is put
// back when it goes.
class StrazPrzerwania
{
public:
    StrazPrzerwania();
    ~StrazPrzerwania();
    StrazPrzerwania(const StrazPrzerwania&) = delete;
    StrazPrzerwania& operator=(const StrazPrzerwania&) = delete;

private:
    struct Stan;
    Stan* m_stan;
};

} // namespace zapasnik::platforma

// Requests to stop the process from outside (SIGINT and SIGTERM on Linux; Ctrl+C, Ctrl+Break and the
// console's close on Windows), noted instead of ending the process at once, so that a running job
// can end its child, keep its files whole and say in its log that it was interrupted.
// Plain C++ (no Qt).
#pragma once

namespace zapasnik::platforma {

// Installs the tool's own handlers. Safe to call again; calling it again also takes the requests back
// from a library that installed handlers of its own meanwhile (the Firebird client does).
void PrzechwytujPrzerwanie();

// True once a request has come since the handlers were installed.
bool CzyPrzerwano();

// Takes back a request that has been dealt with (a window whose user refused to end), so that the next
// one is seen again.
void ZapomnijPrzerwanie();

// The signal that asked to stop (SIGINT, SIGTERM; on Windows the console event), 0 when none came.
int SygnalPrzerwania();

} // namespace zapasnik::platforma

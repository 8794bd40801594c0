// The Linux programs the tests run (the Firebird tools isql-fb, fbsvcmgr and gbak) and the paths they and
// the Firebird server see. On Linux a program is found by its name and a path is what it is. In the
// Windows build, run under Wine against the local Linux server, a program is the bridge that runs the
// Linux one (cmake/wine/MostDoLinuksa.cpp) under its name with ".exe", and a path is the Unix path of
// the Windows one.
#pragma once

#include <QByteArray>
#include <QString>

namespace zapasnik::testy {

// The program to start for the Linux program `nazwa` (of /usr/bin).
QString ProgramLinuksa(const QString& nazwa);

// The path that a Linux program and the server see for the test's path `sciezka`.
QString SciezkaLinuksa(const QString& sciezka);

// Gives the file or folder `sciezka` the POSIX mode `prawa` that the Linux programs and the server go
// by. The Windows build has no such modes of its own: under Wine the Linux chmod sets it through the
// bridge. False when it cannot.
bool UstawPrawaLinuksa(const QString& sciezka, int prawa);

// Lets the Firebird server open the database file `plik` that a local gbak of the tool made. On Windows
// the server is a system service that opens every such file; under Wine it is the Linux server, running
// as its own user, and the Linux gbak behind the bridge made the file as the test's user, so the Windows
// build gives the file the mode the server needs. On Linux nothing is done: the tool hands its files to
// the server itself, and the tests check that it does.
void OddajSerwerowi(const QString& plik);

// Puts the system's gbak into a tool folder's gbak folder as the tool runs it: a link on Linux; under
// Wine the bridge to the Linux gbak as gbak.exe (cmake/wine/MostDoLinuksa.cpp), which gives it Unix
// paths, waits for it and hands back its exit code. False when it cannot.
bool PolozGbak(const QString& katalogGbak);

} // namespace zapasnik::testy

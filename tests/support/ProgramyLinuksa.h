// The Linux programs the tests run (the Firebird tools isql-fb, fbsvcmgr and gbak) and the paths they and
// the Firebird server see. On Linux a program is found by its name and a path is what it is. In the
// Windows build, run under Wine against the local Linux server, a program is a copy of the Linux one
// under a name ending in ".exe" (Wine starts such a file as a Linux program), and a path is the Unix
// path of the Windows one.
#pragma once

#include <QByteArray>
#include <QString>

namespace zapasnik::testy {

// The program to start for the Linux program `nazwa` (of /usr/bin).
QString ProgramLinuksa(const QString& nazwa);

// The path that a Linux program and the server see for the test's path `sciezka`.
QString SciezkaLinuksa(const QString& sciezka);

// Puts the system's gbak into a tool folder's gbak folder as the tool runs it: a link on Linux; under
// Wine the Linux gbak behind a small script that turns the Windows paths among its arguments into Unix
// ones, as a gbak for Windows would open them. False when it cannot.
bool PolozGbak(const QString& katalogGbak);

// The lines a stand-in gbak script (see ZastepczyGbak.h) starts with after its "#!/bin/sh" line: under
// Wine they turn every argument that is a Windows path into its Unix path; nothing on Linux.
QByteArray PoczatekSkryptuGbak();

} // namespace zapasnik::testy

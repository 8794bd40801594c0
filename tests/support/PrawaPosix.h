// POSIX modes and users, for the tests of what the tool does with them on Linux. The Windows build has
// neither: there the functions do nothing and give 0 or false, and the tests that need them skip.
#pragma once

#include <QProcess>
#include <QString>

namespace zapasnik::testy {

// The mode bits (07777) of the entry itself, a link not followed; 0 when it cannot be read.
unsigned PrawaPliku(const QString& sciezka);

// Sets the mode bits; false when it could not.
bool UstawPrawa(const QString& sciezka, unsigned tryb);

// True when the tests run with root's rights.
bool JestRoot();

// The process `p` starts as the user "nobody" (ending with 120 when it cannot become that user).
void UruchamiajJakoNikt(QProcess& p);

// The process `p` starts with the file creation mask `umask`.
void UruchamiajZMaska(QProcess& p, unsigned maska);

} // namespace zapasnik::testy

// Deleting a file the way Windows does: a file that another program holds open for its own use (a
// database the Firebird server has attached) is not deleted. Plain C++ (no Qt).
#pragma once

#include <string>

namespace zapasnik::platforma {

// Deletes the file `sciezka` (UTF-8). False when it was not deleted: it is missing, the rights do not
// allow it, or another program holds it locked (on Linux: an exclusive lock, as the Firebird server
// holds an attached database; on Windows: open without delete sharing).
bool UsunPlik(const std::string& sciezka);

} // namespace zapasnik::platforma

// Where the tool finds rclone, the transfer program that sends finished copies to a second place.
#pragma once

#include <string>

namespace zapasnik::platforma {

// The full path of the rclone executable (UTF-8) for the tool whose executable lives in
// `katalogNarzedzia`, or an empty text when there is none:
// - Linux: `rclone` beside the tool, then /usr/bin/rclone (the system's package); each only when it is
//   a regular file this user may run.
// - Windows: `rclone.exe` beside the tool, then the first `rclone.exe` on the PATH.
// Nothing else is searched: a program of that name in the current folder is never taken.
std::string SciezkaRclone(const std::string& katalogNarzedzia);

// The places SciezkaRclone looks at, in its order, for a message that says where rclone was not found.
struct MiejscaRclone
{
    std::string obok;         // the program beside the tool (UTF-8); empty when the tool's folder is unknown
    std::string systemowy;    // the system's own program (Linux: /usr/bin/rclone); empty: none
    bool sciezkaPath = false; // the folders of the PATH variable are searched (Windows)
};
MiejscaRclone GdzieSzukanoRclone(const std::string& katalogNarzedzia);

} // namespace zapasnik::platforma

/*
 * Finds an rclone executable, first in the given tool folder and then at /usr/bin/rclone. An empty
 * string means neither is a regular file this process may execute.
 */
#include "platform/SciezkaRclone.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zapasnik::platforma {

namespace {

bool CzyProgram(const std::string& sciezka)
{
    struct stat st
    {
    };
    return ::stat(sciezka.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(sciezka.c_str(), X_OK) == 0;
}

} // namespace

MiejscaRclone GdzieSzukanoRclone(const std::string& katalogNarzedzia)
{
    MiejscaRclone miejsca;
    // An empty folder leaves obok empty, and SciezkaRclone then skips it.
    if (!katalogNarzedzia.empty()) {
        miejsca.obok = katalogNarzedzia;
        // The slash is added only when missing, so "/opt/x" and "/opt/x/" both give
        // "/opt/x/rclone".
        if (miejsca.obok.back() != '/')
            miejsca.obok += '/';
        miejsca.obok += "rclone";
    }
    miejsca.systemowy = "/usr/bin/rclone";
    return miejsca;
}

std::string SciezkaRclone(const std::string& katalogNarzedzia)
{
    const MiejscaRclone miejsca = GdzieSzukanoRclone(katalogNarzedzia);
    for (const std::string& sciezka : {miejsca.obok, miejsca.systemowy})
        if (!sciezka.empty() && CzyProgram(sciezka))
            return sciezka;
    return {};
}

} // namespace zapasnik::platforma

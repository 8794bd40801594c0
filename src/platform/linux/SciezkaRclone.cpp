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

std::string SciezkaRclone(const std::string& katalogNarzedzia)
{
    if (!katalogNarzedzia.empty()) {
        std::string obok = katalogNarzedzia;
        if (obok.back() != '/')
            obok += '/';
        obok += "rclone";
        if (CzyProgram(obok))
            return obok;
    }
    const std::string systemowy = "/usr/bin/rclone";
    return CzyProgram(systemowy) ? systemowy : std::string();
}

} // namespace zapasnik::platforma

// Where the tool keeps its settings file (konfig.ini), given the folder of its executable.
#pragma once

#include <string>

namespace zapasnik::platforma {

// Puts in `katalog` the folder of the tool's konfig.ini (UTF-8, no separator at the end) for the tool
// whose executable lives in `katalogNarzedzia`.
// - The tool's folder when this user may write into it (a tool built, unpacked or copied into a folder
//   of the user's; on Windows a file made there and deleted at once tells, whatever the folder's
//   read-only attribute says).
// - Otherwise (a tool installed for every user):
//   - Windows (Program Files): the user's application-data folder `%APPDATA%\Zapasnik`, or the
//     roaming application-data folder the shell names when %APPDATA% is not set or not an absolute
//     path. That folder, and any missing one above it, are created when missing.
//   - Linux: the user's configuration folder `$XDG_CONFIG_HOME/zapasnik`, or `~/.config/zapasnik`
//     when $XDG_CONFIG_HOME is not set or not an absolute path. That folder, and the configuration
//     folder above it, are created owner-only when missing.
//   An existing settings folder is used as it is.
// Returns false when the folder is not there and could not be made, or the user cannot write into it;
// `katalog` then still names it, and `opis` (when given) says why.
bool KatalogUstawien(const std::string& katalogNarzedzia, std::string& katalog, std::string* opis = nullptr);

} // namespace zapasnik::platforma

// Where the tool keeps its settings file (konfig.ini), given the folder of its executable.
#pragma once

#include <string>

namespace zapasnik::platforma {

// Puts in `katalog` the folder of the tool's konfig.ini (UTF-8, no separator at the end) for the tool
// whose executable lives in `katalogNarzedzia`.
// - Windows: the tool's folder, always.
// - Linux: the tool's folder when this user may write into it (a tool built or unpacked in the user's
//   own folder); otherwise (a tool installed for every user) the user's configuration folder
//   `$XDG_CONFIG_HOME/zapasnik`, or `~/.config/zapasnik` when $XDG_CONFIG_HOME is not set or not an
//   absolute path. That folder, and the configuration folder above it, are created owner-only when
//   missing; an existing one is used as it is.
// Returns false when the folder is not there and could not be made, or the user cannot write into it;
// `katalog` then still names it, and `opis` (when given) says why.
bool KatalogUstawien(const std::string& katalogNarzedzia, std::string& katalog, std::string* opis = nullptr);

} // namespace zapasnik::platforma

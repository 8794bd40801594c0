// The tool's folder laid out as installed: gbak/gbak (a link to the system's gbak) and, when asked,
// a copy of the built zapasnik executable.
#pragma once

#include <QString>

namespace zapasnik::testy {

// Makes `katalog` a tool folder; returns false when gbak or the executable cannot be put there.
bool UtworzKatalogNarzedzia(const QString& katalog, bool zProgramem = false);

// The executable inside a tool folder.
QString ProgramWKatalogu(const QString& katalog);

} // namespace zapasnik::testy

// The program-wide state that the archive job and the restore share.
#pragma once

#include <QString>

namespace zapasnik {

struct StanZadan
{
    QString KatalogKopii; // the copy folder of the last program archived in this run; empty before
};

} // namespace zapasnik

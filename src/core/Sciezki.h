// Path texts as the tool builds them: by concatenation with the platform's separator, exactly as typed
// by the user (no cleaning), and the tool's own file names.
#pragma once

#include "platform/Konwencje.h"

#include <QDir>
#include <QString>

namespace zapasnik {

inline QString SEP()
{
    return QString(QDir::separator());
}

// The name of an executable file on this platform ("gbak" here, "gbak.exe" on Windows).
inline QString NazwaPlikuWykonywalnego(const QString& nazwa)
{
    return nazwa + QString::fromStdString(platforma::PrzyrostekPlikuWykonywalnego());
}

} // namespace zapasnik

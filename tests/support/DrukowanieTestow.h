// Readable values in the failure messages of the connection tests.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& tekst, std::ostream* os)
{
    *os << '"' << tekst.toStdString() << '"';
}

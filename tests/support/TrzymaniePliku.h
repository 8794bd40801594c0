// A file held the way the Firebird server holds an attached database: open, with an exclusive lock.
#pragma once

#include <QString>

namespace zapasnik::testy {

class TrzymaniePliku
{
public:
    explicit TrzymaniePliku(const QString& sciezka); // throws std::runtime_error when it cannot
    ~TrzymaniePliku();
    TrzymaniePliku(const TrzymaniePliku&) = delete;
    TrzymaniePliku& operator=(const TrzymaniePliku&) = delete;

private:
    long long m_uchwyt = -1; // a descriptor on Linux, a HANDLE on Windows
};

} // namespace zapasnik::testy

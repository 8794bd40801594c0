// A file held the way a database server holds an attached database, for the platform tests.
#pragma once

#include "WsparcieTestow.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zapasnik::testy {

// Holds the file the way a database server holds an attached database.
class Trzymanie
{
public:
    explicit Trzymanie(const fs::path& plik)
    {
#ifdef _WIN32
        m_uchwyt = CreateFileW(plik.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        m_fd = ::open(plik.c_str(), O_RDWR);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
#endif
    }
    ~Trzymanie()
    {
#ifdef _WIN32
        if (m_uchwyt != INVALID_HANDLE_VALUE)
            CloseHandle(m_uchwyt);
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    bool trzyma() const
    {
#ifdef _WIN32
        return m_uchwyt != INVALID_HANDLE_VALUE;
#else
        return m_fd >= 0;
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_uchwyt = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

} // namespace zapasnik::testy

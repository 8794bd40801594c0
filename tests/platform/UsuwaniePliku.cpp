// Deleting a file: a file in use by another holder stays, as on Windows.
#include "platform/UsuwaniePliku.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace zapasnik;

namespace {

// Holds the file the way a database server holds an attached database.
class Trzymanie
{
public:
    explicit Trzymanie(const testy::fs::path& plik)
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

} // namespace

TEST(UsuwaniePliku, UsuwaWolnyPlikANieUsuwaBrakujacego)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path plik = katalog / "baza zażółć.GDB";
    testy::ZapiszBajty(plik, "dane");
    EXPECT_TRUE(platforma::UsunPlik(testy::Utf8(plik)));
    EXPECT_FALSE(testy::fs::exists(plik));
    EXPECT_FALSE(platforma::UsunPlik(testy::Utf8(plik)));
}

TEST(UsuwaniePliku, PlikTrzymanyPrzezInnegoZostaje)
{
    testy::KatalogTymczasowy katalog;
    const testy::fs::path plik = katalog / "baza.GDB";
    testy::ZapiszBajty(plik, "dane");
    {
        const Trzymanie trzymanie(plik);
        ASSERT_TRUE(trzymanie.trzyma());
        EXPECT_FALSE(platforma::UsunPlik(testy::Utf8(plik)));
    }
    // Read once the holder let go: on Windows it shares nothing while it holds the file.
    EXPECT_EQ(testy::CzytajBajty(plik), "dane");
    EXPECT_TRUE(platforma::UsunPlik(testy::Utf8(plik)));
}

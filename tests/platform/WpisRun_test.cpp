// The start-at-log-on entry on Windows: the value under the user's Run key, read back with RegGetValueW.
// The tests use a value name of their own, so that a real entry of the tool is never touched.
#ifdef _WIN32

#include "platform/Autostart.h"

#include <gtest/gtest.h>
#include <random>
#include <windows.h>

namespace zapasnik::platforma {
namespace {

constexpr const wchar_t* KLUCZ_RUN = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class WpisRun : public ::testing::Test
{
protected:
    ~WpisRun() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, KLUCZ_RUN, nazwaSzeroka().c_str()); }

    // The value's type and its data in bytes (the terminating null included); ERROR_FILE_NOT_FOUND
    // when there is none.
    LSTATUS czytaj(DWORD& typ, std::wstring& dane, DWORD& bajty) const
    {
        bajty = 0;
        LSTATUS wynik = RegGetValueW(HKEY_CURRENT_USER, KLUCZ_RUN, nazwaSzeroka().c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                                     &typ, nullptr, &bajty);
        if (wynik != ERROR_SUCCESS)
            return wynik;
        dane.assign(bajty / sizeof(wchar_t), L'\0');
        wynik = RegGetValueW(HKEY_CURRENT_USER, KLUCZ_RUN, nazwaSzeroka().c_str(), RRF_RT_ANY | RRF_NOEXPAND, &typ,
                             dane.data(), &bajty);
        dane.resize(bajty / sizeof(wchar_t));
        return wynik;
    }

    void oczekujWartosci(const std::wstring& sciezka) const
    {
        DWORD typ = 0, bajty = 0;
        std::wstring dane;
        ASSERT_EQ(czytaj(typ, dane, bajty), ERROR_SUCCESS);
        EXPECT_EQ(typ, DWORD(REG_SZ));
        EXPECT_EQ(dane, sciezka + L'\0');
    }

    // The value name as UTF-16; the names of these tests are ASCII.
    std::wstring nazwaSzeroka() const { return std::wstring(nazwa.begin(), nazwa.end()); }

    std::string nazwa = "Zapasnik test " + std::to_string(std::random_device()());
};

TEST_F(WpisRun, PowstajeJestNadpisywanyIUsuwany)
{
    // The path as it stands: no quotes, also with blanks and Polish letters in it.
    EXPECT_TRUE(DodajWpisAutostartu(nazwa, "C:\\Program Files\\Zapaśnik\\zapasnik.exe"));
    oczekujWartosci(L"C:\\Program Files\\Zapa\u015Bnik\\zapasnik.exe");
    EXPECT_TRUE(DodajWpisAutostartu(nazwa, "D:\\Narzędzia\\zapasnik.exe"));
    oczekujWartosci(L"D:\\Narz\u0119dzia\\zapasnik.exe");

    UsunWpisAutostartu(nazwa);
    DWORD typ = 0, bajty = 0;
    std::wstring dane;
    EXPECT_EQ(czytaj(typ, dane, bajty), ERROR_FILE_NOT_FOUND);
    EXPECT_NO_THROW(UsunWpisAutostartu(nazwa));
    EXPECT_EQ(czytaj(typ, dane, bajty), ERROR_FILE_NOT_FOUND);
}

TEST_F(WpisRun, NieudanyZapisDajeFalszIOpisSystemu)
{
    // A value name longer than the registry allows (16383 characters): the value cannot be set.
    nazwa = std::string(20000, 'z');
    std::string opis;
    EXPECT_FALSE(DodajWpisAutostartu(nazwa, "C:\\Zapasnik\\zapasnik.exe", &opis));
    EXPECT_NE(opis.find("kod błędu systemu"), std::string::npos) << opis;
    EXPECT_FALSE(DodajWpisAutostartu(nazwa, "C:\\Zapasnik\\zapasnik.exe"));
    DWORD typ = 0, bajty = 0;
    std::wstring dane;
    EXPECT_NE(czytaj(typ, dane, bajty), ERROR_SUCCESS) << "nothing written";
    EXPECT_NO_THROW(UsunWpisAutostartu(nazwa));
}

} // namespace
} // namespace zapasnik::platforma

#endif

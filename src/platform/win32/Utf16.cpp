/*
 * Converts text between UTF-8 or a code page and UTF-16; the four public functions only choose the
 * code page for two shared helpers. Each helper converts in chunks of at most NAJWIEKSZA_CZESC,
 * first asking for the output size, then writing into the grown result, and moves a chunk's end
 * back so that no character is split.
 */
#include "platform/win32/Utf16.h"

#include <climits>
#include <windows.h>

namespace zapasnik::platforma {

namespace {

// The Win32 conversions take int lengths; longer text is converted in parts that end on a whole
// character.
constexpr std::size_t NAJWIEKSZA_CZESC = INT_MAX / 4;

std::wstring NaSzerokie(std::string_view bajty, UINT strona)
{
    std::wstring wynik;
    while (!bajty.empty()) {
        std::size_t dlugosc = std::min(bajty.size(), NAJWIEKSZA_CZESC);
        // A byte whose top two bits are 10 continues a sequence: if the cut lands on the third
        // byte of a three-byte character, dlugosc drops by two to its lead byte.
        if (strona == CP_UTF8 && dlugosc < bajty.size()) {
            // Not in the middle of a UTF-8 sequence.
            while (dlugosc > 0 && (static_cast<unsigned char>(bajty[dlugosc]) & 0xC0) == 0x80)
                --dlugosc;
        }
        const int ile = MultiByteToWideChar(strona, 0, bajty.data(), int(dlugosc), nullptr, 0);
        // A failing chunk ends the loop, keeping what was converted so far.
        if (ile <= 0)
            break;
        const std::size_t poczatek = wynik.size();
        wynik.resize(poczatek + std::size_t(ile));
        MultiByteToWideChar(strona, 0, bajty.data(), int(dlugosc), wynik.data() + poczatek, ile);
        bajty.remove_prefix(dlugosc);
    }
    return wynik;
}

std::string NaWaskie(std::wstring_view tekst, UINT strona)
{
    std::string wynik;
    while (!tekst.empty()) {
        std::size_t dlugosc = std::min(tekst.size(), NAJWIEKSZA_CZESC);
        // A cut just before a low surrogate would separate it from its high half, so the chunk
        // ends one unit earlier.
        if (dlugosc < tekst.size() && IS_LOW_SURROGATE(tekst[dlugosc]))
            --dlugosc; // a surrogate pair stays whole
        const int ile =
            WideCharToMultiByte(strona, 0, tekst.data(), int(dlugosc), nullptr, 0, nullptr, nullptr);
        if (ile <= 0)
            break;
        const std::size_t poczatek = wynik.size();
        wynik.resize(poczatek + std::size_t(ile));
        WideCharToMultiByte(strona, 0, tekst.data(), int(dlugosc), wynik.data() + poczatek, ile, nullptr,
                            nullptr);
        tekst.remove_prefix(dlugosc);
    }
    return wynik;
}

} // namespace

std::wstring NaUtf16(std::string_view utf8)
{
    return NaSzerokie(utf8, CP_UTF8);
}

std::string ZUtf16(std::wstring_view tekst)
{
    return NaWaskie(tekst, CP_UTF8);
}

std::wstring ZeStronyKodowej(std::string_view bajty, unsigned strona)
{
    return NaSzerokie(bajty, strona);
}

std::string NaStroneKodowa(std::wstring_view tekst, unsigned strona)
{
    return NaWaskie(tekst, strona);
}

} // namespace zapasnik::platforma

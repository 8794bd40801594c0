// INI files key at a time through the system's private-profile functions. They keep the file in the
// ANSI code page and write it in place.
#include "platform/PlikIni.h"
#include "platform/TrwalyZapis.h"
#include "platform/WpisIni.h"

#include "platform/win32/Utf16.h"

#include <algorithm>
#include <string_view>
#include <vector>
#include <windows.h>

namespace zapasnik::platforma {

namespace {

// A path without a folder would send the private-profile functions to the Windows folder: every path
// is made full, relative to the current folder.
std::wstring PelnaSciezka(const std::string& plik)
{
    const std::wstring sciezka = NaUtf16(plik);
    if (sciezka.empty())
        return sciezka;
    std::wstring pelna(MAX_PATH, L'\0');
    for (;;) {
        const DWORD ile = GetFullPathNameW(sciezka.c_str(), DWORD(pelna.size()), pelna.data(), nullptr);
        if (ile == 0)
            return sciezka;
        if (ile < pelna.size()) {
            pelna.resize(ile);
            return pelna;
        }
        pelna.resize(ile);
    }
}

// What the private-profile functions wrote waits in the system's cache: it goes to the disk, with the
// folder's entry of a file they made, before the write counts as done.
bool NaDysk(const std::wstring& sciezka)
{
    const std::string plik = ZUtf16(sciezka);
    const std::size_t separator = plik.find_last_of("\\/");
    return ZapiszPlikNaDysk(plik) &&
           (separator == std::string::npos || ZapiszKatalogNaDysk(plik.substr(0, separator + 1)));
}

std::string_view Przytnij(std::string_view tekst)
{
    while (!tekst.empty() && (tekst.front() == ' ' || tekst.front() == '\t'))
        tekst.remove_prefix(1);
    while (!tekst.empty() && (tekst.back() == ' ' || tekst.back() == '\t'))
        tekst.remove_suffix(1);
    return tekst;
}

// A list of names from the file: the keys of `sekcja`, or the sections when `sekcja` is null. The
// buffer grows until the whole list fits; each name in it ends with a zero character.
std::vector<std::wstring> CzytajNazwy(const std::wstring& plik, const wchar_t* sekcja)
{
    std::wstring bufor(4096, L'\0');
    for (;;) {
        const DWORD ile =
            sekcja ? GetPrivateProfileStringW(sekcja, nullptr, L"", bufor.data(), DWORD(bufor.size()),
                                              plik.c_str())
                   : GetPrivateProfileSectionNamesW(bufor.data(), DWORD(bufor.size()), plik.c_str());
        if (ile + 2 < bufor.size() || bufor.size() >= 16 * 1024 * 1024) {
            std::vector<std::wstring> nazwy;
            std::size_t poczatek = 0;
            for (std::size_t i = 0; i < ile && i < bufor.size(); ++i) {
                if (bufor[i] == L'\0') {
                    if (i > poczatek)
                        nazwy.push_back(bufor.substr(poczatek, i - poczatek));
                    poczatek = i + 1;
                }
            }
            return nazwy;
        }
        bufor.assign(bufor.size() * 4, L'\0');
    }
}

// A file that is there but cannot be read (another program holds it without sharing, no access):
// the private-profile functions take it for an empty one.
bool CzyNieczytelny(const std::wstring& plik)
{
    const DWORD atrybuty = GetFileAttributesW(plik.c_str());
    if (atrybuty == INVALID_FILE_ATTRIBUTES || (atrybuty & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const HANDLE h =
        CreateFileW(plik.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(h);
    return false;
}

// The name as the file spells it: the first of `nazwy` that equals `nazwa` without regard to letter
// case, or `nazwa` itself when none does. Letter case is folded over the whole of Unicode, Polish
// letters included, as Windows' own lookup does (Wine's folds only A to Z).
std::wstring JakWPliku(const std::vector<std::wstring>& nazwy, const std::wstring& nazwa)
{
    for (const std::wstring& w : nazwy)
        if (CompareStringOrdinal(w.c_str(), int(w.size()), nazwa.c_str(), int(nazwa.size()), TRUE) ==
            CSTR_EQUAL)
            return w;
    return nazwa;
}

std::wstring Sekcja(const std::wstring& plik, std::string_view sekcja)
{
    return JakWPliku(CzytajNazwy(plik, nullptr), NaUtf16(Przytnij(sekcja)));
}

std::wstring Klucz(const std::wstring& plik, const std::wstring& sekcja, std::string_view klucz)
{
    return JakWPliku(CzytajNazwy(plik, sekcja.c_str()), NaUtf16(Przytnij(klucz)));
}

} // namespace

std::string CzytajWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                             const std::string& domyslna, std::size_t najwiecej)
{
    const std::wstring sciezka = PelnaSciezka(plik);
    const std::wstring nazwaSekcji = Sekcja(sciezka, sekcja);
    std::wstring bufor(najwiecej + 1, L'\0');
    const DWORD ile = GetPrivateProfileStringW(
        nazwaSekcji.c_str(), Klucz(sciezka, nazwaSekcji, klucz).c_str(), NaUtf16(domyslna).c_str(),
        bufor.data(), DWORD(bufor.size()), sciezka.c_str());
    bufor.resize(std::min<std::size_t>(ile, najwiecej));
    return ZUtf16(bufor);
}

std::vector<WierszSekcjiIni> WierszeSekcjiIni(const std::string& plik, const std::string& sekcja)
{
    // The whole section at once: every line but blank ones, "key=value" as the file has it (repeats
    // included) and other lines as they stand. The buffer grows until the section fits.
    const std::wstring sciezka = PelnaSciezka(plik);
    const std::wstring nazwa = Sekcja(sciezka, sekcja);
    std::wstring bufor(16 * 1024, L'\0');
    DWORD ile = 0;
    for (;;) {
        ile = GetPrivateProfileSectionW(nazwa.c_str(), bufor.data(), DWORD(bufor.size()), sciezka.c_str());
        if (ile + 2 < bufor.size() || bufor.size() >= 64 * 1024 * 1024)
            break;
        bufor.assign(bufor.size() * 4, L'\0');
    }
    std::vector<WierszSekcjiIni> wiersze;
    std::size_t poczatek = 0;
    for (std::size_t i = 0; i < ile && i < bufor.size(); ++i) {
        if (bufor[i] != L'\0')
            continue;
        const std::string wiersz = ZUtf16(std::wstring_view(bufor).substr(poczatek, i - poczatek));
        poczatek = i + 1;
        const std::string_view tekst = Przytnij(wiersz);
        if (tekst.empty() || tekst.front() == ';')
            continue;
        const std::size_t rownosc = tekst.find('=');
        const std::string_view klucz =
            rownosc == std::string_view::npos ? tekst : Przytnij(tekst.substr(0, rownosc));
        if (rownosc == std::string_view::npos || klucz.empty()) {
            wiersze.push_back({std::string(tekst), std::nullopt});
            continue;
        }
        std::string_view wartosc = Przytnij(tekst.substr(rownosc + 1));
        if (wartosc.size() >= 2 && (wartosc.front() == '"' || wartosc.front() == '\'') &&
            wartosc.back() == wartosc.front())
            wartosc = wartosc.substr(1, wartosc.size() - 2);
        const std::wstring szeroka = NaUtf16(wartosc);
        wiersze.push_back(
            {std::string(klucz), ZUtf16(std::wstring_view(szeroka).substr(
                                     0, std::min<std::size_t>(szeroka.size(), NAJDLUZSZA_WARTOSC_INI)))});
    }
    return wiersze;
}

bool WartoscIniPrzetrwa(std::string_view wartosc)
{
    // Whole UTF-8 without line breaks or control characters (the file is read line by line, and what a
    // control character does there is the system's business).
    const std::wstring szeroka = NaUtf16(wartosc);
    if (ZUtf16(szeroka) != wartosc)
        return false;
    for (const wchar_t c : szeroka)
        if (c < 0x20)
            return false;
    if (szeroka.empty())
        return true;
    // Blanks at the ends are trimmed and matching quotes taken off.
    const auto bialy = [](wchar_t c) {
        WORD rodzaj = 0;
        return !GetStringTypeW(CT_CTYPE1, &c, 1, &rodzaj) || (rodzaj & (C1_SPACE | C1_BLANK | C1_CNTRL));
    };
    if (bialy(szeroka.front()) || bialy(szeroka.back()))
        return false;
    if (szeroka.size() >= 2 && (szeroka.front() == L'"' || szeroka.front() == L'\'') &&
        szeroka.back() == szeroka.front())
        return false;
    // The file holds the ANSI code page: every character must be there and come back as it was.
    BOOL zastapiono = FALSE;
    const std::string bajty = [&] {
        const int ile = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, szeroka.data(), int(szeroka.size()),
                                            nullptr, 0, nullptr, &zastapiono);
        std::string wynik(std::size_t(ile > 0 ? ile : 0), '\0');
        if (ile > 0)
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, szeroka.data(), int(szeroka.size()),
                                wynik.data(), ile, nullptr, &zastapiono);
        return wynik;
    }();
    return !zastapiono && ZeStronyKodowej(bajty, CP_ACP) == szeroka;
}

std::vector<std::string> KluczeSekcjiIni(const std::string& plik, const std::string& sekcja)
{
    const std::wstring sciezka = PelnaSciezka(plik);
    std::vector<std::string> klucze;
    for (const std::wstring& k : CzytajNazwy(sciezka, Sekcja(sciezka, sekcja).c_str()))
        klucze.push_back(ZUtf16(k));
    return klucze;
}

bool ZapiszWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                      const std::string& wartosc)
{
    // A name or a value that would not read back as written (a line break in it, a key that looks like
    // a header or a comment or holds "=") is refused: the system would write it as it stands and
    // break the file.
    const std::string_view nazwaSekcji = Przytnij(sekcja);
    const std::string_view nazwaKlucza = Przytnij(klucz);
    if (!WpisIniDaSieZapisac(sekcja, klucz, wartosc) || nazwaSekcji.empty() || nazwaKlucza.empty())
        return false;
    // An existing section or key is written under its own spelling, so that it keeps it and its place.
    const std::wstring sciezka = PelnaSciezka(plik);
    const std::wstring sekcjaWPliku = Sekcja(sciezka, nazwaSekcji);
    return WritePrivateProfileStringW(sekcjaWPliku.c_str(), Klucz(sciezka, sekcjaWPliku, nazwaKlucza).c_str(),
                                      NaUtf16(wartosc).c_str(), sciezka.c_str()) != FALSE &&
           NaDysk(sciezka);
}

bool UsunSekcjeIni(const std::string& plik, const std::string& sekcja)
{
    // Nothing to erase is no failure, and no file is created for it. Every section of that name goes,
    // so that no older copy of it comes to light afterwards.
    const std::wstring sciezka = PelnaSciezka(plik);
    const std::wstring nazwa = NaUtf16(Przytnij(sekcja));
    for (int i = 0; i < 1000; ++i) {
        const std::vector<std::wstring> sekcje = CzytajNazwy(sciezka, nullptr);
        const std::wstring wPliku = JakWPliku(sekcje, nazwa);
        if (std::find(sekcje.begin(), sekcje.end(), wPliku) == sekcje.end())
            return i > 0 ? NaDysk(sciezka) : !CzyNieczytelny(sciezka);
        if (!WritePrivateProfileStringW(wPliku.c_str(), nullptr, nullptr, sciezka.c_str()))
            return false;
    }
    return NaDysk(sciezka);
}

} // namespace zapasnik::platforma

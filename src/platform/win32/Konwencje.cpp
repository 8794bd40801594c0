#include "platform/Konwencje.h"

#include "platform/win32/Utf16.h"

namespace zapasnik::platforma {

std::filesystem::path SciezkaSystemowa(const std::string& sciezka)
{
    // A narrow name would be read in the ANSI code page, which lacks most characters.
    return std::filesystem::path(NaUtf16(sciezka));
}

bool NazwyPlikowBezWielkosciLiter()
{
    return true;
}

bool CzySeparatorSciezki(char32_t znak)
{
    return znak == U'\\' || znak == U'/';
}

bool ZaczynaSieOdDysku(std::string_view sciezka)
{
    // One character of the basic plane (one UTF-16 unit, as the drive's name is counted) and the colon.
    if (sciezka.empty())
        return false;
    const auto pierwszy = static_cast<unsigned char>(sciezka[0]);
    const std::size_t dlugosc = pierwszy < 0x80             ? 1
                                : (pierwszy & 0xE0) == 0xC0 ? 2
                                : (pierwszy & 0xF0) == 0xE0 ? 3
                                                            : 0;
    return dlugosc > 0 && sciezka.size() > dlugosc && sciezka[dlugosc] == ':';
}

std::string PrzyrostekPlikuWykonywalnego()
{
    return ".exe";
}

std::string DomyslnyKatalogArchiwum(const std::string&)
{
    return "C:\\Zapasnik_Archiwum";
}

std::string DomyslnaSciezkaBazy()
{
    return "c:\\BAZA.GDB";
}

NazwaBiblioteki BibliotekaKlientaFirebird()
{
    return {"fbclient", -1};
}

} // namespace zapasnik::platforma

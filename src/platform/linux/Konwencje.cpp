/*
 * Linux path and naming rules: a UTF-8 path passes through unchanged, names are case-sensitive,
 * only '/' separates, no path starts with a drive, executables have no suffix, and the Firebird
 * client library is named fbclient.
 */
#include "platform/Konwencje.h"

namespace zapasnik::platforma {

std::filesystem::path SciezkaSystemowa(const std::string& sciezka)
{
    return std::filesystem::path(sciezka); // the names are the UTF-8 bytes themselves
}

bool NazwyPlikowBezWielkosciLiter()
{
    return false;
}

bool CzySeparatorSciezki(char32_t znak)
{
    return znak == U'/';
}

bool ZaczynaSieOdDysku(std::string_view)
{
    return false;
}

std::string PrzyrostekPlikuWykonywalnego()
{
    return {};
}

std::string DomyslnyKatalogArchiwum(const std::string& katalogDomowy)
{
    return katalogDomowy + "/Zapasnik_Archiwum";
}

std::string DomyslnaSciezkaBazy()
{
    return "/BAZA.GDB";
}

NazwaBiblioteki BibliotekaKlientaFirebird()
{
    return {"fbclient", 2};
}

} // namespace zapasnik::platforma

// INI files key at a time, as the Windows private-profile functions treat them. Every write reads the
// file, changes the lines concerned and nothing else, and replaces the file whole (ZapiszPlikAtomowo),
// so that a failed write leaves the old file as it was.
#include "platform/PlikIni.h"
#include "platform/WpisIni.h"

#include "platform/linux/ZapisAtomowy.h"

#include <optional>
#include <string_view>

namespace zapasnik::platforma {

namespace {

constexpr std::string_view BOM_UTF8 = "\xEF\xBB\xBF";

// A settings file may hold a password: a new file is the owner's alone, whatever the umask. An existing
// file keeps its own permissions.
constexpr mode_t TRYB_NOWEGO_PLIKU = 0600;

bool CzyBialy(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Przytnij(std::string_view tekst)
{
    while (!tekst.empty() && CzyBialy(tekst.front()))
        tekst.remove_prefix(1);
    while (!tekst.empty() && CzyBialy(tekst.back()))
        tekst.remove_suffix(1);
    return tekst;
}

// One code point of UTF-8 text as a lower-case letter. Letters of Latin-1 and Latin Extended-A (the
// Polish letters among them) are folded as well as A to Z; anything else, invalid bytes included,
// stays as it is.
char32_t MalaLitera(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

std::string BezWielkosciLiter(std::string_view tekst)
{
    std::string wynik;
    wynik.reserve(tekst.size());
    for (std::size_t i = 0; i < tekst.size();) {
        const auto b = static_cast<unsigned char>(tekst[i]);
        if (b < 0x80) {
            wynik.push_back(char(MalaLitera(b)));
            ++i;
            continue;
        }
        // Two-byte sequences cover everything that is folded; longer ones are copied.
        if ((b & 0xE0) == 0xC0 && i + 1 < tekst.size() &&
            (static_cast<unsigned char>(tekst[i + 1]) & 0xC0) == 0x80) {
            const char32_t c = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(tekst[i + 1]) & 0x3F);
            const char32_t m = MalaLitera(c);
            wynik.push_back(char(0xC0 | (m >> 6)));
            wynik.push_back(char(0x80 | (m & 0x3F)));
            i += 2;
            continue;
        }
        wynik.push_back(tekst[i]);
        ++i;
    }
    return wynik;
}

bool TaSamaNazwa(std::string_view a, std::string_view b)
{
    return BezWielkosciLiter(a) == BezWielkosciLiter(b);
}

// At most `ile` characters (code points) of UTF-8 text; a character is never cut in the middle.
std::string NajwyzejZnakow(std::string_view tekst, std::size_t ile)
{
    std::size_t znaki = 0;
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        if ((static_cast<unsigned char>(tekst[i]) & 0xC0) == 0x80)
            continue; // a continuation byte
        if (znaki == ile)
            return std::string(tekst.substr(0, i));
        ++znaki;
    }
    return std::string(tekst);
}

// The file as lines, each with its own line ending ("\r\n", "\n" or none for a last line without one).
struct Wiersz
{
    std::string tekst;
    std::string koniec;
};

enum class RodzajWiersza
{
    Inny,
    Sekcja,
    Klucz
};

struct Opis
{
    RodzajWiersza rodzaj = RodzajWiersza::Inny;
    std::string_view nazwa; // of the section or the key, trimmed
    std::string_view wartosc;
};

// "[name]" opens a section (the name runs up to the last "]"); "key=value" is a key; everything else
// (blank lines, comments beginning with ";", text without "=") is kept but means nothing.
Opis Opisz(const std::string& tekst)
{
    Opis opis;
    const std::string_view wiersz = Przytnij(tekst);
    if (!wiersz.empty() && wiersz.front() == '[') {
        const std::size_t zamkniecie = wiersz.rfind(']');
        if (zamkniecie != std::string_view::npos && zamkniecie > 0) {
            opis.rodzaj = RodzajWiersza::Sekcja;
            opis.nazwa = Przytnij(wiersz.substr(1, zamkniecie - 1));
            return opis;
        }
    }
    if (wiersz.empty() || wiersz.front() == ';')
        return opis;
    const std::size_t rownosc = wiersz.find('=');
    if (rownosc == std::string_view::npos)
        return opis;
    opis.nazwa = Przytnij(wiersz.substr(0, rownosc));
    if (opis.nazwa.empty())
        return opis;
    opis.rodzaj = RodzajWiersza::Klucz;
    opis.wartosc = Przytnij(wiersz.substr(rownosc + 1));
    return opis;
}

struct Plik
{
    std::string bom;
    std::vector<Wiersz> wiersze;
    std::string koniecWiersza = "\r\n"; // the file's own line ending; CR LF in a new file

    static Plik Z(std::string_view tresc)
    {
        Plik plik;
        if (tresc.substr(0, BOM_UTF8.size()) == BOM_UTF8) {
            plik.bom = BOM_UTF8;
            tresc.remove_prefix(BOM_UTF8.size());
        }
        const std::size_t pierwszy = tresc.find('\n');
        if (pierwszy != std::string_view::npos && (pierwszy == 0 || tresc[pierwszy - 1] != '\r'))
            plik.koniecWiersza = "\n";
        std::size_t i = 0;
        while (i < tresc.size()) {
            const std::size_t lf = tresc.find('\n', i);
            Wiersz w;
            if (lf == std::string_view::npos) {
                w.tekst = tresc.substr(i);
                i = tresc.size();
            } else {
                std::size_t koniecTekstu = lf;
                if (koniecTekstu > i && tresc[koniecTekstu - 1] == '\r')
                    --koniecTekstu;
                w.tekst = tresc.substr(i, koniecTekstu - i);
                w.koniec = tresc.substr(koniecTekstu, lf + 1 - koniecTekstu);
                i = lf + 1;
            }
            plik.wiersze.push_back(std::move(w));
        }
        return plik;
    }

    std::string tresc() const
    {
        std::string wynik = bom;
        for (const Wiersz& w : wiersze)
            wynik += w.tekst + w.koniec;
        return wynik;
    }

    // The index of the header of the first section of that name at or after `od`.
    std::optional<std::size_t> sekcja(std::string_view nazwa, std::size_t od = 0) const
    {
        for (std::size_t i = od; i < wiersze.size(); ++i) {
            const Opis opis = Opisz(wiersze[i].tekst);
            if (opis.rodzaj == RodzajWiersza::Sekcja && TaSamaNazwa(opis.nazwa, nazwa))
                return i;
        }
        return std::nullopt;
    }

    // The index just past the section that begins at `naglowek`: the next header or the end.
    std::size_t koniecSekcji(std::size_t naglowek) const
    {
        for (std::size_t i = naglowek + 1; i < wiersze.size(); ++i)
            if (Opisz(wiersze[i].tekst).rodzaj == RodzajWiersza::Sekcja)
                return i;
        return wiersze.size();
    }

    void wstaw(std::size_t gdzie, std::string tekst)
    {
        // The line before gets an ending if it was the last one and had none.
        if (gdzie > 0 && wiersze[gdzie - 1].koniec.empty())
            wiersze[gdzie - 1].koniec = koniecWiersza;
        wiersze.insert(wiersze.begin() + std::ptrdiff_t(gdzie), Wiersz{std::move(tekst), koniecWiersza});
    }
};

// A key line's value as a read gives it: a value in matching single or double quotes without them,
// at most `najwiecej` characters.
std::string WartoscKlucza(std::string_view wartosc, std::size_t najwiecej)
{
    if (wartosc.size() >= 2 && (wartosc.front() == '"' || wartosc.front() == '\'') &&
        wartosc.back() == wartosc.front())
        wartosc = wartosc.substr(1, wartosc.size() - 2);
    return NajwyzejZnakow(wartosc, najwiecej);
}

// Whether the text is whole UTF-8 (no stray, cut or overlong sequence, no surrogate).
bool PoprawnyUtf8(std::string_view tekst)
{
    for (std::size_t i = 0; i < tekst.size();) {
        const auto b = static_cast<unsigned char>(tekst[i]);
        std::size_t dlugosc = 1;
        char32_t c = b;
        if (b >= 0x80) {
            if ((b & 0xE0) == 0xC0)
                dlugosc = 2, c = b & 0x1F;
            else if ((b & 0xF0) == 0xE0)
                dlugosc = 3, c = b & 0x0F;
            else if ((b & 0xF8) == 0xF0)
                dlugosc = 4, c = b & 0x07;
            else
                return false;
            if (i + dlugosc > tekst.size())
                return false;
            for (std::size_t k = 1; k < dlugosc; ++k) {
                const auto n = static_cast<unsigned char>(tekst[i + k]);
                if ((n & 0xC0) != 0x80)
                    return false;
                c = (c << 6) | (n & 0x3F);
            }
            constexpr char32_t NAJMNIEJSZE[] = {0, 0, 0x80, 0x800, 0x10000};
            if (c < NAJMNIEJSZE[dlugosc] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                return false;
        }
        i += dlugosc;
    }
    return true;
}

// Reads the file; nullopt when it exists but cannot be read. A missing file is an empty one.
std::optional<Plik> Wczytaj(const std::string& sciezka)
{
    std::string tresc;
    switch (CzytajCalyPlik(sciezka, tresc)) {
    case StanOdczytu::Przeczytany:
        return Plik::Z(tresc);
    case StanOdczytu::BrakPliku:
        return Plik{};
    case StanOdczytu::Blad:
        break;
    }
    return std::nullopt;
}

} // namespace

std::string CzytajWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                             const std::string& domyslna, std::size_t najwiecej)
{
    const std::optional<Plik> zawartosc = Wczytaj(plik);
    if (zawartosc) {
        if (const auto naglowek = zawartosc->sekcja(Przytnij(sekcja))) {
            const std::size_t koniec = zawartosc->koniecSekcji(*naglowek);
            for (std::size_t i = *naglowek + 1; i < koniec; ++i) {
                const Opis opis = Opisz(zawartosc->wiersze[i].tekst);
                if (opis.rodzaj != RodzajWiersza::Klucz || !TaSamaNazwa(opis.nazwa, Przytnij(klucz)))
                    continue;
                return WartoscKlucza(opis.wartosc, najwiecej);
            }
        }
    }
    // The default loses its trailing blanks, as with GetPrivateProfileString.
    std::string_view wynik = domyslna;
    while (!wynik.empty() && wynik.back() == ' ')
        wynik.remove_suffix(1);
    return NajwyzejZnakow(wynik, najwiecej);
}

std::vector<std::string> KluczeSekcjiIni(const std::string& plik, const std::string& sekcja)
{
    std::vector<std::string> klucze;
    const std::optional<Plik> zawartosc = Wczytaj(plik);
    if (!zawartosc)
        return klucze;
    const auto naglowek = zawartosc->sekcja(Przytnij(sekcja));
    if (!naglowek)
        return klucze;
    const std::size_t koniec = zawartosc->koniecSekcji(*naglowek);
    for (std::size_t i = *naglowek + 1; i < koniec; ++i) {
        const Opis opis = Opisz(zawartosc->wiersze[i].tekst);
        if (opis.rodzaj == RodzajWiersza::Klucz)
            klucze.emplace_back(opis.nazwa);
    }
    return klucze;
}

std::vector<WierszSekcjiIni> WierszeSekcjiIni(const std::string& plik, const std::string& sekcja)
{
    std::vector<WierszSekcjiIni> wiersze;
    const std::optional<Plik> zawartosc = Wczytaj(plik);
    if (!zawartosc)
        return wiersze;
    const auto naglowek = zawartosc->sekcja(Przytnij(sekcja));
    if (!naglowek)
        return wiersze;
    const std::size_t koniec = zawartosc->koniecSekcji(*naglowek);
    for (std::size_t i = *naglowek + 1; i < koniec; ++i) {
        const Opis opis = Opisz(zawartosc->wiersze[i].tekst);
        if (opis.rodzaj == RodzajWiersza::Klucz) {
            wiersze.push_back({std::string(opis.nazwa), WartoscKlucza(opis.wartosc, NAJDLUZSZA_WARTOSC_INI)});
            continue;
        }
        const std::string_view tekst = Przytnij(zawartosc->wiersze[i].tekst);
        if (!tekst.empty() && tekst.front() != ';')
            wiersze.push_back({std::string(tekst), std::nullopt});
    }
    return wiersze;
}

bool WartoscIniPrzetrwa(std::string_view wartosc)
{
    // A line break or a zero character would end the line, blanks at the ends are trimmed and matching
    // quotes taken off (see Opisz and WartoscKlucza).
    if (wartosc.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
        !PoprawnyUtf8(wartosc))
        return false;
    if (wartosc.empty())
        return true;
    if (CzyBialy(wartosc.front()) || CzyBialy(wartosc.back()))
        return false;
    return !(wartosc.size() >= 2 && (wartosc.front() == '"' || wartosc.front() == '\'') &&
             wartosc.back() == wartosc.front());
}

bool ZapiszWartoscIni(const std::string& plik, const std::string& sekcja, const std::string& klucz,
                      const std::string& wartosc)
{
    // A name or a value that would not read back as written (a line break in it, a key that looks like
    // a header or a comment or holds "=") is refused; the file stays as it is.
    const std::string_view nazwaSekcji = Przytnij(sekcja);
    const std::string_view nazwaKlucza = Przytnij(klucz);
    if (!WpisIniDaSieZapisac(sekcja, klucz, wartosc) || nazwaSekcji.empty() || nazwaKlucza.empty())
        return false;

    std::optional<Plik> zawartosc = Wczytaj(plik);
    if (!zawartosc)
        return false; // an unreadable file is not overwritten with what little is known
    const std::string przed = zawartosc->tresc();

    if (const auto naglowek = zawartosc->sekcja(nazwaSekcji)) {
        const std::size_t koniec = zawartosc->koniecSekcji(*naglowek);
        std::size_t poOstatnimKluczu = *naglowek + 1;
        bool zmieniono = false;
        for (std::size_t i = *naglowek + 1; i < koniec; ++i) {
            Wiersz& w = zawartosc->wiersze[i];
            const Opis opis = Opisz(w.tekst);
            if (opis.rodzaj != RodzajWiersza::Klucz)
                continue;
            poOstatnimKluczu = i + 1;
            if (TaSamaNazwa(opis.nazwa, nazwaKlucza)) {
                // The key keeps its spelling and its place.
                w.tekst = std::string(opis.nazwa) + "=" + wartosc;
                zmieniono = true;
                break;
            }
        }
        if (!zmieniono)
            zawartosc->wstaw(poOstatnimKluczu, std::string(nazwaKlucza) + "=" + wartosc);
    } else {
        const std::size_t koniec = zawartosc->wiersze.size();
        zawartosc->wstaw(koniec, "[" + std::string(nazwaSekcji) + "]");
        zawartosc->wstaw(koniec + 1, std::string(nazwaKlucza) + "=" + wartosc);
    }

    const std::string po = zawartosc->tresc();
    return po == przed || ZapiszPlikAtomowo(plik, po, TRYB_NOWEGO_PLIKU);
}

bool UsunSekcjeIni(const std::string& plik, const std::string& sekcja)
{
    std::optional<Plik> zawartosc = Wczytaj(plik);
    if (!zawartosc)
        return false;
    bool usunieto = false;
    // Every section of that name goes, so that no older copy of it comes to light afterwards.
    while (const auto naglowek = zawartosc->sekcja(Przytnij(sekcja))) {
        const std::size_t koniec = zawartosc->koniecSekcji(*naglowek);
        zawartosc->wiersze.erase(zawartosc->wiersze.begin() + std::ptrdiff_t(*naglowek),
                                 zawartosc->wiersze.begin() + std::ptrdiff_t(koniec));
        usunieto = true;
    }
    return !usunieto || ZapiszPlikAtomowo(plik, zawartosc->tresc(), TRYB_NOWEGO_PLIKU);
}

} // namespace zapasnik::platforma

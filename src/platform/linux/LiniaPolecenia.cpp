/*
 * Splits command lines by Windows rules. PierwszyTokenLinii reads the program name and reports
 * where it ends, and RozbijArgumenty splits a text into arguments. Both treat only space and tab
 * as blanks.
 */
#include "platform/linux/LiniaPolecenia.h"

namespace zapasnik::platforma {

namespace {

bool CzyOdstep(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

NazwaProgramuWLinii PierwszyTokenLinii(std::string_view linia)
{
    NazwaProgramuWLinii wynik;
    std::size_t i = 0;
    // Leading blanks are skipped, so koniec counts them too.
    while (i < linia.size() && CzyOdstep(linia[i]))
        ++i;
    bool wCudzyslowie = false;
    for (; i < linia.size(); ++i) {
        const char c = linia[i];
        // Example: `"C:\x y\p" -a` gives the name C:\x y\p, and koniec is 10, the index of the
        // space after the closing quote.
        if (c == '"') {
            wCudzyslowie = !wCudzyslowie;
            wynik.wCudzyslowie = true;
            continue;
        }
        if (!wCudzyslowie && CzyOdstep(c))
            break;
        wynik.tekst.push_back(c);
    }
    // With an unclosed quote, the name runs to the end of the line and koniec is linia.size().
    wynik.koniec = i;
    return wynik;
}

std::vector<std::string> RozbijArgumenty(std::string_view tekst)
{
    std::vector<std::string> argumenty;
    std::size_t i = 0;
    const std::size_t n = tekst.size();
    // Each pass skips blanks and then reads one argument. A lone "" still yields an empty
    // argument.
    for (;;) {
        while (i < n && CzyOdstep(tekst[i]))
            ++i;
        if (i >= n)
            break;
        std::string argument;
        bool wCudzyslowie = false;
        while (i < n) {
            const char c = tekst[i];
            if (!wCudzyslowie && CzyOdstep(c))
                break;
            // Example: for a\\\"b, a run of three backslashes gives one backslash and a literal
            // quote, so the result is a\"b.
            if (c == '\\') {
                std::size_t j = i;
                while (j < n && tekst[j] == '\\')
                    ++j;
                const std::size_t ile = j - i;
                if (j < n && tekst[j] == '"') {
                    argument.append(ile / 2, '\\');
                    if (ile % 2 == 1) {
                        argument.push_back('"');
                        i = j + 1;
                    } else {
                        i = j; // the quote groups
                    }
                } else {
                    argument.append(ile, '\\');
                    i = j;
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes, `"a""b"` gives a"b.
                if (wCudzyslowie && i + 1 < n && tekst[i + 1] == '"') {
                    argument.push_back('"');
                    i += 2;
                    continue;
                }
                wCudzyslowie = !wCudzyslowie;
                ++i;
                continue;
            }
            argument.push_back(c);
            ++i;
        }
        // If the text ends inside an open quote, what was read so far is still kept.
        argumenty.push_back(std::move(argument));
    }
    return argumenty;
}

} // namespace zapasnik::platforma

// Walking and deleting folder trees: links (symbolic links, junctions on Windows) are seen as links,
// folders are told apart by their identity on the file system, and deleting never follows a link nor
// enters another file system mounted inside the tree. Plain C++ (no Qt); paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zapasnik::platforma {

// What an entry is, or for a link, what it leads to.
enum class RodzajWpisu
{
    Plik,
    Katalog,
    Inny, // a device, a FIFO, a socket
    Brak, // a link that leads nowhere
};

struct WpisKatalogu
{
    // The name as UTF-8. When the name is not valid text in the file system's encoding
    // (`poprawnaNazwa` false), this only shows it: the entry cannot be reached by it.
    std::string nazwa;
    bool poprawnaNazwa = true;
    bool dowiazanie = false; // a symbolic link or a junction
    bool ukryty = false;     // a name with a leading dot (Linux), the hidden attribute (Windows)
    RodzajWpisu rodzaj = RodzajWpisu::Brak; // for a link: what it leads to, the link followed
    // Of the entry itself, a link not followed: size in bytes and the last change, in milliseconds
    // since 1970-01-01 UTC.
    std::uint64_t rozmiar = 0;
    std::int64_t czasModyfikacji = 0;
};

// Which object a path leads to: equal identities are one file or folder, whatever the path.
struct Tozsamosc
{
    std::uint64_t urzadzenie = 0;
    std::uint64_t wezel = 0;
    friend bool operator==(const Tozsamosc&, const Tozsamosc&) = default;
};

// The identity of what `sciezka` leads to, links followed. False when it cannot be read.
bool CzytajTozsamosc(const std::string& sciezka, Tozsamosc& tozsamosc);

// Lists the folder `katalog` (a link to a folder is followed) without "." and "..", in no particular
// order, and gives the folder's identity. False when the folder cannot be listed: missing, not a
// folder, no right to read it, or an entry in it whose kind cannot be read.
bool CzytajKatalog(const std::string& katalog, std::vector<WpisKatalogu>& wpisy, Tozsamosc& tozsamosc);

// True when `sciezka` is too long for the system's ordinary file functions, so that no program that
// opens files by their path (the ZIP library among them) can open it.
bool CzySciezkaZaDluga(const std::string& sciezka);

// Deletes `sciezka` and, when it is a folder, everything in it, read-only files and folders too.
// A link is removed as a link: what it leads to is never touched, also when `sciezka` itself is one.
// A folder on which another file system is mounted is neither entered nor removed, so the folders
// that hold it stay too. True when nothing of `sciezka` is left (also when it did not exist).
bool UsunDrzewo(const std::string& sciezka);

} // namespace zapasnik::platforma

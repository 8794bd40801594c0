// The deflated entries of one archive, compressed on worker threads ahead of libzip's writing.
//
// Each file is given to libzip as a source whose data are deflated already (the route libzip takes
// when it copies an entry from another archive): libzip writes them as they are and takes the CRC and
// the sizes from the source once it has read them. The workers take the files in archive order; a file
// up to `granicaCalosci` bytes is read and deflated whole with libdeflate, a larger one in pieces of
// `czesc` bytes with zlib, each piece primed with the 32 KiB before it and ended with a sync flush (the
// last with the stream's end), so that the pieces of one big file are compressed side by side too and
// their concatenation is one deflate stream. The data in flight (pieces read, compressed pieces not yet
// written) stay within `budzet` bytes: a worker waits while it is spent.
//
// A file may come with the entry of an earlier archive that holds the same name, size and time. For a
// file compressed whole, when its CRC-32 is that entry's, the worker reads the entry's deflated data as
// they are and inflates them once; data that give back exactly the file's bytes are written instead of
// new ones, anything else (a damaged, changed or unreadable archive) and the file is deflated as usual.
// Entries of files up to `inflacjaWCalosci` bytes are inflated whole with libdeflate, into a buffer
// each worker keeps (outside the budget); larger ones a small step at a time with zlib. A big file is
// never held whole: one worker reads it a step at a time for its CRC-32 and inflates the entry a step
// at a time, checking that it is one whole stream of the file's size and CRC; then the entry's
// deflated data are copied in pieces of `czesc` bytes, as the file's own pieces would have been
// compressed otherwise. When the check fails the file's pieces are deflated as usual.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <zip.h>

namespace zapasnik {

class KompresjaRownolegla
{
public:
    struct Ustawienia
    {
        int watki = 1;  // at least 1
        int poziom = 6; // deflate level, 1 to 9
        std::size_t budzet = std::size_t(40) << 20;
        std::size_t granicaCalosci = std::size_t(8) << 20;
        std::size_t czesc = std::size_t(1) << 20;
        std::size_t inflacjaWCalosci = std::size_t(1) << 20;
        // The earlier archive whose entries `dodaj` may name (as libzip takes paths); empty: none.
        QByteArray wczesniejszeArchiwum;
    };

    // An entry of the earlier archive that may hold a file's deflated data, as its central directory
    // gave them.
    struct WpisWczesniejszy
    {
        zip_uint64_t indeks = 0;
        QByteArray nazwa;
        zip_uint32_t crc = 0;
        zip_uint64_t rozmiarSkompresowany = 0;
    };

    // `czekanie` is called on the reading (calling) thread about every 20 ms while libzip waits for a
    // worker; when it returns false the read fails with ZIP_ER_CANCELLED.
    KompresjaRownolegla(const Ustawienia& ustawienia, std::function<bool()> czekanie);
    // Stops the workers (a piece being compressed is finished and thrown away) and joins them.
    ~KompresjaRownolegla();

    KompresjaRownolegla(const KompresjaRownolegla&) = delete;
    KompresjaRownolegla& operator=(const KompresjaRownolegla&) = delete;

    // Before `uruchom`: a file of `rozmiar` bytes (more than 0) at `sciezka` (as libzip takes paths),
    // with the modification time and file attributes its entry gets. Gives the source of its deflated
    // data (owned by the caller until handed to libzip), or null with `blad` set. `wczesniejszy` (when
    // given) is the earlier archive's entry whose data it may take.
    zip_source_t* dodaj(const QByteArray& sciezka, zip_uint64_t rozmiar, std::time_t czas,
                        const zip_file_attributes_t& atrybuty, zip_error_t* blad,
                        const WpisWczesniejszy* wczesniejszy = nullptr);

    // The files whose data came from the earlier archive so far.
    std::size_t ilePrzejetych() const;

    // Starts the workers.
    void uruchom();

    // Stops the workers and joins them; the sources fail every read from then on.
    void zatrzymaj();

    struct Stan;

private:
    std::shared_ptr<Stan> m_stan;
};

} // namespace zapasnik

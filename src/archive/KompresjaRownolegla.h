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
    // data (owned by the caller until handed to libzip), or null with `blad` set.
    zip_source_t* dodaj(const QByteArray& sciezka, zip_uint64_t rozmiar, std::time_t czas,
                        const zip_file_attributes_t& atrybuty, zip_error_t* blad);

    // Starts the workers.
    void uruchom();

    // Stops the workers and joins them; the sources fail every read from then on.
    void zatrzymaj();

    struct Stan;

private:
    std::shared_ptr<Stan> m_stan;
};

} // namespace zapasnik

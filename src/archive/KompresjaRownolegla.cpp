#include "archive/KompresjaRownolegla.h"

#include "platform/Alokator.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <libdeflate.h>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <zlib.h>

namespace zapasnik {

namespace {

constexpr std::size_t OKNO = 32768;      // deflate's window: the dictionary a piece is primed with
constexpr std::size_t KROK = 256 * 1024; // a big file and its earlier entry are checked this much at a time

// Bytes that are written before they are read: a buffer grown for them is not cleared first.
template <class T> struct BezZerowania : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = BezZerowania<U>;
    };
    using std::allocator<T>::allocator;
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using Bajty = std::vector<unsigned char, BezZerowania<unsigned char>>;

// The general purpose bits 1-2 of a deflated entry, as libzip sets them for the level: "fast" for 1-2,
// "maximum" for 8-9, "normal" otherwise (Info-ZIP shows defF, defX, defN).
zip_uint16_t BityPoziomu(int poziom)
{
    if (poziom < 3)
        return 2 << 1;
    if (poziom > 7)
        return 1 << 1;
    return 0;
}

enum class StanCzesci
{
    Czeka,
    WToku,
    Gotowa,
    Zwolniona,
};

enum class RodzajCzesci
{
    Dane,        // the file's bytes, deflated here
    Sprawdzenie, // a big file against its earlier entry: no data, only the choice
    Kopia,       // a stretch of the earlier entry's deflated data, as they are
};

// What a big file with an earlier entry takes: its pieces are planned both ways and the check of the
// entry chooses the ones that are done.
enum class Wybor
{
    Brak, // nothing to choose: no earlier entry, or a file compressed whole
    Nieznany,
    Przejety,
    Kompresja,
};

// One piece of work: a whole file, one piece of a big one, or (for a big file with an earlier entry)
// its check or one stretch of the entry's data.
struct Czesc
{
    RodzajCzesci rodzaj = RodzajCzesci::Dane;
    std::size_t plik = 0;
    zip_uint64_t od = 0;
    zip_uint64_t dlugosc = 0;
    bool calosc = false;   // the whole file, with libdeflate
    bool ostatnia = false; // the last piece of its file: ends the deflate stream
    StanCzesci stan = StanCzesci::Czeka;
    Bajty dane;                 // deflated
    std::size_t rezerwacja = 0; // bytes of the budget it holds
    uLong crc = 0;
    zip_uint64_t przeczytane = 0;
    bool koniec = false;   // the file ended here (it is shorter than it was): the stream ends here
    bool przejeta = false; // the deflated data are the earlier archive's
};

struct Plik
{
    QByteArray sciezka;
    zip_uint64_t rozmiar = 0;
    std::time_t czas = 0;
    zip_file_attributes_t atrybuty{};
    std::size_t pierwsza = 0;
    std::size_t liczba = 0;
    // The reading side (the calling thread only).
    bool otwarty = false;
    bool skonczony = false;
    bool porzucony = false; // under the lock: its pieces are not wanted any more
    std::size_t biezaca = 0;
    std::size_t pozycja = 0;
    uLong crc = 0;
    zip_uint64_t rozmiarWe = 0;
    zip_uint64_t rozmiarWy = 0;
    zip_error_t blad{};
    std::optional<KompresjaRownolegla::WpisWczesniejszy> wczesniejszy;
    // A big file with an earlier entry: its pieces are the check, then `kopii` stretches of the entry,
    // then the file's own pieces.
    Wybor wybor = Wybor::Brak; // under the lock
    std::size_t kopii = 0;
};

// A worker's own reading of the earlier archive: libzip's archives are not shared between threads.
class CzytnikWczesniejszego
{
public:
    CzytnikWczesniejszego(QByteArray sciezka, std::size_t inflacjaWCalosci)
        : m_sciezka(std::move(sciezka)), m_inflacjaWCalosci(inflacjaWCalosci)
    {
    }
    ~CzytnikWczesniejszego()
    {
        if (m_archiwum)
            zip_discard(m_archiwum);
        if (m_inflacja)
            inflateEnd(&m_strumien);
        if (m_dekompresor)
            libdeflate_free_decompressor(m_dekompresor);
    }
    CzytnikWczesniejszego(const CzytnikWczesniejszego&) = delete;
    CzytnikWczesniejszego& operator=(const CzytnikWczesniejszego&) = delete;

    // True with `wyjscie` holding the entry's deflated data as they are, when they inflate to exactly the
    // `n` bytes of `dane`; false for any doubt (the archive gone or damaged, the entry not the one named).
    bool wez(const KompresjaRownolegla::WpisWczesniejszy& wpis, const unsigned char* dane, std::size_t n,
             Bajty& wyjscie)
    {
        // Deflate never needs much more than the data themselves; more is no entry of ours.
        if (!otworz() || !naglowekZgodny(wpis, n))
            return false;
        zip_file_t* plik = zip_fopen_index(m_archiwum, wpis.indeks, ZIP_FL_COMPRESSED);
        if (!plik)
            return false;
        wyjscie.resize(std::size_t(wpis.rozmiarSkompresowany));
        std::size_t przeczytane = 0;
        while (przeczytane < wyjscie.size()) {
            const zip_int64_t ile =
                zip_fread(plik, wyjscie.data() + przeczytane, wyjscie.size() - przeczytane);
            if (ile <= 0)
                break;
            przeczytane += std::size_t(ile);
        }
        zip_fclose(plik);
        if (przeczytane != wyjscie.size())
            return false;
        return zgodne(wyjscie, dane, n);
    }

    // True when the file at `sciezka` has now exactly `rozmiar` bytes whose CRC-32 is the entry's, and
    // the entry's deflated data are one whole deflate stream that inflates to `rozmiar` bytes of that
    // CRC. The file and the entry are read a step at a time; `dalej` (asked at every step) stops the
    // check with false.
    template <class Dalej>
    bool sprawdz(const KompresjaRownolegla::WpisWczesniejszy& wpis, const QByteArray& sciezka,
                 zip_uint64_t rozmiar, Dalej dalej)
    {
        if (!otworz() || !naglowekZgodny(wpis, rozmiar))
            return false;
        if (m_krokWe.size() < KROK)
            m_krokWe.resize(KROK);
        // The file on the disk first: a changed one is found without touching the archive.
        {
            zip_error_t blad;
            zip_error_init(&blad);
            zip_source_t* zrodlo = zip_source_file_create(sciezka.constData(), 0, 0, &blad);
            zip_error_fini(&blad);
            if (!zrodlo)
                return false;
            bool dobrze = zip_source_open(zrodlo) == 0;
            zip_uint64_t przeczytane = 0;
            std::uint32_t crc = 0;
            while (dobrze) {
                if (!dalej()) {
                    dobrze = false;
                    break;
                }
                const zip_int64_t n = zip_source_read(zrodlo, m_krokWe.data(), m_krokWe.size());
                if (n < 0)
                    dobrze = false;
                if (n <= 0)
                    break;
                przeczytane += zip_uint64_t(n);
                if (przeczytane > rozmiar)
                    dobrze = false;
                else
                    crc = libdeflate_crc32(crc, m_krokWe.data(), std::size_t(n));
            }
            if (dobrze)
                zip_source_close(zrodlo);
            zip_source_free(zrodlo);
            if (!dobrze || przeczytane != rozmiar || crc != wpis.crc)
                return false;
        }
        zip_file_t* plik = zip_fopen_index(m_archiwum, wpis.indeks, ZIP_FL_COMPRESSED);
        if (!plik)
            return false;
        bool dobrze = inflateReset(&m_strumien) == Z_OK;
        zip_uint64_t wziete = 0, wydane = 0;
        uLong crc = crc32(0, nullptr, 0);
        bool koniecStrumienia = false;
        while (dobrze && wziete < wpis.rozmiarSkompresowany) {
            if (!dalej()) {
                dobrze = false;
                break;
            }
            const std::size_t ile =
                std::size_t(std::min<zip_uint64_t>(KROK, wpis.rozmiarSkompresowany - wziete));
            const zip_int64_t n = zip_fread(plik, m_krokWe.data(), ile);
            if (n <= 0) {
                dobrze = false;
                break;
            }
            wziete += zip_uint64_t(n);
            m_strumien.next_in = m_krokWe.data();
            m_strumien.avail_in = uInt(n);
            while (dobrze && m_strumien.avail_in > 0) {
                if (koniecStrumienia) {
                    dobrze = false; // bytes after the end of the stream
                    break;
                }
                m_strumien.next_out = m_bufor.data();
                m_strumien.avail_out = uInt(m_bufor.size());
                const int wynik = inflate(&m_strumien, Z_NO_FLUSH);
                if (wynik != Z_OK && wynik != Z_STREAM_END) {
                    dobrze = false;
                    break;
                }
                const std::size_t wyszlo = m_bufor.size() - m_strumien.avail_out;
                wydane += wyszlo;
                if (wydane > rozmiar) {
                    dobrze = false;
                    break;
                }
                crc = crc32_z(crc, m_bufor.data(), wyszlo);
                koniecStrumienia = wynik == Z_STREAM_END;
            }
        }
        zip_fclose(plik);
        return dobrze && koniecStrumienia && wziete == wpis.rozmiarSkompresowany && wydane == rozmiar &&
               crc == wpis.crc;
    }

    // The `n` bytes at `od` of the entry's deflated data, as they are, into `wyjscie`; false when they
    // cannot be read.
    bool kopiuj(const KompresjaRownolegla::WpisWczesniejszy& wpis, zip_uint64_t rozmiar, zip_uint64_t od,
                std::size_t n, Bajty& wyjscie)
    {
        if (!otworz() || !naglowekZgodny(wpis, rozmiar) || od + n > wpis.rozmiarSkompresowany)
            return false;
        zip_file_t* plik = zip_fopen_index(m_archiwum, wpis.indeks, ZIP_FL_COMPRESSED);
        if (!plik)
            return false;
        wyjscie.resize(n);
        bool dobrze = true;
        if (od > 0 && zip_fseek(plik, zip_int64_t(od), SEEK_SET) != 0) {
            // Not seekable: the bytes before are read and passed over.
            zip_uint64_t pominiete = 0;
            while (dobrze && pominiete < od) {
                const std::size_t ile = std::size_t(std::min<zip_uint64_t>(n, od - pominiete));
                const zip_int64_t wynik = zip_fread(plik, wyjscie.data(), ile);
                dobrze = wynik > 0;
                if (dobrze)
                    pominiete += zip_uint64_t(wynik);
            }
        }
        std::size_t przeczytane = 0;
        while (dobrze && przeczytane < n) {
            const zip_int64_t wynik = zip_fread(plik, wyjscie.data() + przeczytane, n - przeczytane);
            dobrze = wynik > 0;
            if (dobrze)
                przeczytane += std::size_t(wynik);
        }
        zip_fclose(plik);
        return dobrze;
    }

private:
    // The entry the central directory gave is still the one named: the same name, sizes and CRC, deflated,
    // not encrypted, and no larger than deflate ever makes `rozmiar` bytes.
    bool naglowekZgodny(const KompresjaRownolegla::WpisWczesniejszy& wpis, zip_uint64_t rozmiar)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr zip_uint64_t POTRZEBNE =
            ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        return zip_stat_index(m_archiwum, wpis.indeks, ZIP_FL_ENC_RAW, &st) == 0 &&
               (st.valid & POTRZEBNE) == POTRZEBNE && wpis.nazwa == st.name && st.size == rozmiar &&
               st.comp_size == wpis.rozmiarSkompresowany && st.crc == wpis.crc &&
               st.comp_method == ZIP_CM_DEFLATE &&
               !((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) &&
               st.comp_size <= rozmiar + rozmiar / 8 + 65536;
    }

    // True when `skompresowane` is one whole deflate stream that inflates to exactly the `n` bytes of
    // `dane`. A small file is inflated whole and compared; a larger one a small step at a time, each
    // step compared: no second copy of it is held.
    bool zgodne(const Bajty& skompresowane, const unsigned char* dane, std::size_t n)
    {
        if (n <= m_inflacjaWCalosci && m_dekompresor) {
            if (m_calosc.size() < n)
                m_calosc.resize(n);
            std::size_t wzieteWe = 0, wydaneWy = 0;
            return libdeflate_deflate_decompress_ex(m_dekompresor, skompresowane.data(), skompresowane.size(),
                                                    m_calosc.data(), n, &wzieteWe,
                                                    &wydaneWy) == LIBDEFLATE_SUCCESS &&
                   wzieteWe == skompresowane.size() && wydaneWy == n &&
                   std::memcmp(m_calosc.data(), dane, n) == 0;
        }
        if (inflateReset(&m_strumien) != Z_OK)
            return false;
        m_strumien.next_in = const_cast<unsigned char*>(skompresowane.data());
        m_strumien.avail_in = uInt(skompresowane.size());
        std::size_t porownane = 0;
        for (;;) {
            m_strumien.next_out = m_bufor.data();
            m_strumien.avail_out = uInt(m_bufor.size());
            const int wynik = inflate(&m_strumien, Z_NO_FLUSH);
            if (wynik != Z_OK && wynik != Z_STREAM_END)
                return false;
            const std::size_t ile = m_bufor.size() - m_strumien.avail_out;
            if (ile > n - porownane || std::memcmp(m_bufor.data(), dane + porownane, ile) != 0)
                return false;
            porownane += ile;
            if (wynik == Z_STREAM_END)
                return porownane == n && m_strumien.avail_in == 0;
        }
    }

    bool otworz()
    {
        if (m_proba)
            return m_archiwum != nullptr;
        m_proba = true;
        m_inflacja = inflateInit2(&m_strumien, -15) == Z_OK;
        if (!m_inflacja)
            return false;
        m_bufor.resize(65536);
        m_dekompresor = libdeflate_alloc_decompressor();
        zip_error_t blad;
        zip_error_init(&blad);
        zip_source_t* zrodlo = zip_source_file_create(m_sciezka.constData(), 0, -1, &blad);
        if (zrodlo) {
            m_archiwum = zip_open_from_source(zrodlo, ZIP_RDONLY, &blad);
            if (!m_archiwum)
                zip_source_free(zrodlo);
        }
        zip_error_fini(&blad);
        return m_archiwum != nullptr;
    }

    QByteArray m_sciezka;
    std::size_t m_inflacjaWCalosci;
    bool m_proba = false;
    zip_t* m_archiwum = nullptr;
    z_stream m_strumien{};
    bool m_inflacja = false;
    std::vector<unsigned char> m_bufor;
    libdeflate_decompressor* m_dekompresor = nullptr;
    Bajty m_calosc; // a small file inflated whole
    Bajty m_krokWe; // a step of a big file, or of its earlier entry
};

} // namespace

struct KompresjaRownolegla::Stan
{
    Ustawienia ustawienia;
    std::function<bool()> czekanie;

    std::mutex mutex;
    std::condition_variable zmianaDlaPracownikow;
    std::condition_variable zmianaDlaCzytajacego;
    std::vector<Plik> pliki;
    std::deque<Czesc> czesci;
    std::size_t nastepna = 0; // the next piece to take
    std::size_t zajete = 0;   // bytes of the budget held
    bool stop = false;
    bool bladPracownika = false;
    int kodZip = ZIP_ER_OK;
    int kodSystemu = 0;
    std::size_t przejete = 0; // files whose data came from the earlier archive
    std::vector<std::thread> watki;

    void pracuj();
    bool wykonaj(Czesc& czesc, libdeflate_compressor* kompresor, z_stream& strumien,
                 CzytnikWczesniejszego& wczesniejsze, int& kodZip, int& kodSystemu);
    void zwolnij(Czesc& czesc);
    void porzuc(std::size_t plik);
    zip_int64_t czytaj(std::size_t plik, unsigned char* dane, zip_uint64_t dlugosc);
};

namespace {

struct ZrodloPliku
{
    std::shared_ptr<KompresjaRownolegla::Stan> stan;
    std::size_t plik;
};

// Reads up to `dlugosc` bytes at `od` of the file; fewer only when the file ends first. False with the
// error codes when the file cannot be opened or read.
bool CzytajZPliku(const QByteArray& sciezka, zip_uint64_t od, std::size_t dlugosc, unsigned char* cel,
                  std::size_t& przeczytane, int& kodZip, int& kodSystemu)
{
    przeczytane = 0;
    zip_error_t blad;
    zip_error_init(&blad);
    zip_source_t* zrodlo = zip_source_file_create(sciezka.constData(), 0, 0, &blad);
    if (!zrodlo) {
        kodZip = zip_error_code_zip(&blad);
        kodSystemu = zip_error_code_system(&blad);
        zip_error_fini(&blad);
        return false;
    }
    zip_error_fini(&blad);
    bool dobrze = zip_source_open(zrodlo) == 0;
    if (dobrze && od > 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(zrodlo, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size < od) {
            zip_source_close(zrodlo);
            zip_source_free(zrodlo);
            return true; // the file is shorter now: nothing is left at this offset
        }
        dobrze = zip_source_seek(zrodlo, zip_int64_t(od), SEEK_SET) == 0;
    }
    while (dobrze && przeczytane < dlugosc) {
        const zip_int64_t n = zip_source_read(zrodlo, cel + przeczytane, dlugosc - przeczytane);
        if (n < 0)
            dobrze = false;
        else if (n == 0)
            break;
        else
            przeczytane += std::size_t(n);
    }
    if (!dobrze) {
        zip_error_t* e = zip_source_error(zrodlo);
        kodZip = zip_error_code_zip(e);
        kodSystemu = zip_error_code_system(e);
    }
    zip_source_close(zrodlo);
    zip_source_free(zrodlo);
    return dobrze;
}

zip_int64_t ObsluzZrodlo(void* dane, void* bufor, zip_uint64_t dlugosc, zip_source_cmd_t polecenie)
{
    auto* zrodlo = static_cast<ZrodloPliku*>(dane);
    KompresjaRownolegla::Stan& stan = *zrodlo->stan;
    Plik& plik = stan.pliki[zrodlo->plik];
    switch (polecenie) {
    case ZIP_SOURCE_OPEN:
        if (plik.otwarty || plik.skonczony) {
            zip_error_set(&plik.blad, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        plik.otwarty = true;
        {
            // libzip writes the entries in the order they were added: anything before this file that was
            // not read will not be, and must not hold the budget.
            std::lock_guard blokada(stan.mutex);
            for (std::size_t i = 0; i < zrodlo->plik; ++i) {
                if (!stan.pliki[i].skonczony)
                    stan.porzuc(i);
            }
        }
        return 0;
    case ZIP_SOURCE_READ:
        return stan.czytaj(zrodlo->plik, static_cast<unsigned char*>(bufor), dlugosc);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (dlugosc < sizeof(zip_stat_t)) {
            zip_error_set(&plik.blad, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(bufor);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = plik.czas;
        st->size = plik.rozmiar;
        if (plik.skonczony) {
            st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
            st->size = plik.rozmiarWe;
            st->crc = zip_uint32_t(plik.crc);
            st->comp_size = plik.rozmiarWy;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        if (dlugosc < sizeof(zip_file_attributes_t)) {
            zip_error_set(&plik.blad, ZIP_ER_INVAL, 0);
            return -1;
        }
        std::memcpy(bufor, &plik.atrybuty, sizeof(zip_file_attributes_t));
        return sizeof(zip_file_attributes_t);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&plik.blad, bufor, dlugosc);
    case ZIP_SOURCE_FREE:
        if (!plik.skonczony) {
            std::lock_guard blokada(stan.mutex);
            stan.porzuc(zrodlo->plik);
        }
        zip_error_fini(&plik.blad);
        delete zrodlo;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&plik.blad, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Bytes a piece holds at most while it is compressed: what is read and room for the deflated data (or
// an earlier entry's, which are never larger).
std::size_t Rezerwacja(const Czesc& czesc)
{
    if (czesc.rodzaj == RodzajCzesci::Sprawdzenie)
        return 0; // the steps are the worker's own, outside the budget
    if (czesc.rodzaj == RodzajCzesci::Kopia)
        return std::size_t(czesc.dlugosc);
    const std::size_t wejscie = std::size_t(czesc.dlugosc) + (czesc.od > 0 ? OKNO : 0);
    return wejscie + std::size_t(czesc.dlugosc) + std::size_t(czesc.dlugosc / 8) + 65536;
}

} // namespace

void KompresjaRownolegla::Stan::zwolnij(Czesc& czesc)
{
    zajete -= czesc.rezerwacja;
    czesc.rezerwacja = 0;
    czesc.stan = StanCzesci::Zwolniona;
    Bajty().swap(czesc.dane);
    zmianaDlaPracownikow.notify_all();
}

void KompresjaRownolegla::Stan::porzuc(std::size_t indeks)
{
    Plik& plik = pliki[indeks];
    plik.porzucony = true;
    for (std::size_t i = plik.pierwsza; i < plik.pierwsza + plik.liczba; ++i) {
        if (czesci[i].stan == StanCzesci::Gotowa)
            zwolnij(czesci[i]);
    }
}

bool KompresjaRownolegla::Stan::wykonaj(Czesc& czesc, libdeflate_compressor* kompresor, z_stream& strumien,
                                        CzytnikWczesniejszego& wczesniejsze, int& kodZip, int& kodSystemu)
{
    const Plik& plik = pliki[czesc.plik];
    if (czesc.rodzaj == RodzajCzesci::Sprawdzenie) {
        // The file is the earlier entry's when it checks out; the pieces of the choice carry its data.
        czesc.przejeta = wczesniejsze.sprawdz(*plik.wczesniejszy, plik.sciezka, plik.rozmiar, [this] {
            std::lock_guard blokada(mutex);
            return !stop;
        });
        czesc.crc = plik.wczesniejszy->crc;
        czesc.przeczytane = plik.rozmiar;
        return true;
    }
    if (czesc.rodzaj == RodzajCzesci::Kopia) {
        // Checked whole before; the bytes themselves are the CRC's of the file's data.
        czesc.crc = 0;
        czesc.przeczytane = 0;
        if (!wczesniejsze.kopiuj(*plik.wczesniejszy, plik.rozmiar, czesc.od, std::size_t(czesc.dlugosc),
                                 czesc.dane)) {
            kodZip = ZIP_ER_READ;
            kodSystemu = 0;
            return false;
        }
        return true;
    }
    const std::size_t slownik = czesc.calosc ? 0 : std::size_t(std::min<zip_uint64_t>(czesc.od, OKNO));
    Bajty wejscie(slownik + std::size_t(czesc.dlugosc));
    std::size_t przeczytane = 0;
    if (!CzytajZPliku(plik.sciezka, czesc.od - slownik, wejscie.size(), wejscie.data(), przeczytane, kodZip,
                      kodSystemu))
        return false;
    if (przeczytane < slownik) {
        // The file is shorter now than the piece before this one: the stream ends with an empty block.
        przeczytane = slownik;
        std::fill(wejscie.begin(), wejscie.end(), (unsigned char)0);
        czesc.koniec = true;
        czesc.przeczytane = 0;
    } else {
        czesc.przeczytane = przeczytane - slownik;
        czesc.koniec = czesc.przeczytane < czesc.dlugosc;
    }
    const unsigned char* dane = wejscie.data() + slownik;
    const std::size_t n = std::size_t(czesc.przeczytane);
    czesc.crc = uLong(libdeflate_crc32(0, dane, n));

    Bajty wyjscie;
    if (czesc.calosc && plik.wczesniejszy && !czesc.koniec && czesc.crc == plik.wczesniejszy->crc &&
        wczesniejsze.wez(*plik.wczesniejszy, dane, n, wyjscie)) {
        czesc.przejeta = true;
    } else if (czesc.calosc) {
        wyjscie.resize(libdeflate_deflate_compress_bound(kompresor, n));
        const std::size_t m = libdeflate_deflate_compress(kompresor, dane, n, wyjscie.data(), wyjscie.size());
        if (m == 0) {
            kodZip = ZIP_ER_INTERNAL;
            kodSystemu = 0;
            return false;
        }
        wyjscie.resize(m);
    } else {
        if (deflateReset(&strumien) != Z_OK ||
            (slownik > 0 && deflateSetDictionary(&strumien, wejscie.data(), uInt(slownik)) != Z_OK)) {
            kodZip = ZIP_ER_ZLIB;
            kodSystemu = Z_STREAM_ERROR;
            return false;
        }
        const bool konczy = czesc.ostatnia || czesc.koniec;
        wyjscie.resize(deflateBound(&strumien, uLong(n)) + 64);
        strumien.next_in = const_cast<unsigned char*>(dane);
        strumien.avail_in = uInt(n);
        std::size_t zapisane = 0;
        for (;;) {
            strumien.next_out = wyjscie.data() + zapisane;
            strumien.avail_out = uInt(wyjscie.size() - zapisane);
            const int wynik = deflate(&strumien, konczy ? Z_FINISH : Z_SYNC_FLUSH);
            zapisane = wyjscie.size() - strumien.avail_out;
            if (wynik == Z_STREAM_ERROR) {
                kodZip = ZIP_ER_ZLIB;
                kodSystemu = wynik;
                return false;
            }
            if ((konczy && wynik == Z_STREAM_END) || (!konczy && strumien.avail_out > 0))
                break;
            wyjscie.resize(wyjscie.size() + 65536);
        }
        wyjscie.resize(zapisane);
    }
    Bajty().swap(wejscie);
    if (czesc.przejeta)
        czesc.dane = std::move(wyjscie); // read to its exact size
    else
        czesc.dane.assign(wyjscie.begin(), wyjscie.end()); // no more memory than the data need
    return true;
}

void KompresjaRownolegla::Stan::pracuj()
{
    libdeflate_compressor* kompresor = libdeflate_alloc_compressor(ustawienia.poziom);
    CzytnikWczesniejszego wczesniejsze(ustawienia.wczesniejszeArchiwum, ustawienia.inflacjaWCalosci);
    z_stream strumien{};
    const bool zlibGotowy =
        deflateInit2(&strumien, ustawienia.poziom, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;

    std::unique_lock blokada(mutex);
    if (!kompresor || !zlibGotowy) {
        if (!bladPracownika) {
            bladPracownika = true;
            kodZip = ZIP_ER_MEMORY;
            kodSystemu = 0;
        }
        stop = true;
    }
    // The pieces of a big file's choice that was not made are never done.
    const auto niepotrzebna = [this](const Czesc& c) {
        const Plik& p = pliki[c.plik];
        return p.porzucony || (p.wybor == Wybor::Przejety && c.rodzaj == RodzajCzesci::Dane) ||
               (p.wybor == Wybor::Kompresja && c.rodzaj == RodzajCzesci::Kopia);
    };
    while (!stop) {
        while (nastepna < czesci.size() && niepotrzebna(czesci[nastepna]))
            czesci[nastepna++].stan = StanCzesci::Zwolniona;
        if (nastepna == czesci.size())
            break;
        Czesc& czesc = czesci[nastepna];
        if (czesc.rodzaj != RodzajCzesci::Sprawdzenie && pliki[czesc.plik].wybor == Wybor::Nieznany) {
            zmianaDlaPracownikow.wait(blokada); // the check of the file is still going
            continue;
        }
        const std::size_t potrzeba = Rezerwacja(czesc);
        // An empty budget takes any piece, so that a piece larger than the budget still goes.
        if (zajete > 0 && zajete + potrzeba > ustawienia.budzet) {
            zmianaDlaPracownikow.wait(blokada);
            continue;
        }
        ++nastepna;
        czesc.stan = StanCzesci::WToku;
        czesc.rezerwacja = potrzeba;
        zajete += potrzeba;
        blokada.unlock();

        int bladZip = ZIP_ER_OK, bladSystemu = 0;
        bool dobrze = false;
        try {
            dobrze = wykonaj(czesc, kompresor, strumien, wczesniejsze, bladZip, bladSystemu);
        } catch (const std::bad_alloc&) {
            bladZip = ZIP_ER_MEMORY;
        }

        blokada.lock();
        if (!dobrze) {
            if (!bladPracownika) {
                bladPracownika = true;
                kodZip = bladZip;
                kodSystemu = bladSystemu;
            }
            stop = true;
        }
        if (czesc.rodzaj == RodzajCzesci::Sprawdzenie)
            pliki[czesc.plik].wybor = czesc.przejeta ? Wybor::Przejety : Wybor::Kompresja;
        if (stop || pliki[czesc.plik].porzucony) {
            zwolnij(czesc);
        } else {
            zajete -= czesc.rezerwacja - czesc.dane.size();
            czesc.rezerwacja = czesc.dane.size();
            czesc.stan = StanCzesci::Gotowa;
            if (czesc.przejeta)
                ++przejete;
        }
        zmianaDlaPracownikow.notify_all();
        zmianaDlaCzytajacego.notify_all();
    }
    blokada.unlock();
    if (zlibGotowy)
        deflateEnd(&strumien);
    if (kompresor)
        libdeflate_free_compressor(kompresor);
}

zip_int64_t KompresjaRownolegla::Stan::czytaj(std::size_t indeks, unsigned char* cel, zip_uint64_t dlugosc)
{
    Plik& plik = pliki[indeks];
    zip_uint64_t skopiowane = 0;
    std::unique_lock blokada(mutex);
    while (skopiowane < dlugosc && !plik.skonczony) {
        if (bladPracownika) {
            zip_error_set(&plik.blad, kodZip, kodSystemu);
            return -1;
        }
        if (stop || plik.porzucony) {
            zip_error_set(&plik.blad, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        Czesc& czesc = czesci[plik.pierwsza + plik.biezaca];
        if (czesc.stan != StanCzesci::Gotowa) {
            // The pump runs here, on the calling thread, while a worker finishes the piece.
            if (!zmianaDlaCzytajacego.wait_for(blokada, std::chrono::milliseconds(20),
                                               [&] { return czesc.stan == StanCzesci::Gotowa || stop; })) {
                blokada.unlock();
                const bool dalej = !czekanie || czekanie();
                blokada.lock();
                if (!dalej) {
                    zip_error_set(&plik.blad, ZIP_ER_CANCELLED, 0);
                    return -1;
                }
            }
            continue;
        }
        const std::size_t ile =
            std::size_t(std::min<zip_uint64_t>(dlugosc - skopiowane, czesc.dane.size() - plik.pozycja));
        std::memcpy(cel + skopiowane, czesc.dane.data() + plik.pozycja, ile);
        skopiowane += ile;
        plik.pozycja += ile;
        if (plik.pozycja == czesc.dane.size()) {
            const bool ostatnia = czesc.ostatnia || czesc.koniec;
            if (czesc.rodzaj == RodzajCzesci::Sprawdzenie && !czesc.przejeta) {
                // The file is deflated anew: its own pieces follow the entry's stretches.
                zwolnij(czesc);
                plik.biezaca += 1 + plik.kopii;
                continue;
            }
            plik.crc = crc32_combine(plik.crc, czesc.crc, z_off_t(czesc.przeczytane));
            plik.rozmiarWe += czesc.przeczytane;
            plik.rozmiarWy += czesc.dane.size();
            zwolnij(czesc);
            plik.pozycja = 0;
            if (ostatnia)
                plik.skonczony = true;
            else
                ++plik.biezaca;
        }
    }
    return zip_int64_t(skopiowane);
}

KompresjaRownolegla::KompresjaRownolegla(const Ustawienia& ustawienia, std::function<bool()> czekanie)
    : m_stan(std::make_shared<Stan>())
{
    m_stan->ustawienia = ustawienia;
    m_stan->ustawienia.watki = std::max(1, ustawienia.watki);
    m_stan->ustawienia.czesc = std::max<std::size_t>(ustawienia.czesc, OKNO);
    m_stan->czekanie = std::move(czekanie);
    // The pieces' buffers come and go by the hundred: freed, their memory goes back to the system.
    platforma::OddawajDuzeBloki();
}

KompresjaRownolegla::~KompresjaRownolegla()
{
    zatrzymaj();
}

zip_source_t* KompresjaRownolegla::dodaj(const QByteArray& sciezka, zip_uint64_t rozmiar, std::time_t czas,
                                         const zip_file_attributes_t& atrybuty, zip_error_t* blad,
                                         const WpisWczesniejszy* wczesniejszy)
{
    Stan& stan = *m_stan;
    Plik plik;
    plik.sciezka = sciezka;
    plik.rozmiar = rozmiar;
    plik.czas = czas;
    plik.atrybuty = atrybuty;
    // What libzip's own deflating gives an entry: the version needed for deflate, the level's bits.
    plik.atrybuty.valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
    plik.atrybuty.version_needed = std::max<zip_uint8_t>(
        (atrybuty.valid & ZIP_FILE_ATTRIBUTES_VERSION_NEEDED) ? atrybuty.version_needed : 0, 20);
    if (!(atrybuty.valid & ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS)) {
        plik.atrybuty.general_purpose_bit_mask = 0;
        plik.atrybuty.general_purpose_bit_flags = 0;
    }
    plik.atrybuty.general_purpose_bit_mask |= 0x0006;
    plik.atrybuty.general_purpose_bit_flags = zip_uint16_t(
        (plik.atrybuty.general_purpose_bit_flags & ~0x0006) | BityPoziomu(stan.ustawienia.poziom));
    zip_error_init(&plik.blad);
    plik.pierwsza = stan.czesci.size();
    if (rozmiar <= stan.ustawienia.granicaCalosci) {
        if (wczesniejszy && !stan.ustawienia.wczesniejszeArchiwum.isEmpty())
            plik.wczesniejszy = *wczesniejszy;
        Czesc czesc;
        czesc.plik = stan.pliki.size();
        czesc.dlugosc = rozmiar;
        czesc.calosc = true;
        czesc.ostatnia = true;
        stan.czesci.push_back(std::move(czesc));
    } else {
        if (wczesniejszy && !stan.ustawienia.wczesniejszeArchiwum.isEmpty() &&
            wczesniejszy->rozmiarSkompresowany > 0 &&
            wczesniejszy->rozmiarSkompresowany <= rozmiar + rozmiar / 8 + 65536) {
            // The check first, then the entry's data in stretches of a piece's size, then the file's
            // own pieces: the check chooses which of the two are done and read.
            plik.wczesniejszy = *wczesniejszy;
            plik.wybor = Wybor::Nieznany;
            Czesc sprawdzenie;
            sprawdzenie.rodzaj = RodzajCzesci::Sprawdzenie;
            sprawdzenie.plik = stan.pliki.size();
            sprawdzenie.dlugosc = rozmiar;
            stan.czesci.push_back(std::move(sprawdzenie));
            const zip_uint64_t skompresowany = wczesniejszy->rozmiarSkompresowany;
            for (zip_uint64_t od = 0; od < skompresowany; od += stan.ustawienia.czesc) {
                Czesc kopia;
                kopia.rodzaj = RodzajCzesci::Kopia;
                kopia.plik = stan.pliki.size();
                kopia.od = od;
                kopia.dlugosc = std::min<zip_uint64_t>(stan.ustawienia.czesc, skompresowany - od);
                kopia.ostatnia = od + kopia.dlugosc == skompresowany;
                stan.czesci.push_back(std::move(kopia));
                ++plik.kopii;
            }
        }
        for (zip_uint64_t od = 0; od < rozmiar; od += stan.ustawienia.czesc) {
            Czesc czesc;
            czesc.plik = stan.pliki.size();
            czesc.od = od;
            czesc.dlugosc = std::min<zip_uint64_t>(stan.ustawienia.czesc, rozmiar - od);
            czesc.ostatnia = od + czesc.dlugosc == rozmiar;
            stan.czesci.push_back(std::move(czesc));
        }
    }
    plik.liczba = stan.czesci.size() - plik.pierwsza;
    stan.pliki.push_back(std::move(plik));

    auto* dane = new ZrodloPliku{m_stan, stan.pliki.size() - 1};
    zip_source_t* zrodlo = zip_source_function_create(ObsluzZrodlo, dane, blad);
    if (!zrodlo) {
        delete dane;
        std::lock_guard blokada(stan.mutex);
        stan.porzuc(stan.pliki.size() - 1);
    }
    return zrodlo;
}

std::size_t KompresjaRownolegla::ilePrzejetych() const
{
    std::lock_guard blokada(m_stan->mutex);
    return m_stan->przejete;
}

void KompresjaRownolegla::uruchom()
{
    Stan& stan = *m_stan;
    const int ile = int(std::min<std::size_t>(std::size_t(stan.ustawienia.watki), stan.czesci.size()));
    try {
        for (int i = 0; i < ile; ++i)
            stan.watki.emplace_back([s = m_stan] { s->pracuj(); });
    } catch (const std::system_error&) {
        // Fewer workers than asked for do the same work; none at all fails every read.
        if (stan.watki.empty()) {
            std::lock_guard blokada(stan.mutex);
            stan.bladPracownika = true;
            stan.kodZip = ZIP_ER_MEMORY;
            stan.stop = true;
        }
    }
}

void KompresjaRownolegla::zatrzymaj()
{
    Stan& stan = *m_stan;
    {
        std::lock_guard blokada(stan.mutex);
        stan.stop = true;
    }
    stan.zmianaDlaPracownikow.notify_all();
    stan.zmianaDlaCzytajacego.notify_all();
    for (std::thread& watek : stan.watki)
        watek.join();
    stan.watki.clear();
}

} // namespace zapasnik

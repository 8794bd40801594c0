// The job's ZIP writer, built on libzip.
#pragma once

#include "archive/PisarzZip.h"

#include <atomic>
#include <chrono>
#include <cstddef>

namespace zapasnik {

class ZipLibzip final : public PisarzZip
{
public:
    static constexpr int WSZYSTKIE_RDZENIE = -1;

    // How the writer works; the defaults are the job's.
    struct Ustawienia
    {
        // The deflate level of the compressed entries (1 to 9).
        int poziomKompresji = 6;
        // Worker threads that compress the deflated entries ahead of the writing (WSZYSTKIE_RDZENIE:
        // one per processor core); with 0 libzip reads and compresses everything itself while it
        // writes, on the calling thread.
        int watki = WSZYSTKIE_RDZENIE;
        // The least time between two looks at the stop request and reports of the progress (the window
        // hears from us about every 100 ms of work at the latest). Zero looks at every step of
        // libzip's progress.
        std::chrono::milliseconds odstepPompy{50};
        // The workers' limits: the bytes of data in flight (files read, compressed data not yet
        // written), the largest file compressed whole and the pieces larger files are cut into (at
        // least 32 KiB).
        std::size_t budzet = std::size_t(40) << 20;
        std::size_t granicaCalosci = std::size_t(8) << 20;
        std::size_t czesc = std::size_t(1) << 20;
        // The largest file whose entry taken from the earlier archive is checked by inflating it whole
        // (faster, with a buffer of that size for each worker); larger ones are inflated in steps.
        std::size_t inflacjaWCalosci = std::size_t(1) << 20;
    };

    ZipLibzip();
    explicit ZipLibzip(const Ustawienia& ustawienia);

    using PisarzZip::dodajDoArchiwum;
    // The stop request is asked and the progress told at most once per `Ustawienia::odstepPompy`.
    WynikZip dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                             const QStringList& specyfikacje, const Przerwanie& przerwanie,
                             PostepZip& postep) override;

    // Windows wildcard matching of a file name, without regard to case: "*" any run, "?" one
    // character; "*.*" takes every name, and a pattern ending in ".*" takes names without an
    // extension too ("raport.*" takes "raport").
    static bool PasujeDoWzorca(const QString& nazwa, const QString& wzorzec);

    // The entry name of the file at the full path `sciezka`: the path below the file-system root with
    // "/" between folders; a drive's letter ("C/Programy/...") or a network share's server and share
    // ("serwer/udzial/...") come first.
    static QString NazwaWpisu(const QString& sciezka);

    // True for the names whose extension marks data that is already compressed (jpg, zip, mp3, ...):
    // such files are stored as they are.
    static bool CzyBezKompresji(const QString& nazwaPliku);

    void wskazWczesniejszeArchiwum(const QString& archiwum) override { m_wczesniejsze = archiwum; }

private:
    WynikZip zapisz(const QString& archiwum, const QString& katalogBazowy, const QStringList& specyfikacje,
                    const Przerwanie& przerwanie, PostepZip& postep, std::atomic<quint64>& zapisane);

    int m_poziom;
    int m_watki;
    std::chrono::milliseconds m_odstepPompy;
    std::size_t m_budzet;
    std::size_t m_granicaCalosci;
    std::size_t m_czesc;
    std::size_t m_inflacjaWCalosci;
    QString m_wczesniejsze;
};

} // namespace zapasnik

// The job's ZIP writer, built on libzip.
#pragma once

#include "archive/PisarzZip.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace zapasnik {

class ZipLibzip final : public PisarzZip
{
public:
    // `pompa` is called regularly while files are gathered and while the archive is written, so that
    // the window stays responsive; it may throw, which ends the call with the old archive kept.
    // `poziomKompresji` is the deflate level of the compressed entries (1 to 9). `watki` worker threads
    // compress the deflated entries ahead of the writing (WSZYSTKIE_RDZENIE: one per processor core);
    // with 0 libzip reads and compresses everything itself while it writes, on the calling thread.
    explicit ZipLibzip(std::function<void()> pompa = {}, int poziomKompresji = 6,
                       int watki = WSZYSTKIE_RDZENIE);

    static constexpr int WSZYSTKIE_RDZENIE = -1;

    using PisarzZip::dodajDoArchiwum;
    // The call's own pump is called after the writer's, at the same moments.
    WynikZip dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                             const QStringList& specyfikacje, const std::function<void()>& pompa) override;

    // The least time between two calls of the pump (50 ms: the window hears from us about every
    // 100 ms of work at the latest). Zero calls it at every step of libzip's progress.
    void ustawOdstepPompy(std::chrono::milliseconds odstep) { m_odstepPompy = odstep; }

    // The workers' limits: the bytes of data in flight (files read, compressed data not yet written;
    // 40 MiB), the largest file compressed whole (8 MiB) and the pieces larger files are cut into
    // (1 MiB, at least 32 KiB).
    void ustawBudzetPamieci(std::size_t bajty) { m_budzet = bajty; }
    void ustawPodzialPlikow(std::size_t granicaCalosci, std::size_t czesc)
    {
        m_granicaCalosci = granicaCalosci;
        m_czesc = czesc;
    }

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

private:
    std::function<void()> m_pompa;
    int m_poziom;
    int m_watki;
    std::chrono::milliseconds m_odstepPompy{50};
    std::size_t m_budzet = std::size_t(40) << 20;
    std::size_t m_granicaCalosci = std::size_t(8) << 20;
    std::size_t m_czesc = std::size_t(1) << 20;
};

} // namespace zapasnik

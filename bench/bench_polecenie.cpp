// The console program runner against a plain pipe: a child writes 50 MB; the runner must take every
// byte, and take it not much slower than `cat` reading the same child through a pipe.
// Run: bench_polecenie (the program starts itself as the writing child).
#include "platform/Polecenie.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::size_t BLOK = 1024 * 1024;
constexpr std::size_t ILE_BLOKOW = 50;
constexpr double NAJWIEKSZY_STOSUNEK = 1.5;
constexpr int POWTORZENIA = 5; // the best of a few runs: the machine does other work meanwhile

// Block i: its number in ten digits, then a fixed run of letters up to 1 MiB.
std::string Blok(std::size_t numer)
{
    static const std::string TRESC = [] {
        std::string t(BLOK, 'x');
        for (std::size_t j = 0; j < t.size(); ++j)
            t[j] = char('a' + (j * 7 + j / 26) % 26);
        return t;
    }();
    char naglowek[16];
    std::snprintf(naglowek, sizeof naglowek, "%010zu", numer);
    std::string blok = TRESC;
    blok.replace(0, 10, naglowek);
    return blok;
}

int Pisz(std::size_t ileBlokow)
{
    for (std::size_t i = 0; i < ileBlokow; ++i) {
        const std::string blok = Blok(i);
        if (std::fwrite(blok.data(), 1, blok.size(), stdout) != blok.size())
            return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool CzyCale(const std::string& wyjscie)
{
    if (wyjscie.size() != BLOK * ILE_BLOKOW)
        return false;
    for (std::size_t i = 0; i < ILE_BLOKOW; ++i)
        if (wyjscie.compare(i * BLOK, BLOK, Blok(i)) != 0)
            return false;
    return true;
}

struct Czas
{
    double zegar = 1e9;    // wall-clock seconds
    double procesor = 1e9; // processor seconds of this process and its children
};

double CzasProcesora()
{
    double suma = 0;
    for (const int kto : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage zuzycie{};
        ::getrusage(kto, &zuzycie);
        suma += double(zuzycie.ru_utime.tv_sec + zuzycie.ru_stime.tv_sec) +
                double(zuzycie.ru_utime.tv_usec + zuzycie.ru_stime.tv_usec) / 1e6;
    }
    return suma;
}

// Runs `dzialanie` (false: it failed) and keeps the shortest times seen in `najlepszy`.
template <typename Dzialanie> bool Zmierz(Czas& najlepszy, Dzialanie dzialanie)
{
    const double procesor = CzasProcesora();
    const auto start = std::chrono::steady_clock::now();
    if (!dzialanie())
        return false;
    const std::chrono::duration<double> zegar = std::chrono::steady_clock::now() - start;
    najlepszy.zegar = std::min(najlepszy.zegar, zegar.count());
    najlepszy.procesor = std::min(najlepszy.procesor, CzasProcesora() - procesor);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--pisz")
        return Pisz(ILE_BLOKOW);

    char sciezka[PATH_MAX];
    const ssize_t dlugosc = ::readlink("/proc/self/exe", sciezka, sizeof sciezka - 1);
    if (dlugosc <= 0)
        return 2;
    const std::string sciezkaProgramu(sciezka, std::size_t(dlugosc));
    const std::string program = "\"" + sciezkaProgramu + "\"";

    bool cale = true;
    Czas runner, cat;
    // The two ways take turns, so that whatever else the machine does falls on both alike.
    for (int i = 0; i < POWTORZENIA; ++i) {
        std::string wyjscie;
        int kod = -1;
        Zmierz(runner, [&] {
            kod = zapasnik::platforma::UruchomProgram({sciezkaProgramu, {"--pisz"}, {}}, &wyjscie);
            return true;
        });
        cale = cale && kod == 0 && CzyCale(wyjscie);
        if (!Zmierz(cat, [&] { return std::system((program + " --pisz | cat > /dev/null").c_str()) == 0; })) {
            std::printf("the pipe through cat failed\n");
            return 2;
        }
    }
    const double stosunek = runner.zegar / cat.zegar;
    std::printf("50 MB through UruchomProgram: %.3f s (processor %.3f s), all bytes %s\n", runner.zegar,
                runner.procesor, cale ? "arrived" : "DID NOT arrive");
    std::printf("50 MB through cat:            %.3f s (processor %.3f s)\n", cat.zegar, cat.procesor);
    std::printf("ratio: %.2f, of processor time %.2f (at most %.1f wanted)\n", stosunek,
                runner.procesor / cat.procesor, NAJWIEKSZY_STOSUNEK);
    return cale && stosunek <= NAJWIEKSZY_STOSUNEK ? 0 : 1;
}

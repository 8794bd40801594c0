// What the benchmarks measure of a program they run: its wall and processor time, its peak memory and
// its exit code, a child process each so that its figures are its own; and the small helpers around
// them. Linux only, as the benchmarks are.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zapasnik::lawka {

struct Pomiar
{
    double sekundy = 0;
    double sekundyProcesora = 0; // user + system
    double pamiecMiB = 0;        // the peak resident size
    double bajty = 0;            // what the caller measures of the result (an archive's size)
    int kod = -1;                // the exit code, -1 when it did not end by itself
};

// Runs `argumenty` (the program looked up on PATH) in `katalogRoboczy`, its standard output dropped.
inline Pomiar Uruchom(const std::vector<std::string>& argumenty, const QString& katalogRoboczy)
{
    std::vector<char*> argv;
    for (const std::string& a : argumenty)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const QByteArray katalog = QFile::encodeName(katalogRoboczy);
    std::fflush(nullptr);
    const auto poczatek = std::chrono::steady_clock::now();
    const pid_t dziecko = fork();
    if (dziecko == 0) {
        if (chdir(katalog.constData()) != 0 || !freopen("/dev/null", "w", stdout))
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Pomiar pomiar;
    int stan = 0;
    rusage zuzycie{};
    if (dziecko > 0 && wait4(dziecko, &stan, 0, &zuzycie) == dziecko) {
        pomiar.sekundy = std::chrono::duration<double>(std::chrono::steady_clock::now() - poczatek).count();
        pomiar.pamiecMiB = double(zuzycie.ru_maxrss) / 1024.0;
        pomiar.sekundyProcesora = double(zuzycie.ru_utime.tv_sec + zuzycie.ru_stime.tv_sec) +
                                  double(zuzycie.ru_utime.tv_usec + zuzycie.ru_stime.tv_usec) / 1e6;
        pomiar.kod = WIFEXITED(stan) ? WEXITSTATUS(stan) : -1;
    }
    return pomiar;
}

inline double Mediana(std::vector<double> wartosci)
{
    if (wartosci.empty())
        return 0;
    std::sort(wartosci.begin(), wartosci.end());
    const std::size_t n = wartosci.size();
    return n % 2 ? wartosci[n / 2] : (wartosci[n / 2 - 1] + wartosci[n / 2]) / 2;
}

// The bytes of all files below `katalog`.
inline qint64 RozmiarDrzewa(const QString& katalog)
{
    qint64 suma = 0;
    QDirIterator it(katalog, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        suma += it.nextFileInfo().size();
    return suma;
}

} // namespace zapasnik::lawka

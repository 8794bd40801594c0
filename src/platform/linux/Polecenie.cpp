// The console program runner on Linux: posix_spawn (a program run under a guard of its own), both
// output streams on one pipe, a wait on poll() in 100 ms cycles.
#include "platform/Polecenie.h"

#include "platform/RegulaOczekiwania.h"

#include "platform/TekstKonsoli.h"
#include "platform/linux/KodowanieKonsoli.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zapasnik::platforma {

namespace {

using Zegar = std::chrono::steady_clock;
constexpr std::chrono::milliseconds CYKL{100};
constexpr std::size_t ROZMIAR_PORCJI = 1024 * 1024;
constexpr int ROZMIAR_RURY = 1024 * 1024;

struct ProgramDoUruchomienia
{
    std::string sciezka;                // the file to execute
    std::vector<std::string> argumenty; // argv, the name as written first
};

bool CzyWykonywalny(const std::string& sciezka)
{
    struct stat st
    {
    };
    return ::stat(sciezka.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 &&
           ::access(sciezka.c_str(), X_OK) == 0;
}

int OtworzPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#else
    (void)pid;
#endif
    return -1;
}

void Zamknij(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The captured output, in memory taken straight from the system: it grows by mremap() without copying
// what it holds, and a page is touched only when output lands in it, so that even a very chatty child
// costs little more than the bytes it writes.
class BuforWyjscia
{
public:
    BuforWyjscia() = default;
    ~BuforWyjscia()
    {
        if (m_dane)
            ::munmap(m_dane, m_pojemnosc);
    }
    BuforWyjscia(const BuforWyjscia&) = delete;
    BuforWyjscia& operator=(const BuforWyjscia&) = delete;

    // Room for at least `ile` more bytes, or nullptr when there is no memory for it.
    char* miejsce(std::size_t ile)
    {
        if (m_pojemnosc - m_rozmiar < ile) {
            const std::size_t nowa = std::max({m_pojemnosc * 2, m_rozmiar + ile, POCZATKOWA_POJEMNOSC});
            void* dane =
                m_dane ? ::mremap(m_dane, m_pojemnosc, nowa, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, nowa, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (dane == MAP_FAILED)
                return nullptr;
            if (nowa >= 8 * POCZATKOWA_POJEMNOSC)
                ::madvise(dane, nowa, MADV_HUGEPAGE); // fewer page faults for a large output
            m_dane = static_cast<char*>(dane);
            m_pojemnosc = nowa;
        }
        return m_dane + m_rozmiar;
    }
    void dodano(std::size_t ile) { m_rozmiar += ile; }
    // The bytes as a string. A large one is copied into memory advised for huge pages too: the copy
    // then costs hardly more than the bytes themselves.
    std::string jakoTekst() const
    {
        std::string tekst;
        tekst.reserve(m_rozmiar);
        if (m_rozmiar >= 8 * POCZATKOWA_POJEMNOSC) {
            const std::size_t strona = std::size_t(::sysconf(_SC_PAGESIZE));
            const auto adres = reinterpret_cast<std::uintptr_t>(tekst.data());
            const std::uintptr_t poczatek = (adres + strona - 1) / strona * strona;
            const std::uintptr_t koniec = (adres + m_rozmiar) / strona * strona;
            if (koniec > poczatek)
                ::madvise(reinterpret_cast<void*>(poczatek), koniec - poczatek, MADV_HUGEPAGE);
        }
        tekst.append(m_dane, m_rozmiar);
        return tekst;
    }
    std::size_t wolne() const { return m_pojemnosc - m_rozmiar; }
    std::size_t rozmiar() const { return m_rozmiar; }

private:
    static constexpr std::size_t POCZATKOWA_POJEMNOSC = 1024 * 1024;
    char* m_dane = nullptr;
    std::size_t m_rozmiar = 0;
    std::size_t m_pojemnosc = 0;
};

// Reads what is waiting in the non-blocking pipe into `bufor` (or throws it away when there is no
// buffer, or no memory left for it) and returns how many bytes it took.
// Reading stops at the end of the data waiting now, at the end of the pipe (the descriptor is then
// closed and set to -1), or after `najwiecej` bytes, so that a child that writes without pause cannot
// hold the caller in here.
std::size_t CzytajDostepne(int& rura, BuforWyjscia* bufor, std::size_t najwiecej)
{
    char zbedne[16 * 1024];
    std::size_t przeczytano = 0;
    while (rura >= 0 && przeczytano < najwiecej) {
        char* cel = bufor ? bufor->miejsce(ROZMIAR_PORCJI) : nullptr;
        const std::size_t miejsce = cel ? bufor->wolne() : sizeof zbedne;
        const ssize_t n = ::read(rura, cel ? cel : zbedne, std::min(miejsce, najwiecej - przeczytano));
        if (n > 0) {
            if (cel)
                bufor->dodano(std::size_t(n));
            przeczytano += std::size_t(n);
        } else if (n == 0) {
            Zamknij(rura);
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Zamknij(rura);
            break;
        }
    }
    return przeczytano;
}

std::size_t IleCzeka(int rura)
{
    int ile = 0;
    if (rura < 0 || ::ioctl(rura, FIONREAD, &ile) != 0 || ile < 0)
        return 0;
    return std::size_t(ile);
}

int KodWyjscia(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status); // as the shell reports a child ended by a signal
    return -1;
}

} // namespace

namespace {

// This process's environment with the given variables set (replacing ones of the same name).
std::vector<std::string> Srodowisko(const std::vector<std::pair<std::string, std::string>>& dodane)
{
    std::vector<std::string> wynik;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view wpis(*e);
        const std::string_view nazwa = wpis.substr(0, wpis.find('='));
        const bool zastapiona =
            std::any_of(dodane.begin(), dodane.end(), [&](const auto& para) { return para.first == nazwa; });
        if (!zastapiona)
            wynik.emplace_back(wpis);
    }
    for (const auto& [nazwa, wartosc] : dodane)
        wynik.push_back(nazwa + '=' + wartosc);
    return wynik;
}

// The start of a program under a guard. The child of this process is a guard, a copy of this process
// that leads a process group of its own, and the program runs as its child in that group. The kernel
// tells the guard when the thread that started it ends (the whole process killed included) with
// SYGNAL_SIEROCTWA, and the guard then kills its group: the program and all it started. Otherwise the
// guard waits for the program and ends as it did, so this process sees the program's own end.
// Between the fork and the exec only async-signal-safe calls are made: this process has other threads.

// The signal the guard gets when the thread that started it ends.
constexpr int SYGNAL_SIEROCTWA = SIGUSR1;

extern "C" void ZabijGrupe(int)
{
    ::kill(0, SIGKILL);
}

// A child without this process's fork handlers (they may take locks held by other threads).
pid_t Rozwidl()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return ::_Fork();
#else
    return ::fork();
#endif
}

// Closes the descriptors from `od` to `do_` (both included).
void ZamknijZakres(unsigned od, unsigned do_)
{
    if (od > do_)
        return;
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, od, do_, 0) == 0)
        return;
#endif
    rlimit limit{};
    const unsigned koniec = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                ? unsigned(std::min<rlim_t>(limit.rlim_cur, 1u << 20))
                                : 65536u;
    for (unsigned fd = od; fd <= do_ && fd < koniec; ++fd)
        ::close(int(fd));
}

void UstawObsluge(int sygnal, void (*obsluga)(int))
{
    struct sigaction dzialanie
    {
    };
    dzialanie.sa_handler = obsluga;
    sigemptyset(&dzialanie.sa_mask);
    ::sigaction(sygnal, &dzialanie, nullptr);
}

// What the program needs, ready before the fork (the child allocates nothing).
struct Start
{
    const char* sciezka;
    char* const* argv;
    char* const* envp;
    int wyjscie; // the pipe's end for both output streams (3 or above)
    int bledy;   // the pipe for the exec's errno (3 or above, close-on-exec)
};

[[noreturn]] void WykonajProgram(const Start& s, pid_t straznik)
{
    // The program starts with the default handling of every signal and nothing blocked, whatever this
    // process has set for itself (a GUI process often ignores SIGPIPE).
    for (int sygnal = 1; sygnal < NSIG; ++sygnal)
        UstawObsluge(sygnal, SIG_DFL);
    // Should the guard be killed on its own, the program goes too.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int blad = 0;
    if (::getppid() != straznik) {
        blad = ESRCH;
    } else if (::dup2(s.wyjscie, STDOUT_FILENO) < 0 || ::dup2(s.wyjscie, STDERR_FILENO) < 0) {
        blad = errno;
    } else {
        // After the output: with the standard input closed in this process, this takes its number.
        const int pusty = ::open("/dev/null", O_RDONLY);
        if (pusty < 0 || ::dup2(pusty, STDIN_FILENO) < 0) {
            blad = errno;
        } else {
            // Nothing of this process but the three standard streams reaches the program, also
            // descriptors opened elsewhere without O_CLOEXEC; the errno pipe closes at the exec.
            ZamknijZakres(STDERR_FILENO + 1, unsigned(s.bledy) - 1);
            ZamknijZakres(unsigned(s.bledy) + 1, ~0u);
            sigset_t zadne;
            sigemptyset(&zadne);
            ::sigprocmask(SIG_SETMASK, &zadne, nullptr);
            ::execve(s.sciezka, s.argv, s.envp);
            blad = errno;
        }
    }
    [[maybe_unused]] const ssize_t n = ::write(s.bledy, &blad, sizeof blad);
    ::_exit(127);
}

// The guard ends as the program did: with its exit code, or by the same signal.
[[noreturn]] void ZakonczJak(int status)
{
    if (WIFEXITED(status))
        ::_exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sygnal = WTERMSIG(status);
        const rlimit bezZrzutu{0, 0};
        ::setrlimit(RLIMIT_CORE, &bezZrzutu);
        UstawObsluge(sygnal, SIG_DFL);
        ::kill(::getpid(), sygnal);
        sigset_t ten;
        sigemptyset(&ten);
        sigaddset(&ten, sygnal);
        ::sigprocmask(SIG_UNBLOCK, &ten, nullptr);
        ::_exit(128 + sygnal);
    }
    ::_exit(127);
}

[[noreturn]] void Straznik(const Start& s, pid_t rodzic)
{
    // Every signal is blocked here (see UruchomPodStraznikiem). Nothing of this process's own handling
    // runs in the guard; the requests to end that reach the group are for the program, whose end the
    // guard then follows.
    for (int sygnal = 1; sygnal < NSIG; ++sygnal)
        UstawObsluge(sygnal, SIG_DFL);
    for (const int sygnal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
        UstawObsluge(sygnal, SIG_IGN);
    UstawObsluge(SYGNAL_SIEROCTWA, ZabijGrupe);
    ::setpgid(0, 0);
    sigset_t zadne;
    sigemptyset(&zadne);
    ::sigprocmask(SIG_SETMASK, &zadne, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SYGNAL_SIEROCTWA);
    // The thread that started the guard may have ended already, before it could be told of it.
    int blad = ESRCH;
    if (::getppid() == rodzic) {
        const pid_t straznik = ::getpid();
        // The program must not start with the signals unblocked above; it unblocks them itself.
        sigset_t wszystkie;
        sigfillset(&wszystkie);
        ::sigprocmask(SIG_SETMASK, &wszystkie, nullptr);
        const pid_t program = Rozwidl();
        if (program == 0)
            WykonajProgram(s, straznik);
        blad = errno;
        ::sigprocmask(SIG_SETMASK, &zadne, nullptr);
        if (program > 0) {
            ZamknijZakres(0, ~0u);
            for (;;) {
                int status = 0;
                const pid_t r = ::waitpid(program, &status, 0);
                if (r == program)
                    ZakonczJak(status);
                if (r < 0 && errno != EINTR)
                    break;
            }
            ::kill(0, SIGKILL);
        }
    }
    [[maybe_unused]] const ssize_t n = ::write(s.bledy, &blad, sizeof blad);
    ::_exit(127);
}

// The descriptor moved to number 3 or above (close-on-exec), so that it is not taken for a standard
// stream of the child.
bool PozaStandardowymi(int& fd)
{
    if (fd > STDERR_FILENO)
        return true;
    const int nowy = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = nowy;
    return nowy >= 0;
}

// Starts the program (`argv` and `envp` end with nullptr) under a guard, its output on `koniecDoZapisu`.
// Returns the guard's process id, which is the id of the program's group, or -1 when the program did
// not start.
pid_t UruchomPodStraznikiem(const std::string& sciezka, char* const* argv, char* const* envp,
                            int koniecDoZapisu)
{
    int bledy[2] = {-1, -1};
    if (::pipe2(bledy, O_CLOEXEC) != 0)
        return -1;
    if (!PozaStandardowymi(bledy[0]) || !PozaStandardowymi(bledy[1])) {
        Zamknij(bledy[0]);
        Zamknij(bledy[1]);
        return -1;
    }
    const Start start{sciezka.c_str(), argv, envp, koniecDoZapisu, bledy[1]};
    const pid_t rodzic = ::getpid();
    // No handler of this process may run in the guard before it has put its own in place.
    sigset_t wszystkie, poprzednie;
    sigfillset(&wszystkie);
    ::pthread_sigmask(SIG_SETMASK, &wszystkie, &poprzednie);
    const pid_t straznik = Rozwidl();
    if (straznik == 0)
        Straznik(start, rodzic);
    ::pthread_sigmask(SIG_SETMASK, &poprzednie, nullptr);
    Zamknij(bledy[1]);
    if (straznik < 0) {
        Zamknij(bledy[0]);
        return -1;
    }
    // The group exists before this process may signal it, whichever of the two gets here first.
    ::setpgid(straznik, straznik);
    // The pipe ends at the exec (nothing read) or carries why the program did not start.
    int blad = 0;
    ssize_t n = 0;
    do
        n = ::read(bledy[0], &blad, sizeof blad);
    while (n < 0 && errno == EINTR);
    Zamknij(bledy[0]);
    if (n == 0)
        return straznik;
    for (int status = 0; ::waitpid(straznik, &status, 0) < 0 && errno == EINTR;)
        ;
    return -1;
}

// How long a child asked to end (SIGTERM) may take before it is killed.
constexpr std::chrono::seconds CZAS_NA_ZAKONCZENIE{3};

enum class StanDziecka
{
    Dziala,
    Zakonczone, // ended, waiting to be reaped
    Utracone,   // not our child any more (reaped elsewhere)
};

// The child is not reaped here: while it waits to be reaped its process id (and with it the id of its
// group) cannot be given to another process, so the group can still be signalled safely.
StanDziecka StanProcesu(pid_t pid)
{
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == pid ? StanDziecka::Zakonczone : StanDziecka::Dziala;
        if (errno != EINTR)
            return StanDziecka::Utracone;
    }
}

bool CzyZakonczony(pid_t pid)
{
    return StanProcesu(pid) != StanDziecka::Dziala;
}

// Waits for the child's end (up to `najdluzej`), reading and throwing away what it writes meanwhile so
// that a full pipe does not hold it.
bool CzekajNaKoniec(pid_t pid, int& odczyt, int pidfd, std::chrono::milliseconds najdluzej)
{
    const auto termin = Zegar::now() + najdluzej;
    for (;;) {
        if (CzyZakonczony(pid))
            return true;
        const auto teraz = Zegar::now();
        if (teraz >= termin)
            return false;
        pollfd fds[2];
        nfds_t n = 0;
        if (odczyt >= 0)
            fds[n++] = {odczyt, POLLIN, 0};
        if (pidfd >= 0)
            fds[n++] = {pidfd, POLLIN, 0};
        const auto reszta = std::chrono::ceil<std::chrono::milliseconds>(termin - teraz);
        ::poll(fds, n, int(std::clamp<std::int64_t>(reszta.count(), 1, 50)));
        CzytajDostepne(odczyt, nullptr, 16 * ROZMIAR_PORCJI);
    }
}

// Ends the child's whole group: asked politely first, killed when it does not go in time. Returns once
// the child itself has ended (it is not reaped yet).
void ZakonczGrupe(pid_t pid, int& odczyt, int pidfd)
{
    if (StanProcesu(pid) == StanDziecka::Utracone)
        return;
    ::kill(-pid, SIGTERM);
    if (!CzekajNaKoniec(pid, odczyt, pidfd, CZAS_NA_ZAKONCZENIE) && StanProcesu(pid) == StanDziecka::Dziala) {
        ::kill(-pid, SIGKILL);
        CzekajNaKoniec(pid, odczyt, pidfd, std::chrono::hours(1));
    }
}

// The child has ended: whatever is left of its group goes too, then the child is reaped.
std::optional<int> Pochowaj(pid_t pid)
{
    if (StanProcesu(pid) == StanDziecka::Utracone)
        return std::nullopt;
    ::kill(-pid, SIGKILL);
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid)
            return status;
        if (r < 0 && errno != EINTR)
            return std::nullopt;
    }
}

} // namespace

int UruchomProgram(const Program& program, std::string* wyjscie, const OpcjeUruchomienia& opcje)
{
    if (wyjscie)
        wyjscie->clear();
    if (program.sciezka.empty() || !CzyWykonywalny(program.sciezka))
        return KOD_NIE_URUCHOMIONO;
    if (opcje.przerwano && opcje.przerwano())
        return KOD_PRZERWANY; // asked to stop before the start: nothing is started
    ProgramDoUruchomienia p;
    p.sciezka = program.sciezka;
    p.argumenty.push_back(program.sciezka);
    p.argumenty.insert(p.argumenty.end(), program.argumenty.begin(), program.argumenty.end());
    const std::vector<std::string> srodowisko = Srodowisko(program.srodowisko);
    std::vector<char*> envp;
    for (const std::string& e : srodowisko)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    std::vector<char*> argv;
    for (const std::string& a : p.argumenty)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The output is read whether the caller keeps it or not: a child whose pipe fills up stops.
    int rura[2] = {-1, -1};
    if (::pipe2(rura, O_CLOEXEC) != 0)
        return KOD_NIE_URUCHOMIONO;
    if (!PozaStandardowymi(rura[1])) {
        Zamknij(rura[0]);
        return KOD_NIE_URUCHOMIONO;
    }
    // A group of its own: what the child starts is ended with it, also when this process is killed,
    // and a Ctrl+C at the terminal reaches the tool alone, which then ends the child itself.
    const pid_t pid = UruchomPodStraznikiem(p.sciezka, argv.data(), envp.data(), rura[1]);
    Zamknij(rura[1]);
    int odczyt = rura[0];
    if (pid < 0) {
        Zamknij(odczyt);
        return KOD_NIE_URUCHOMIONO;
    }
    ::fcntl(odczyt, F_SETFL, ::fcntl(odczyt, F_GETFL) | O_NONBLOCK);
    ::fcntl(odczyt, F_SETPIPE_SZ, ROZMIAR_RURY);
    int pidfd = OtworzPidfd(pid);

    BuforWyjscia bajty;
    BuforWyjscia* cel = wyjscie ? &bajty : nullptr;
    int wynikPrzerwania = 0; // KOD_ZATRZYMANY or KOD_PRZERWANY once the child was ended by us
    std::optional<int> status;
    try {
        RegulaOczekiwania regula(opcje);
        while (!CzyZakonczony(pid)) {
            pollfd fds[2];
            nfds_t n = 0;
            if (odczyt >= 0)
                fds[n++] = {odczyt, POLLIN, 0};
            if (pidfd >= 0)
                fds[n++] = {pidfd, POLLIN, 0};
            ::poll(fds, n, int(CYKL.count()));

            const bool bylaRura = odczyt >= 0;
            const bool nowe = CzytajDostepne(odczyt, cel, 8 * ROZMIAR_PORCJI) > 0 || (bylaRura && odczyt < 0);
            wynikPrzerwania = regula.poCyklu(nowe);
            if (wynikPrzerwania) {
                ZakonczGrupe(pid, odczyt, pidfd);
                break;
            }
        }
        // The child has ended, so all it wrote is in the pipe now. A grandchild that holds the pipe
        // open is not waited for.
        if (!wynikPrzerwania)
            CzytajDostepne(odczyt, cel, IleCzeka(odczyt));
        status = Pochowaj(pid);
    } catch (...) {
        // An error from the stop question (or from the progress measure) ends the wait: the child is
        // not left behind for that.
        ZakonczGrupe(pid, odczyt, pidfd);
        Pochowaj(pid);
        Zamknij(odczyt);
        Zamknij(pidfd);
        throw;
    }
    Zamknij(odczyt);
    Zamknij(pidfd);
    if (wyjscie)
        *wyjscie = KonsolaPiszeUtf8() ? bajty.jakoTekst() : ZKonsoliNaUtf8(bajty.jakoTekst());
    if (wynikPrzerwania)
        return wynikPrzerwania;
    return status ? KodWyjscia(*status) : KOD_NIE_URUCHOMIONO;
}

} // namespace zapasnik::platforma

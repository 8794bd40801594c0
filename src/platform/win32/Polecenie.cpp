// The console command runner with Win32: CreateProcessW with both output streams on one anonymous pipe,
// a wait on the child in 100 ms cycles with the caller's message pump called once per cycle.
//
// The pipe is read by a thread of its own from the moment the child starts, so that a chatty child
// never waits for room in the pipe, whatever the wait cycle is. When the child has ended, everything
// it wrote is already in the pipe: the reader takes it to the end, and a read left waiting on a pipe
// that a grandchild still holds open is cancelled, so the result does not wait for the grandchild.
#include "platform/Polecenie.h"

#include "platform/TekstKonsoli.h"
#include "platform/win32/Utf16.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>
#include <windows.h>

namespace zapasnik::platforma {

namespace {

using Zegar = std::chrono::steady_clock;
constexpr std::chrono::milliseconds CYKL{100};
constexpr DWORD ROZMIAR_RURY = 1024 * 1024; // suggested size: room for a burst of output
constexpr DWORD ROZMIAR_PORCJI = 64 * 1024;

class Uchwyt
{
public:
    explicit Uchwyt(HANDLE h = nullptr) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Uchwyt() { zamknij(); }
    Uchwyt(const Uchwyt&) = delete;
    Uchwyt& operator=(const Uchwyt&) = delete;

    HANDLE get() const { return m_h; }
    void przejmij(HANDLE h)
    {
        zamknij();
        m_h = h;
    }
    void zamknij()
    {
        if (m_h)
            CloseHandle(m_h);
        m_h = nullptr;
    }

private:
    HANDLE m_h;
};

// What the reading thread and the caller share. The thread owns the read end of the pipe and closes it
// when it ends; whoever lets go last frees the rest.
struct StanOdczytu
{
    HANDLE rura = nullptr;
    std::mutex m;
    std::string bajty;
    bool porzucony = false; // the caller has gone: what is read now is thrown away
};

DWORD WINAPI CzytajRure(void* parametr)
{
    const std::shared_ptr<StanOdczytu> stan =
        std::move(*static_cast<std::shared_ptr<StanOdczytu>*>(parametr));
    delete static_cast<std::shared_ptr<StanOdczytu>*>(parametr);
    std::vector<char> porcja(ROZMIAR_PORCJI);
    for (;;) {
        DWORD n = 0;
        // Ends at the end of the pipe (every write end closed), or when the caller cancels the read.
        if (!ReadFile(stan->rura, porcja.data(), DWORD(porcja.size()), &n, nullptr))
            break;
        const std::lock_guard<std::mutex> blokada(stan->m);
        if (stan->porzucony)
            continue;
        try {
            stan->bajty.append(porcja.data(), n);
        } catch (const std::bad_alloc&) {
            // No memory for more: the rest is read and thrown away, so that the child is not stopped.
            stan->porzucony = true;
        }
    }
    CloseHandle(stan->rura);
    return 0;
}

// The thread that reads the pipe. The caller asks it for the bytes once the child has ended, or lets
// it go on reading (and throwing away) what a child left running writes.
class Czytelnik
{
public:
    Czytelnik() = default;
    ~Czytelnik() { porzuc(); }
    Czytelnik(const Czytelnik&) = delete;
    Czytelnik& operator=(const Czytelnik&) = delete;

    // Starts reading `rura`, which it then owns; false (and the pipe closed) when no thread started.
    bool uruchom(HANDLE rura)
    {
        try {
            m_stan = std::make_shared<StanOdczytu>();
            m_stan->rura = rura;
            auto* dlaWatku = new std::shared_ptr<StanOdczytu>(m_stan);
            m_watek = CreateThread(nullptr, 0, CzytajRure, dlaWatku, 0, nullptr);
            if (m_watek)
                return true;
            delete dlaWatku;
        } catch (const std::bad_alloc&) {
        }
        CloseHandle(rura);
        m_stan.reset();
        return false;
    }

    // The child has ended, so everything it wrote is in the pipe or read already. Reads to the end of
    // the pipe, or as far as the pipe is empty when a grandchild still holds it open.
    std::string wszystko()
    {
        if (!m_watek)
            return {};
        while (WaitForSingleObject(m_watek, 0) != WAIT_OBJECT_0) {
            // Cancels only a read that waits on an empty pipe; a read with bytes to take completes.
            CancelSynchronousIo(m_watek);
            if (WaitForSingleObject(m_watek, 10) == WAIT_OBJECT_0)
                break;
        }
        CloseHandle(m_watek);
        m_watek = nullptr;
        std::string bajty = std::move(m_stan->bajty);
        m_stan.reset();
        return bajty;
    }

    // The child still runs: the bytes read so far; the thread goes on reading and throwing away.
    std::string dotad()
    {
        if (!m_stan)
            return {};
        std::string bajty;
        {
            const std::lock_guard<std::mutex> blokada(m_stan->m);
            bajty = std::move(m_stan->bajty);
        }
        porzuc();
        return bajty;
    }

private:
    void porzuc()
    {
        if (m_stan) {
            const std::lock_guard<std::mutex> blokada(m_stan->m);
            m_stan->porzucony = true;
            m_stan->bajty = std::string();
        }
        m_stan.reset();
        if (m_watek)
            CloseHandle(m_watek); // the thread runs on by itself
        m_watek = nullptr;
    }

    std::shared_ptr<StanOdczytu> m_stan;
    HANDLE m_watek = nullptr;
};

} // namespace

int WykonajPolecenie(const std::string& liniaPolecenia, std::uint16_t pokazOkno, std::uint16_t limitSekund,
                     std::string* wyjscie, const OpcjePolecenia& opcje)
{
    if (wyjscie)
        wyjscie->clear();
    const auto limit = opcje.sekunda * (limitSekund == 0 ? 65535 : int(limitSekund));

    // With capture the child's standard output and standard error are the write end of the pipe; only
    // that end is inherited, the read end stays here.
    Uchwyt zapis;
    Czytelnik czytelnik;
    bool przechwytywanie = false;
    if (wyjscie) {
        SECURITY_ATTRIBUTES atrybuty{};
        atrybuty.nLength = sizeof atrybuty;
        atrybuty.bInheritHandle = TRUE;
        HANDLE odczyt = nullptr;
        HANDLE doZapisu = nullptr;
        if (CreatePipe(&odczyt, &doZapisu, &atrybuty, ROZMIAR_RURY)) {
            zapis.przejmij(doZapisu);
            SetHandleInformation(odczyt, HANDLE_FLAG_INHERIT, 0);
            przechwytywanie = czytelnik.uruchom(odczyt);
            if (!przechwytywanie)
                zapis.zamknij(); // no capture: the command runs all the same
        }
    }

    STARTUPINFOW start{};
    start.cb = sizeof start;
    DWORD flagi = NORMAL_PRIORITY_CLASS;
    if (przechwytywanie) {
        start.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
        start.wShowWindow = SW_HIDE;
        start.hStdInput = nullptr;
        start.hStdOutput = zapis.get();
        start.hStdError = zapis.get();
    } else {
        start.dwFlags = STARTF_USESHOWWINDOW;
        start.wShowWindow = pokazOkno;
        flagi |= CREATE_NEW_CONSOLE;
    }
    // The program is found by CreateProcessW itself in the command line, which it may change.
    std::wstring linia = NaUtf16(liniaPolecenia);
    PROCESS_INFORMATION proces{};
    const BOOL uruchomiony =
        !linia.empty() && CreateProcessW(nullptr, linia.data(), nullptr, nullptr, przechwytywanie, flagi,
                                         nullptr, nullptr, &start, &proces);
    // The child has its own copy of the write end now; the pipe ends when the child's copies close.
    zapis.zamknij();
    if (!uruchomiony)
        return -1; // the reader meets the end of the pipe and ends
    CloseHandle(proces.hThread);
    Uchwyt dziecko(proces.hProcess);

    const auto termin = Zegar::now() + limit;
    bool zakonczony = false;
    for (;;) {
        const auto teraz = Zegar::now();
        const auto cykl = std::min<Zegar::duration>(CYKL, std::max<Zegar::duration>(termin - teraz, {}));
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(cykl).count();
        const DWORD wynik = WaitForSingleObject(dziecko.get(), DWORD(ms));
        zakonczony = wynik != WAIT_TIMEOUT; // WAIT_FAILED too: there is nothing more to wait for
        const bool poTerminie = !zakonczony && Zegar::now() >= termin;
        if (opcje.pompujKomunikaty)
            opcje.pompujKomunikaty(); // an exception leaves the reader to go on by itself
        if (zakonczony || poTerminie)
            break;
    }

    if (przechwytywanie) {
        const std::string bajty = zakonczony ? czytelnik.wszystko() : czytelnik.dotad();
        *wyjscie = ZKonsoliNaUtf8(bajty);
    }
    if (!zakonczony)
        return KOD_NADAL_DZIALA; // the child is left running
    DWORD kod = 0;
    if (!GetExitCodeProcess(dziecko.get(), &kod))
        return -1;
    return int(kod);
}

} // namespace zapasnik::platforma

// The console program runner with Win32: CreateProcessW with both output streams on one anonymous
// pipe, a wait on the child in 100 ms cycles. UruchomProgram runs the given file with a command line
// built from its arguments, in a job object that ends it with all it started.
//
// The pipe is read by a thread of its own from the moment the child starts, so that a chatty child
// never waits for room in the pipe, whatever the wait cycle is. When the child has ended, everything
// it wrote is already in the pipe: the reader takes it to the end, and a read left waiting on a pipe
// that a grandchild still holds open is cancelled, so the result does not wait for the grandchild.
#include "platform/Polecenie.h"

#include "platform/RegulaOczekiwania.h"

#include "platform/TekstKonsoli.h"
#include "platform/win32/Utf16.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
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
    bool porzucony = false;                    // the caller has gone: what is read now is thrown away
    std::atomic<std::uint64_t> przeczytano{0}; // every byte read, kept or not: a sign of life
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
        stan->przeczytano += n;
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
    // Without `zachowuj` what is read is thrown away.
    bool uruchom(HANDLE rura, bool zachowuj = true)
    {
        try {
            m_stan = std::make_shared<StanOdczytu>();
            m_stan->rura = rura;
            m_stan->porzucony = !zachowuj;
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

    // How many bytes have come through the pipe so far.
    std::uint64_t ilePrzeczytano() const { return m_stan ? m_stan->przeczytano.load() : 0; }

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

namespace {

// One argument on a command line, so that the C runtime's split gives it back whole: as it stands when
// it has no blank, tab, line break or double quote (and is not empty); otherwise in double quotes,
// with a backslash before every quote inside and the backslashes that precede a quote (or the closing
// quote) doubled.
std::wstring Zacytuj(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring wynik = L"\"";
    std::size_t ukosniki = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++ukosniki;
            continue;
        }
        if (c == L'"') {
            wynik.append(ukosniki * 2 + 1, L'\\');
        } else {
            wynik.append(ukosniki, L'\\');
        }
        ukosniki = 0;
        wynik.push_back(c);
    }
    wynik.append(ukosniki * 2, L'\\');
    wynik.push_back(L'"');
    return wynik;
}

// The command line of the program: its own path in quotes (a path holds no quote), then the arguments.
std::wstring LiniaPolecenia(const std::wstring& sciezka, const std::vector<std::string>& argumenty)
{
    std::wstring linia = L"\"" + sciezka + L"\"";
    for (const std::string& a : argumenty)
        linia += L" " + Zacytuj(NaUtf16(a));
    return linia;
}

// The name of an environment entry: what precedes the first "=" after its first character (the
// system's entries of the current folders per drive begin with "=").
std::wstring_view NazwaZmiennej(std::wstring_view wpis)
{
    return wpis.substr(0, wpis.find(L'=', 1));
}

// The names of variables are compared regardless of letter case, as the system does.
int PorownajNazwy(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) - CSTR_EQUAL;
}

// This process's environment with the given variables set (replacing ones of the same name), as the
// block CreateProcessW takes: "name=value" entries sorted by name, each ended by a zero, and one zero
// more at the end.
std::wstring BlokSrodowiska(const std::vector<std::pair<std::string, std::string>>& dodane)
{
    std::vector<std::wstring> wpisy;
    std::vector<std::wstring> nazwyDodanych;
    for (const auto& [nazwa, wartosc] : dodane) {
        nazwyDodanych.push_back(NaUtf16(nazwa));
        wpisy.push_back(nazwyDodanych.back() + L"=" + NaUtf16(wartosc));
    }
    if (wchar_t* srodowisko = GetEnvironmentStringsW()) {
        for (const wchar_t* e = srodowisko; *e; e += wcslen(e) + 1) {
            const std::wstring_view wpis(e);
            const std::wstring_view nazwa = NazwaZmiennej(wpis);
            const bool zastapiona =
                std::any_of(nazwyDodanych.begin(), nazwyDodanych.end(),
                            [&](const std::wstring& n) { return PorownajNazwy(n, nazwa) == 0; });
            if (!zastapiona)
                wpisy.emplace_back(wpis);
        }
        FreeEnvironmentStringsW(srodowisko);
    }
    std::stable_sort(wpisy.begin(), wpisy.end(), [](const std::wstring& a, const std::wstring& b) {
        return PorownajNazwy(NazwaZmiennej(a), NazwaZmiennej(b)) < 0;
    });
    std::wstring blok;
    for (const std::wstring& w : wpisy) {
        blok += w;
        blok.push_back(L'\0');
    }
    if (blok.empty())
        blok.push_back(L'\0');
    blok.push_back(L'\0');
    return blok;
}

// The child and everything it starts, held in a job object of its own, so that they are ended
// together. One job per child, made before the child and closed after it: ending one child's group
// (stalled, interrupted, or ended by itself with something left behind) touches no other. The only
// handle to the job is this one, not inheritable and kept for the child's life; with
// JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE the system ends the group when that handle closes, also when this
// process ends in any way (killed from the Task Manager included): its handles close with it. The
// child is created suspended and put into the job before it runs, so nothing it starts is outside.
// Jobs nest since Windows 8 (the tool, built on Qt 6, needs Windows 10), so a tool started inside a
// job of someone else's gets its own too; where the job cannot be had all the same, only the child
// itself is ended.
class Grupa
{
public:
    Grupa()
    {
        SECURITY_ATTRIBUTES atrybuty{};
        atrybuty.nLength = sizeof atrybuty;
        atrybuty.bInheritHandle = FALSE; // no child holds the job open after this process has gone
        m_zadanie.przejmij(CreateJobObjectW(&atrybuty, nullptr));
        if (!m_zadanie.get())
            return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limity{};
        // A child that crashes ends at once instead of waiting on the system's error report.
        limity.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        if (!SetInformationJobObject(m_zadanie.get(), JobObjectExtendedLimitInformation, &limity,
                                     sizeof limity))
            m_zadanie.zamknij();
    }
    ~Grupa() { zakoncz(); }
    Grupa(const Grupa&) = delete;
    Grupa& operator=(const Grupa&) = delete;

    // Takes in the child, created suspended, before it runs a single instruction.
    void przyjmij(HANDLE proces)
    {
        m_proces = proces;
        if (m_zadanie.get() && !AssignProcessToJobObject(m_zadanie.get(), proces))
            m_zadanie.zamknij();
    }

    // Ends the child and all it started, and returns once they have gone.
    void zakoncz()
    {
        if (m_zadanie.get()) {
            TerminateJobObject(m_zadanie.get(), 1);
            if (m_proces)
                WaitForSingleObject(m_proces, 10000);
            // The ending is only begun by the call above: the processes are waited for.
            for (int i = 0; i < 500; ++i) {
                JOBOBJECT_BASIC_ACCOUNTING_INFORMATION stan{};
                if (!QueryInformationJobObject(m_zadanie.get(), JobObjectBasicAccountingInformation, &stan,
                                               sizeof stan, nullptr) ||
                    stan.ActiveProcesses == 0)
                    break;
                Sleep(10);
            }
        } else if (m_proces && WaitForSingleObject(m_proces, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_proces, 1);
            WaitForSingleObject(m_proces, 10000);
        }
    }

private:
    Uchwyt m_zadanie;
    HANDLE m_proces = nullptr; // owned by the caller
};

// The extra start-up data that lets exactly the given handles be inherited, and no other handle this
// process happens to have marked inheritable.
class ListaUchwytow
{
public:
    explicit ListaUchwytow(std::vector<HANDLE> uchwyty) : m_uchwyty(std::move(uchwyty))
    {
        SIZE_T rozmiar = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &rozmiar);
        m_pamiec.resize(rozmiar);
        auto* lista = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_pamiec.data());
        if (rozmiar == 0 || !InitializeProcThreadAttributeList(lista, 1, 0, &rozmiar))
            return;
        m_gotowa = true;
        if (UpdateProcThreadAttribute(lista, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, m_uchwyty.data(),
                                      m_uchwyty.size() * sizeof(HANDLE), nullptr, nullptr))
            m_lista = lista;
    }
    ~ListaUchwytow()
    {
        if (m_gotowa)
            DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_pamiec.data()));
    }
    ListaUchwytow(const ListaUchwytow&) = delete;
    ListaUchwytow& operator=(const ListaUchwytow&) = delete;

    // nullptr when the system could not make the list: the child then inherits as usual.
    LPPROC_THREAD_ATTRIBUTE_LIST lista() const { return m_lista; }

private:
    std::vector<HANDLE> m_uchwyty;
    std::vector<char> m_pamiec;
    bool m_gotowa = false;
    LPPROC_THREAD_ATTRIBUTE_LIST m_lista = nullptr;
};

} // namespace

int UruchomProgram(const Program& program, std::string* wyjscie, const OpcjeUruchomienia& opcje)
{
    if (wyjscie)
        wyjscie->clear();
    if (program.sciezka.empty())
        return KOD_NIE_URUCHOMIONO;
    if (opcje.przerwano && opcje.przerwano())
        return KOD_PRZERWANY; // asked to stop before the start: nothing is started
    const std::wstring sciezka = NaUtf16(program.sciezka);
    std::wstring linia = LiniaPolecenia(sciezka, program.argumenty);
    std::wstring srodowisko = BlokSrodowiska(program.srodowisko);

    // Both output streams go to the write end of one pipe, the only handle the child inherits. The
    // output is read whether the caller keeps it or not: a child whose pipe fills up stops.
    SECURITY_ATTRIBUTES atrybuty{};
    atrybuty.nLength = sizeof atrybuty;
    atrybuty.bInheritHandle = TRUE;
    HANDLE odczyt = nullptr;
    HANDLE doZapisu = nullptr;
    if (!CreatePipe(&odczyt, &doZapisu, &atrybuty, ROZMIAR_RURY))
        return KOD_NIE_URUCHOMIONO;
    Uchwyt zapis(doZapisu);
    SetHandleInformation(odczyt, HANDLE_FLAG_INHERIT, 0);
    Czytelnik czytelnik;
    if (!czytelnik.uruchom(odczyt, wyjscie != nullptr))
        return KOD_NIE_URUCHOMIONO;

    ListaUchwytow dziedziczone({zapis.get()});
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = nullptr;
    start.StartupInfo.hStdOutput = zapis.get();
    start.StartupInfo.hStdError = zapis.get();
    start.lpAttributeList = dziedziczone.lista();
    // A console of its own without a window: the user's Ctrl+C at the tool's console reaches the tool
    // alone, which then ends the child itself. Suspended until it is in its group.
    DWORD flagi = NORMAL_PRIORITY_CLASS | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED;
    if (start.lpAttributeList)
        flagi |= EXTENDED_STARTUPINFO_PRESENT;
    else
        start.StartupInfo.cb = sizeof start.StartupInfo;

    Grupa grupa;
    PROCESS_INFORMATION proces{};
    // The program is the given file itself: CreateProcessW looks nowhere else for it.
    const BOOL uruchomiony = CreateProcessW(sciezka.c_str(), linia.data(), nullptr, nullptr, TRUE, flagi,
                                            srodowisko.data(), nullptr, &start.StartupInfo, &proces);
    // The child has its own copy of the write end now; the pipe ends when the child's copies close.
    zapis.zamknij();
    if (!uruchomiony)
        return KOD_NIE_URUCHOMIONO; // the reader meets the end of the pipe and ends
    Uchwyt dziecko(proces.hProcess);
    Uchwyt watek(proces.hThread);
    grupa.przyjmij(dziecko.get());
    ResumeThread(watek.get());
    watek.zamknij();

    int wynikPrzerwania = 0; // KOD_ZATRZYMANY or KOD_PRZERWANY once the child was ended by us
    try {
        RegulaOczekiwania regula(opcje);
        std::uint64_t ostatnioPrzeczytano = 0;
        while (WaitForSingleObject(dziecko.get(), DWORD(CYKL.count())) == WAIT_TIMEOUT) {
            const std::uint64_t ile = czytelnik.ilePrzeczytano();
            const bool nowe = ile != ostatnioPrzeczytano;
            ostatnioPrzeczytano = ile;
            wynikPrzerwania = regula.poCyklu(nowe);
            if (wynikPrzerwania)
                break;
        }
    } catch (...) {
        // An error from the stop question (or from the progress measure) ends the wait: the child is
        // not left behind for that.
        grupa.zakoncz();
        throw;
    }
    // Ended by us or by itself, the child goes with all it started. Then every write end of the pipe
    // is closed and the reader takes what is left in it.
    grupa.zakoncz();
    const std::string bajty = czytelnik.wszystko();
    if (wyjscie)
        *wyjscie = ZKonsoliNaUtf8(bajty);
    if (wynikPrzerwania)
        return wynikPrzerwania;
    DWORD kod = 0;
    if (!GetExitCodeProcess(dziecko.get(), &kod))
        return KOD_NIE_URUCHOMIONO;
    return int(kod);
}

} // namespace zapasnik::platforma

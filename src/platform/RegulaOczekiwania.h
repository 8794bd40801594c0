// The rule of UruchomProgram's wait, the same in the Linux and the Win32 implementation: what counts as
// the child's progress, and when the wait ends with the child still running (it stalled, or the caller
// asked to stop). Plain C++ (no Qt).
#pragma once

#include "platform/Polecenie.h"

#include <chrono>
#include <cstdint>

namespace zapasnik::platforma {

class RegulaOczekiwania
{
public:
    explicit RegulaOczekiwania(const OpcjeUruchomienia& opcje)
        : m_opcje(opcje), m_ostatniPostep(opcje.postep ? opcje.postep() : 0), m_ostatniRuch(Zegar::now())
    {
    }

    // Called once per wait cycle while the child runs; `nowe` says whether output came in the cycle.
    // Returns 0 to wait on, or KOD_PRZERWANY / KOD_ZATRZYMANY when the
    // child is to be ended.
    int poCyklu(bool nowe)
    {
        bool ruch = nowe;
        if (m_opcje.postep) {
            const std::uint64_t teraz = m_opcje.postep();
            if (teraz != m_ostatniPostep) {
                m_ostatniPostep = teraz;
                ruch = true;
            }
        }
        if (ruch)
            m_ostatniRuch = Zegar::now();
        if (m_opcje.przerwano && m_opcje.przerwano())
            return KOD_PRZERWANY;
        if (m_opcje.limitBezczynnosci.count() > 0 &&
            Zegar::now() - m_ostatniRuch >= m_opcje.limitBezczynnosci)
            return KOD_ZATRZYMANY;
        return 0;
    }

private:
    using Zegar = std::chrono::steady_clock;

    const OpcjeUruchomienia& m_opcje;
    std::uint64_t m_ostatniPostep;
    Zegar::time_point m_ostatniRuch;
};

} // namespace zapasnik::platforma

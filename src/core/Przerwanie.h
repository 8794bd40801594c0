// The stop request as a seam: a job asks it between its steps and while a program it runs works.
#pragma once

#include <atomic>

namespace zapasnik {

class Przerwanie
{
public:
    virtual ~Przerwanie() = default;
    // True once the work is to stop (the tool closing, a signal to the process). Asked from any thread.
    virtual bool czyPrzerwano() const = 0;
};

// Work that nothing stops.
class BezPrzerwania final : public Przerwanie
{
public:
    bool czyPrzerwano() const override { return false; }
};

inline const BezPrzerwania BEZ_PRZERWANIA{};

// A stop request set once by its owner and read from any thread.
class FlagaPrzerwania final : public Przerwanie
{
public:
    void przerwij() { m_przerwano = true; }
    // Ready for the next piece of work.
    void wyczysc() { m_przerwano = false; }
    bool czyPrzerwano() const override { return m_przerwano.load(); }

private:
    std::atomic<bool> m_przerwano{false};
};

} // namespace zapasnik

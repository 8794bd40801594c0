// Calls from a job's worker thread into the window's thread. The window's objects (its controls, its
// message boxes) live on that thread alone; a job reaches them only through here, and only to show
// something: one-way updates (log lines, labels), and message boxes, which the job waits on (an
// automatic job only sends them). A job reads nothing of the window: its inputs come with it
// (ZlecenieZadania.h). Every call is delivered in the order it was made, so log lines, labels and
// message boxes reach the window in the order the job gives them.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>

namespace zapasnik {

class PosrednikOkna : public QObject
{
public:
    // Lives on the thread it is created on: the window's.
    explicit PosrednikOkna(QObject* rodzic = nullptr) : QObject(rodzic) {}

    // From now on nobody answers any more (the tool is closing): a call that waits gives up with its
    // default, and calls not yet delivered are dropped.
    void porzuc() { m_porzucony = true; }
    bool porzucony() const { return m_porzucony; }

    // Runs `f` on the window's thread after everything sent before; does not wait.
    void wyslij(std::function<void()> f)
    {
        if (naWatkuOkna()) {
            f();
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, f = std::move(f)] {
                if (!m_porzucony)
                    f();
            },
            Qt::QueuedConnection);
    }

    // Runs `f` on the window's thread and waits for it; an exception thrown by `f` is thrown here.
    // Once the window no longer answers, returns `domyslna` without waiting further.
    template <class T> T zapytaj(std::function<T()> f, T domyslna)
    {
        if (naWatkuOkna())
            return f();
        auto obietnica = std::make_shared<std::promise<T>>();
        std::future<T> wynik = obietnica->get_future();
        QMetaObject::invokeMethod(
            this,
            [this, f = std::move(f), obietnica, domyslna] {
                if (m_porzucony) {
                    obietnica->set_value(domyslna);
                    return;
                }
                try {
                    obietnica->set_value(f());
                } catch (...) {
                    obietnica->set_exception(std::current_exception());
                }
            },
            Qt::QueuedConnection);
        while (wynik.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (m_porzucony)
                return domyslna;
        return wynik.get();
    }

    // As zapytaj, for a call without a result.
    void wykonaj(std::function<void()> f)
    {
        zapytaj<bool>(
            [f = std::move(f)] {
                f();
                return true;
            },
            false);
    }

private:
    bool naWatkuOkna() const { return QThread::currentThread() == thread(); }

    std::atomic<bool> m_porzucony{false};
};

} // namespace zapasnik

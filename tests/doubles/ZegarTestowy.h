// A clock that tests set and move by hand.
#pragma once

#include "core/Zegar.h"

#include <mutex>

namespace zapasnik::testy {

class ZegarTestowy final : public Zegar
{
public:
    explicit ZegarTestowy(QDateTime chwila = QDateTime(QDate(2024, 3, 5), QTime(7, 30))) : m_chwila(chwila) {}
    QDateTime teraz() const override
    {
        const std::lock_guard<std::mutex> blokada(m_mutex);
        return m_chwila;
    }
    void ustaw(const QDateTime& chwila)
    {
        const std::lock_guard<std::mutex> blokada(m_mutex);
        m_chwila = chwila;
    }
    void przesun(qint64 ms)
    {
        const std::lock_guard<std::mutex> blokada(m_mutex);
        m_chwila = m_chwila.addMSecs(ms);
    }

private:
    mutable std::mutex m_mutex; // a job's ZIP steps ask from a thread of their own
    QDateTime m_chwila;
};

} // namespace zapasnik::testy

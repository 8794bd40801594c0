// A clock that tests set and move by hand.
#pragma once

#include "core/Zegar.h"

namespace zapasnik::testy {

class ZegarTestowy final : public Zegar
{
public:
    explicit ZegarTestowy(QDateTime chwila = QDateTime(QDate(2024, 3, 5), QTime(7, 30))) : m_chwila(chwila) {}
    QDateTime teraz() const override { return m_chwila; }
    void ustaw(const QDateTime& chwila) { m_chwila = chwila; }
    void przesun(qint64 ms) { m_chwila = m_chwila.addMSecs(ms); }

private:
    QDateTime m_chwila;
};

} // namespace zapasnik::testy

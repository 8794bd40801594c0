// The ZIP writer's progress as the test takes it: every report kept, and the test's function run at each.
#pragma once

#include "archive/PisarzZip.h"

#include <QList>
#include <functional>
#include <utility>

namespace zapasnik::testy {

class PostepZipTestowy final : public PostepZip
{
public:
    PostepZipTestowy() = default;
    explicit PostepZipTestowy(std::function<void()> przyRaporcie) : m_przyRaporcie(std::move(przyRaporcie)) {}

    void zapisano(quint64 zapisane) override
    {
        raporty.append(zapisane);
        if (m_przyRaporcie)
            m_przyRaporcie();
    }

    QList<quint64> raporty;

private:
    std::function<void()> m_przyRaporcie;
};

} // namespace zapasnik::testy

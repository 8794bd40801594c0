// Opening a restored database as the test answers it: through the test's function (which may record the
// file, refuse it or throw).
#pragma once

#include "archive/OtwieranieBazy.h"

#include <functional>

namespace zapasnik::testy {

class OtwieranieBazyTestowe final : public OtwieranieBazy
{
public:
    using Otwieranie = std::function<QString(const QString& plik, const QString& haslo)>;

    explicit OtwieranieBazyTestowe(Otwieranie otworz) : m_otworz(std::move(otworz)) {}

    QString otworz(const QString& plik, const QString& haslo) const override { return m_otworz(plik, haslo); }

private:
    Otwieranie m_otworz;
};

} // namespace zapasnik::testy

// The clock as a seam: the tool reads the local date and time only through it.
#pragma once

#include <QDateTime>

namespace zapasnik {

class Zegar
{
public:
    virtual ~Zegar() = default;
    // The local date and time, with milliseconds. A job may ask from more than one thread.
    virtual QDateTime teraz() const = 0;
};

class ZegarSystemowy final : public Zegar
{
public:
    QDateTime teraz() const override { return QDateTime::currentDateTime(); }
};

} // namespace zapasnik

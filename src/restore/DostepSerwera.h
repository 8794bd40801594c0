// The local database server's access to a folder as a seam of the restore: the real one asks the
// system (platforma::DostepSerweraDoKatalogu), a test says what the server may do.
#pragma once

#include "platform/WlascicielPliku.h"

#include <QDir>
#include <QString>

namespace zapasnik {

class SprawdzanieDostepuSerwera
{
public:
    virtual ~SprawdzanieDostepuSerwera() = default;
    // What the server may do in the folder `katalog`, which exists.
    virtual platforma::DostepSerwera dostep(const QString& katalog) const = 0;
};

class SystemoweSprawdzanieDostepuSerwera final : public SprawdzanieDostepuSerwera
{
public:
    platforma::DostepSerwera dostep(const QString& katalog) const override
    {
        return platforma::DostepSerweraDoKatalogu(QDir::toNativeSeparators(katalog).toStdString());
    }
};

} // namespace zapasnik

// Windows has no mount(2).
#include "support/Montowanie.h"

namespace zapasnik::testy {

namespace {

// Each mount request is refused. When a reason is asked for, it names the missing call. Odmontuj
// does nothing.
WynikMontowania Niedostepne(QString* powod)
{
    if (powod)
        *powod = QStringLiteral("Windows has no mount(2)");
    return WynikMontowania::Odmowa;
}

} // namespace

WynikMontowania ZamontujMalyDysk(const QString&, const char*, QString* powod)
{
    return Niedostepne(powod);
}

WynikMontowania ZamontujTylkoDoOdczytu(const QString&, QString* powod)
{
    return Niedostepne(powod);
}

void Odmontuj(const QString&) {}

} // namespace zapasnik::testy

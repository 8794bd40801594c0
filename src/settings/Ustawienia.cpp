/*
 * Default archive folder under the home directory, the ISO weekday lookup, and the reset to
 * defaults that keeps the password.
 */
#include "settings/Ustawienia.h"

#include "platform/Konwencje.h"

#include <QDir>

namespace zapasnik {

QString DomyslneArchiwum()
{
    return QString::fromStdString(platforma::DomyslnyKatalogArchiwum(QDir::homePath().toStdString()));
}

bool Ustawienia::dzienTygodnia(int dzien) const
{
    switch (dzien) {
    case 1:
        return Pn;
    case 2:
        return Wt;
    case 3:
        return Sr;
    case 4:
        return Cz;
    case 5:
        return Pt;
    case 6:
        return So;
    case 7:
        return Ni;
    default:
        return false;
    }
}

void UstawDomyslne(Ustawienia& u)
{
    // Copied out before the whole record is replaced by a default one, then put back.
    const QString haslo = u.SYSDBA;
    u = Ustawienia{};
    u.SYSDBA = haslo;
}

} // namespace zapasnik

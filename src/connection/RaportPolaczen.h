// The connection report of the details window: per served program its name, server, database path and
// the outcome of a fresh check, as runs of coloured text; and the same report as plain text for the
// command line.
#pragma once

#include "core/Konsola.h"
#include "core/Przerwanie.h"

#include "connection/KlientFirebird.h"
#include "connection/SprawdzaniePolaczen.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace zapasnik {

// Colours laid out as QRgb (0xAARRGGBB, opaque): QColor::fromRgb(kolor) gives the colour.
using KolorRaportu = quint32;
inline constexpr KolorRaportu KOLOR_NIEBIESKI = 0xFF0000FF; // RGB 0, 0, 255
inline constexpr KolorRaportu KOLOR_ZIELONY = 0xFF008000;   // RGB 0, 128, 0
inline constexpr KolorRaportu KOLOR_CZERWONY = 0xFFFF0000;  // RGB 255, 0, 0

inline const QString TEKST_POLACZENIE_NAWIAZANE = QStringLiteral("Połączenie zostało nawiązane pomyślnie.");
inline const QString TEKST_POLACZENIE_NIENAWIAZANE = QStringLiteral("Połączenie nie zostało nawiązane!");

// One run of text: the weight and colour apply to the whole run. Line breaks are "\r\n"; the error
// texts carry single "\r" breaks inside.
struct FragmentRaportu
{
    QString tekst;
    bool pogrubiony = false;
    KolorRaportu kolor = KOLOR_NIEBIESKI;

    bool operator==(const FragmentRaportu&) const = default;
};

// Builds the report for the konfig.ini paths in list order, handing every run to `ujscie` as soon as it
// is made. Set the password field (and the user) on `sprawdzanie` first. A client that cannot be used
// at all propagates its error: the runs already delivered, that program's name and location included,
// stay. Once `przerwanie` turns true no more programs are reported. Returns true when every connection
// opened (and every program was reported).
bool ZbudujRaportPolaczen(const QStringList& konfig, SprawdzaniePolaczen& sprawdzanie,
                          const std::function<void(const FragmentRaportu&)>& ujscie,
                          const Przerwanie& przerwanie = BEZ_PRZERWANIA);

// `zapasnik --sprawdz`: the report as plain text on `wyjscie`, one block per program, as user "SYSDBA"
// with the password field's text (empty: the default password). Returns 0 when every connection opened,
// 1 otherwise. A client that cannot be used: what was written stays, the error goes to `bledy`, 1. An
// empty list gets its message on `bledy` and 1, as the window refuses it too. A stop request
// (`przerwanie`) ends the report before the next program, with 1.
int SprawdzPolaczeniaTekstowo(const QStringList& konfig, const QString& poleHasla, KlientFirebird& klient,
                              QTextStream& wyjscie, QTextStream& bledy,
                              const Przerwanie& przerwanie = BEZ_PRZERWANIA);

} // namespace zapasnik

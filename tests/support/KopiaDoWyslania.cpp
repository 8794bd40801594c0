/*
 * Lays out a copy that is ready to be sent: it writes a backup file that does not compress, then
 * appends a matching successful entry to the archive's history and returns that entry.
 */
#include "support/KopiaDoWyslania.h"

#include "support/Pliki.h"

namespace zapasnik::testy {

WpisHistorii UlozKopieDoWyslania(const QString& archiwum, const QString& stempel, qsizetype bajty,
                                 const QString& konfiguracja)
{
    // The fixed seed 6 gives the same bytes on every call.
    ZapiszPlik(archiwum + QLatin1Char('/') + stempel + QStringLiteral("/KL/baza.GDK"), DaneLosowe(bajty, 6));
    WpisHistorii w;
    w.stempel = stempel;
    w.kod = QStringLiteral("KL");
    w.nazwa = QStringLiteral("Klon");
    w.konfiguracja = konfiguracja;
    w.baza = WynikKroku::Wykonano;
    w.rozmiarKopii = bajty;
    DopiszDoHistorii(archiwum, w);
    return w;
}

} // namespace zapasnik::testy

#include "core/Konsola.h"
#include "core/Sciezki.h"
#include "restore/Przywracanie.h"

#include <QFileInfo>

namespace zapasnik {

namespace {

// No labels and no tabs without a window.
class WidokKonsoli final : public WidokPrzywracania
{
public:
    void pokazPostep(const QString&) override {}
    void ukryjPostep() override {}
    void pokazZakladkeLogi() override {}
    void ustawPrzywrocDostepne(bool) override {}
};

} // namespace

int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, const QString& haslo,
                            const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy,
                            const ZaleznosciWierszaPolecen& zaleznosci)
{
    KomunikatyKonsoli komunikaty(bledy);
    WidokKonsoli widok;
    Dziennik dziennik;
    dziennik.obserwuj([&wyjscie](const QString& wpis) {
        wyjscie << TekstZwykly(wpis) << '\n';
        wyjscie.flush();
    });
    // No archive job runs in this process, so there is no latest copy folder of the run: the restore
    // log goes to the folder of the backup, the copy folder it came from, and not to the root.
    StanZadan stan;
    stan.KatalogKopii = QFileInfo(kopia).absolutePath();

    Przywracanie przywracanie({.zegar = zaleznosci.zegar,
                               .uruchamiacz = zaleznosci.uruchamiacz,
                               .komunikaty = komunikaty,
                               .dziennik = dziennik,
                               .widok = widok,
                               .stan = stan,
                               .formaty = zaleznosci.formaty,
                               .katalogNarzedzia = katalogNarzedzia,
                               .zapiszDziennik = zaleznosci.zapiszDziennik,
                               .dostepSerwera = zaleznosci.dostepSerwera},
                              [&] {
                                  return WejsciePrzywracania{kopia, baza, haslo};
                              });

    const WynikPrzywracania wynik = przywracanie.PrzywrocKopie();
    for (const QString& blad : wynik.bledyZapisu)
        bledy << TekstZwykly(blad) << '\n';
    bledy.flush();
    return wynik.udane() ? 0 : 1;
}

} // namespace zapasnik

/*
 * Runs the restore without a window. The first overload builds a Uslugi from console objects and
 * sends each log entry to `wyjscie` as it is written. It runs PrzywrocKopie and turns the result
 * into the process's exit code. The second overload creates the system runner, clock, formats, log
 * saving and server access check, and passes them to the first.
 */
#include "engine/ZadaniaKonsoli.h"

#include "archive/ZipLibzip.h"
#include "connection/KlientFbclient.h"
#include "core/Konsola.h"
#include "engine/Uslugi.h"
#include "engine/WidokKonsoli.h"

#include <QDir>
#include <QFileInfo>

namespace zapasnik {

int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, ZastepowanieBazy zastepowanie,
                            const QString& haslo, const QString& katalogNarzedzia, QTextStream& wyjscie,
                            QTextStream& bledy, const ZaleznosciWierszaPolecen& zaleznosci)
{
    // Message boxes become text on `bledy`.
    KomunikatyKonsoli komunikaty(bledy);
    // One console view serves as both the job view and the restore view.
    WidokKonsoli widok;
    // The restore saves no settings.
    const ZapisUstawien zapisUstawien(PlikUstawien::WKatalogu(zaleznosci.katalogUstawien));
    ZipLibzip zip;
    KlientFbclient klient;
    const SystemoweTworzenieBlokadyArchiwum blokadaArchiwum;
    // BEZ_PRZERWANIA is passed where the window passes its own FlagaPrzerwania. limitBezczynnosci
    // keeps its default.
    Uslugi uslugi({.katalogNarzedzia = katalogNarzedzia,
                   .zegar = zaleznosci.zegar,
                   .uruchamiacz = zaleznosci.uruchamiacz,
                   .zip = zip,
                   .klient = klient,
                   .komunikaty = komunikaty,
                   .widokZadania = widok,
                   .widokPrzywracania = widok,
                   .zapisUstawien = zapisUstawien,
                   .formaty = zaleznosci.formaty,
                   .przerwanie = BEZ_PRZERWANIA,
                   .zapisDziennika = zaleznosci.zapisDziennika,
                   .dostepSerwera = zaleznosci.dostepSerwera,
                   .blokadaArchiwum = blokadaArchiwum,
                   .katalogUstawien = zaleznosci.katalogUstawien});
    // Each entry is flushed at once, so the log reaches standard output while gbak is still
    // running.
    uslugi.dziennik().obserwuj([&wyjscie](const QString& wpis) {
        wyjscie << TekstZwykly(wpis) << '\n';
        wyjscie.flush();
    });
    // No archive job runs in this process, so there is no latest copy folder of the run: the restore
    // log goes to the folder of the backup, the copy folder it came from, and not to the root.
    uslugi.stan().KatalogKopii = QFileInfo(kopia).absolutePath();

    const WynikPrzywracania wynik = uslugi.przywracanie().PrzywrocKopie(
        {.kopia = kopia, .baza = baza, .haslo = haslo, .zastepowanie = zastepowanie});
    // The refusal names the path with native separators (C:/dane/b.fdb is shown as C:\dane\b.fdb
    // on Windows) and tells which option replaces the file.
    if (wynik.przebieg == WynikPrzywracania::Przebieg::BazaIstnieje)
        bledy << TEKST_BAZA_ISTNIEJE_BEZ_ZASTAP.arg(QDir::toNativeSeparators(baza)) << '\n';
    // Failures to save a log file are reported here, and the code checks them separately from the
    // restore's own result.
    for (const QString& blad : wynik.bledyZapisu)
        bledy << TekstZwykly(blad) << '\n';
    bledy.flush();
    // Exit code 0 only when wynik.udane(). A refusal, a failed gbak or a missing backup all give
    // 1.
    return wynik.udane() ? 0 : 1;
}

int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, ZastepowanieBazy zastepowanie,
                            const QString& haslo, const QString& katalogNarzedzia, QTextStream& wyjscie,
                            QTextStream& bledy)
{
    // These live on the stack for the whole delegated call. katalogUstawien stays empty, so the
    // current folder is used.
    SystemowyUruchamiacz uruchamiacz;
    const ZegarSystemowy zegar;
    const Formaty formaty = Formaty::Systemowe();
    const SystemowyZapisDziennika zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    return PrzywrocZWierszaPolecen(kopia, baza, zastepowanie, haslo, katalogNarzedzia, wyjscie, bledy,
                                   {.uruchamiacz = uruchamiacz,
                                    .zegar = zegar,
                                    .formaty = formaty,
                                    .zapisDziennika = zapisDziennika,
                                    .dostepSerwera = dostepSerwera});
}

} // namespace zapasnik

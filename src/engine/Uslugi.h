// The tool's services built from its seams: the archive job with the steps before it, the restore
// and the connection check, over one log and one shared state. The window (through WykonawcaZadan)
// and the command line run their jobs here and nowhere else, each from a value that says everything
// the job reads (ZlecenieZadania.h).
#pragma once

#include "archive/Archiwizacja.h"
#include "archive/PisarzZip.h"
#include "connection/KlientFirebird.h"
#include "connection/SprawdzaniePolaczen.h"
#include "core/Dziennik.h"
#include "core/Formaty.h"
#include "core/Komunikaty.h"
#include "core/Przerwanie.h"
#include "core/Zegar.h"
#include "engine/OtwieranieBazyKlientem.h"
#include "engine/ZlecenieZadania.h"
#include "programs/ListaProgramow.h"
#include "programs/StanZadan.h"
#include "programs/UruchamiaczPolecen.h"
#include "restore/Przywracanie.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zapasnik {

class Uslugi
{
public:
    struct Zaleznosci
    {
        QString katalogNarzedzia; // konfig.ini and the gbak subfolder live here
        const Zegar& zegar;
        UruchamiaczPolecen& uruchamiacz;
        PisarzZip& zip;
        KlientFirebird& klient;
        Komunikaty& komunikaty;
        WidokZadania& widokZadania;
        WidokPrzywracania& widokPrzywracania;
        // Where the settings of a job's save go (a job from the command line saves nothing).
        const ZapisUstawien& zapisUstawien;
        const Formaty& formaty;
        // A stop request (the tool closing, a signal to the process): the jobs end at their next step.
        const Przerwanie& przerwanie;
        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_GBAK;
        std::chrono::milliseconds limitBezczynnosciPrzywracania = LIMIT_BEZCZYNNOSCI_PRZYWRACANIA;
        // The restore's log saving and the server's access to a folder.
        const ZapisDziennika& zapisDziennika;
        const SprawdzanieDostepuSerwera& dostepSerwera;
        // Makes the archive folder's lock, which the archive job and the sending take.
        const TworzenieBlokadyArchiwum& blokadaArchiwum;
        // The tool's settings folder, where the restore saves "log_ostatni.txt" (empty: the current
        // folder).
        QString katalogUstawien = {};
        // The archive job's wait for another job in its archive folder (none: as long as it takes, as
        // the window waits).
        std::optional<std::chrono::milliseconds> limitCzekaniaNaArchiwum = std::nullopt;
    };

    explicit Uslugi(Zaleznosci zaleznosci);
    ~Uslugi();
    Uslugi(const Uslugi&) = delete;
    Uslugi& operator=(const Uslugi&) = delete;

    // "Archiwizuj teraz": the connection check, the empty-list refusal, the settings save, the job.
    WynikArchiwizacji archiwizuj(const ZlecenieArchiwizacji& zlecenie);
    // Sends the copies of `archiwum` that wait for it to `cel` ("zapasnik --wyslij"), into the log.
    WynikWysylania wyslij(const CelWysylania& cel, const QString& archiwum);
    Przywracanie& przywracanie() { return *m_przywracanie; }
    SprawdzaniePolaczen& sprawdzanie() { return m_sprawdzanie; }
    Dziennik& dziennik() { return m_dziennik; }
    StanZadan& stan() { return m_stan; }

private:
    class Kroki;

    Wysylanie::Zaleznosci zaleznosciWysylania(WidokWysylania& widok = BEZ_WIDOKU_WYSYLANIA);

    Zaleznosci m_z;
    Dziennik m_dziennik;
    StanZadan m_stan;
    SprawdzaniePolaczen m_sprawdzanie;
    // Every job writes the history of its archive folder; its check of a backup opens the restored
    // database through the Firebird client.
    const SystemowyZapisHistorii m_zapisHistorii;
    const OtwieranieBazyKlientem m_otwieranieBazy;
    std::unique_ptr<Przywracanie> m_przywracanie;
};

} // namespace zapasnik

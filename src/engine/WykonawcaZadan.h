// The window's jobs (the archive job, the restore) on a worker thread, one at a time. The window's
// thread stays free: it paints, answers and ticks while gbak, the ZIP steps and the connection check
// run. A job is asked for with a value holding everything it reads (ZlecenieZadania.h), taken by the
// window on its own thread; the worker never reads the window. What a job shows (log lines, labels,
// message boxes) goes through PosrednikOkna, in the order the job gives it; a message box is shown by
// the window's thread while the job waits for the answer; an automatic job (a copy slot, a catch-up)
// does not wait for its boxes, since nobody may be at the computer to answer them.
//
// The one rule for jobs: one job runs at a time. A job asked for while another runs starts when that
// one ends; a job of a kind that already waits is not added twice. The commands' enabled state is
// this object's alone: taken when a job is asked for, given back when the last job of its kind ends.
#pragma once

#include "core/Przerwanie.h"
#include "engine/PosrednikOkna.h"
#include "engine/Uslugi.h"
#include "engine/ZlecenieZadania.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

namespace zapasnik {

enum class Zadanie
{
    Archiwizacja, // "Archiwizuj teraz" (with the steps before it)
    Przywracanie, // "Przywróć bazę"
};

// How an archive job ended, as the job itself tells it (whatever became of its history records).
struct KoniecArchiwizacji
{
    Uruchomienie uruchomienie = Uruchomienie::Okno;
    bool uruchomiono = false; // false: refused before its steps (an empty list, no archive folder)
    bool udane = false;       // every step done, nothing failed, not stopped
};

class WykonawcaZadan : public QObject
{
    Q_OBJECT

public:
    struct Zaleznosci
    {
        QString katalogNarzedzia;
        // Used on the worker thread: each must be safe to use from a thread other than the window's.
        const Zegar& zegar;
        UruchamiaczPolecen& uruchamiacz;
        PisarzZip& zip;
        KlientFirebird& klient;
        const Formaty& formaty;
        // Where a job's settings save goes (on the worker thread).
        const ZapisUstawien& zapisUstawien;
        // The window's side, used on the window's thread only.
        Komunikaty& komunikaty;
        WidokZadania& widokZadania;
        WidokPrzywracania& widokPrzywracania;
        std::chrono::milliseconds limitBezczynnosci = LIMIT_BEZCZYNNOSCI_GBAK;
        // The tool's settings folder (the restore's "log_ostatni.txt" goes there).
        QString katalogUstawien = {};
    };

    explicit WykonawcaZadan(Zaleznosci zaleznosci, QObject* rodzic = nullptr);
    // Stops a running job (as przerwij does) and waits for it to end.
    ~WykonawcaZadan() override;

    // Starts the job now, or after the running job. Its command is disabled on the spot, so a second
    // request in the same moment (two copy slots with one time) finds it taken.
    void archiwizuj(ZlecenieArchiwizacji zlecenie);
    void przywroc(WejsciePrzywracania wejscie);
    // A job runs or waits.
    bool zajety() const { return m_trwa || !m_kolejka.empty(); }
    // The running job stops at its next step (gbak is ended) and no waiting job starts; the window no
    // longer answers the job, which gets default answers from then on.
    void przerwij();
    bool przerwano() const { return m_przerwano.czyPrzerwano(); }

    // The log's entries and its clearing reach the window's thread in the order they are written.
    void obserwujDziennik(Dziennik::Obserwator przyDodaniu, Dziennik::ObserwatorCzyszczenia przyCzyszczeniu);

    // Read on the window's thread while no job runs (for the reports and the tests).
    const Dziennik& dziennik() const { return m_uslugi->dziennik(); }
    StanZadan& stan() { return m_uslugi->stan(); }
    SprawdzaniePolaczen& sprawdzanie() { return m_uslugi->sprawdzanie(); }

Q_SIGNALS:
    // A failure that no step of the job caught (a log that could not be saved): the general error report.
    void bladZadania(const QString& tekst);
    // An archive job ended, with its own result; emitted before its command is given back.
    void zakonczonoArchiwizacje(const zapasnik::KoniecArchiwizacji& koniec);
    // A job ended (its closing calls to the window have been delivered before this).
    void zakonczono(zapasnik::Zadanie zadanie);
    // No job runs or waits any more.
    void bezczynny();

private:
    class KomunikatyZWatku;
    class WidokZadaniaZWatku;
    class WidokPrzywracaniaZWatku;

    using Oczekujace = std::variant<ZlecenieArchiwizacji, WejsciePrzywracania>;
    static Zadanie Rodzaj(const Oczekujace& oczekujace);
    bool czeka(Zadanie zadanie) const;
    void dodaj(Oczekujace oczekujace);
    void ustawDostepne(Zadanie zadanie, bool dostepne);
    void nastepne();
    void poZakonczeniu(Zadanie zadanie, const QString& blad, std::optional<KoniecArchiwizacji> koniec);
    // A slot or a catch-up: nobody may be there to answer its message boxes.
    static bool CzyAutomatyczne(Uruchomienie uruchomienie);

    Zaleznosci m_z;
    const SystemowyZapisDziennika m_zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera m_dostepSerwera;
    const SystemoweTworzenieBlokadyArchiwum m_blokadaArchiwum;
    PosrednikOkna m_posrednik;
    std::unique_ptr<KomunikatyZWatku> m_komunikaty;
    std::unique_ptr<WidokZadaniaZWatku> m_widokZadania;
    std::unique_ptr<WidokPrzywracaniaZWatku> m_widokPrzywracania;
    std::unique_ptr<Uslugi> m_uslugi;

    std::deque<Oczekujace> m_kolejka;
    bool m_trwa = false;
    FlagaPrzerwania m_przerwano;
    std::unique_ptr<QThread> m_watek;
};

} // namespace zapasnik

#include "engine/WykonawcaZadan.h"

#include "core/Blad.h"
#include "platform/PriorytetWatku.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>

namespace zapasnik {

namespace {

#if defined(__MINGW32__)
// With mingw-w64's runtime a thread's thread_local objects are destroyed after the thread's emulated
// TLS storage has been freed. Qt keeps the JIT stack of its regular expressions in such an object, made
// on the first JIT match of a thread: when a job's worker thread that matched a pattern ended, its
// destructor freed a stale pointer, the fault was swallowed in the middle of the thread's exit with a
// runtime lock held, and the process then never ended. Every program that runs jobs on worker threads
// links this file, so here, before main() and before the first pattern is compiled, the patterns are
// told to match without JIT (Qt reads the variable once, on the first pattern it optimizes).
[[maybe_unused]] const bool wyrazeniaBezJit = qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif

} // namespace

class WykonawcaZadan::KomunikatyZWatku final : public Komunikaty
{
public:
    KomunikatyZWatku(PosrednikOkna& p, Komunikaty& k) : m_p(p), m_k(k) {}
    void pokaz(const QString& tekst, IkonaKomunikatu ikona, const QString& tytul) override
    {
        // Nobody may be at the computer to answer an automatic job's boxes: it shows them and goes on.
        if (m_bezCzekania)
            m_p.wyslij([this, tekst, ikona, tytul] { m_k.pokaz(tekst, ikona, tytul); });
        else
            m_p.wykonaj([this, tekst, ikona, tytul] { m_k.pokaz(tekst, ikona, tytul); });
    }
    bool zapytaj(const QString& tekst, const QString& tytul) override
    {
        return m_p.zapytaj<bool>([this, tekst, tytul] { return m_k.zapytaj(tekst, tytul); }, false);
    }
    bool zapytajDomyslnieNie(const QString& tekst, const QString& tytul) override
    {
        return m_p.zapytaj<bool>([this, tekst, tytul] { return m_k.zapytajDomyslnieNie(tekst, tytul); }, false);
    }

    // Set by the worker for the job it runs.
    void ustawBezCzekania(bool bezCzekania) { m_bezCzekania = bezCzekania; }

private:
    PosrednikOkna& m_p;
    Komunikaty& m_k;
    std::atomic<bool> m_bezCzekania{false};
};

// The job's own calls on the commands' state are not passed on: the state belongs to WykonawcaZadan.
// The growth of a step's bytes reaches the window at most every ODSTEP_PRZEBIEGU; a new program or
// step at once.
class WykonawcaZadan::WidokZadaniaZWatku final : public WidokZadania
{
public:
    WidokZadaniaZWatku(PosrednikOkna& p, WidokZadania& w) : m_p(p), m_w(w) {}
    void pokazPostep(const QString& tekst) override
    {
        m_p.wyslij([this, tekst] { m_w.pokazPostep(tekst); });
    }
    void pokazPrzebieg(const PostepZadania& postep) override
    {
        const auto teraz = std::chrono::steady_clock::now();
        {
            const std::lock_guard blokada(m_mutex);
            const bool tenSamKrok =
                m_wyslany && m_wyslany->program == postep.program && m_wyslany->krok == postep.krok;
            if (tenSamKrok && teraz - m_kiedy < ODSTEP_PRZEBIEGU)
                return;
            m_wyslany = postep;
            m_kiedy = teraz;
        }
        m_p.wyslij([this, postep] { m_w.pokazPrzebieg(postep); });
    }
    void ukryjPostep() override
    {
        m_p.wyslij([this] { m_w.ukryjPostep(); });
    }
    void ustawArchiwizujDostepne(bool) override {}
    // While a job runs its command is taken.
    bool archiwizujDostepne() const override { return false; }

private:
    static constexpr std::chrono::milliseconds ODSTEP_PRZEBIEGU{250};

    PosrednikOkna& m_p;
    WidokZadania& m_w;
    std::mutex m_mutex;
    std::optional<PostepZadania> m_wyslany;
    std::chrono::steady_clock::time_point m_kiedy;
};

class WykonawcaZadan::WidokPrzywracaniaZWatku final : public WidokPrzywracania
{
public:
    WidokPrzywracaniaZWatku(PosrednikOkna& p, WidokPrzywracania& w) : m_p(p), m_w(w) {}
    void pokazPostep(const QString& tekst) override
    {
        m_p.wyslij([this, tekst] { m_w.pokazPostep(tekst); });
    }
    void ukryjPostep() override
    {
        m_p.wyslij([this] { m_w.ukryjPostep(); });
    }
    void pokazZakladkeLogi() override
    {
        m_p.wyslij([this] { m_w.pokazZakladkeLogi(); });
    }
    void ustawPrzywrocDostepne(bool) override {}

private:
    PosrednikOkna& m_p;
    WidokPrzywracania& m_w;
};

WykonawcaZadan::WykonawcaZadan(Zaleznosci zaleznosci, QObject* rodzic)
    : QObject(rodzic), m_z(std::move(zaleznosci)),
      m_komunikaty(std::make_unique<KomunikatyZWatku>(m_posrednik, m_z.komunikaty)),
      m_widokZadania(std::make_unique<WidokZadaniaZWatku>(m_posrednik, m_z.widokZadania)),
      m_widokPrzywracania(std::make_unique<WidokPrzywracaniaZWatku>(m_posrednik, m_z.widokPrzywracania))
{
    m_uslugi = std::make_unique<Uslugi>(Uslugi::Zaleznosci{.katalogNarzedzia = m_z.katalogNarzedzia,
                                                           .zegar = m_z.zegar,
                                                           .uruchamiacz = m_z.uruchamiacz,
                                                           .zip = m_z.zip,
                                                           .klient = m_z.klient,
                                                           .komunikaty = *m_komunikaty,
                                                           .widokZadania = *m_widokZadania,
                                                           .widokPrzywracania = *m_widokPrzywracania,
                                                           .zapisUstawien = m_z.zapisUstawien,
                                                           .formaty = m_z.formaty,
                                                           .przerwanie = m_przerwano,
                                                           .limitBezczynnosci = m_z.limitBezczynnosci,
                                                           .zapisDziennika = m_zapisDziennika,
                                                           .dostepSerwera = m_dostepSerwera,
                                                           .blokadaArchiwum = m_blokadaArchiwum,
                                                           .katalogUstawien = m_z.katalogUstawien});
}

WykonawcaZadan::~WykonawcaZadan()
{
    przerwij();
    if (m_watek)
        m_watek->wait();
}

void WykonawcaZadan::obserwujDziennik(Dziennik::Obserwator przyDodaniu,
                                      Dziennik::ObserwatorCzyszczenia przyCzyszczeniu)
{
    m_uslugi->dziennik().obserwuj([this, f = std::move(przyDodaniu)](
                                      const QString& wpis) { m_posrednik.wyslij([f, wpis] { f(wpis); }); },
                                  [this, f = std::move(przyCzyszczeniu)] { m_posrednik.wyslij(f); });
}

Zadanie WykonawcaZadan::Rodzaj(const Oczekujace& oczekujace)
{
    return std::holds_alternative<ZlecenieArchiwizacji>(oczekujace) ? Zadanie::Archiwizacja
                                                                    : Zadanie::Przywracanie;
}

bool WykonawcaZadan::czeka(Zadanie zadanie) const
{
    return std::any_of(m_kolejka.begin(), m_kolejka.end(),
                       [zadanie](const Oczekujace& o) { return Rodzaj(o) == zadanie; });
}

void WykonawcaZadan::ustawDostepne(Zadanie zadanie, bool dostepne)
{
    if (zadanie == Zadanie::Archiwizacja)
        m_z.widokZadania.ustawArchiwizujDostepne(dostepne);
    else
        m_z.widokPrzywracania.ustawPrzywrocDostepne(dostepne);
}

void WykonawcaZadan::archiwizuj(ZlecenieArchiwizacji zlecenie)
{
    dodaj(std::move(zlecenie));
}

void WykonawcaZadan::przywroc(WejsciePrzywracania wejscie)
{
    dodaj(std::move(wejscie));
}

void WykonawcaZadan::dodaj(Oczekujace oczekujace)
{
    const Zadanie zadanie = Rodzaj(oczekujace);
    if (m_przerwano.czyPrzerwano() || czeka(zadanie))
        return;
    ustawDostepne(zadanie, false);
    m_kolejka.push_back(std::move(oczekujace));
    nastepne();
}

void WykonawcaZadan::przerwij()
{
    m_przerwano.przerwij();
    m_posrednik.porzuc();
    m_kolejka.clear();
}

void WykonawcaZadan::nastepne()
{
    if (m_trwa || m_kolejka.empty() || m_przerwano.czyPrzerwano())
        return;
    Oczekujace oczekujace = std::move(m_kolejka.front());
    m_kolejka.pop_front();
    const Zadanie zadanie = Rodzaj(oczekujace);
    m_trwa = true;

    if (m_watek)
        m_watek->wait();
    m_watek.reset(QThread::create([this, zadanie, oczekujace = std::move(oczekujace)] {
        // The window's thread goes first whenever it has something to do.
        platforma::ObnizPriorytetWatku();
        QString blad;
        const auto* zlecenie = std::get_if<ZlecenieArchiwizacji>(&oczekujace);
        std::optional<KoniecArchiwizacji> koniec;
        if (zlecenie)
            koniec = KoniecArchiwizacji{.uruchomienie = zlecenie->wejscie.uruchomienie};
        m_komunikaty->ustawBezCzekania(zlecenie && CzyAutomatyczne(zlecenie->wejscie.uruchomienie));
        try {
            if (zlecenie) {
                const WynikArchiwizacji wynik = m_uslugi->archiwizuj(*zlecenie);
                koniec->uruchomiono = wynik.uruchomiono;
                koniec->udane = wynik.bezBledow && !wynik.przerwano && !wynik.zajete;
            } else {
                m_uslugi->przywracanie().aPrzywrocBazeExecute(std::get<WejsciePrzywracania>(oczekujace));
            }
        } catch (const BladZapasnika& b) {
            blad = b.tekst();
        } catch (const std::exception& b) {
            blad = QString::fromLocal8Bit(b.what());
        }
        // After every call the job made to the window.
        QMetaObject::invokeMethod(
            this, [this, zadanie, blad, koniec] { poZakonczeniu(zadanie, blad, koniec); },
            Qt::QueuedConnection);
    }));
    m_watek->setObjectName(QStringLiteral("Zadanie"));
    m_watek->start();
}

bool WykonawcaZadan::CzyAutomatyczne(Uruchomienie uruchomienie)
{
    return uruchomienie == Uruchomienie::Harmonogram || uruchomienie == Uruchomienie::Nadrobienie;
}

void WykonawcaZadan::poZakonczeniu(Zadanie zadanie, const QString& blad,
                                   std::optional<KoniecArchiwizacji> koniec)
{
    m_watek->wait();
    m_trwa = false;
    // Before the command is given back: who watches the command's state knows the job's result by then.
    if (koniec) {
        if (!blad.isEmpty())
            koniec->udane = false;
        Q_EMIT zakonczonoArchiwizacje(*koniec);
    }
    // However the job ended (also before its own steps: an empty list, no archive folder), its command
    // is usable again unless a job of its kind waits.
    if (!czeka(zadanie))
        ustawDostepne(zadanie, true);
    if (!blad.isEmpty() && !m_przerwano.czyPrzerwano())
        Q_EMIT bladZadania(blad);
    Q_EMIT zakonczono(zadanie);
    nastepne();
    if (!zajety())
        Q_EMIT bezczynny();
}

} // namespace zapasnik

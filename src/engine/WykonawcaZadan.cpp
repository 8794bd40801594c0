#include "engine/WykonawcaZadan.h"

#include "core/Blad.h"
#include "platform/PriorytetWatku.h"

#include <algorithm>
#include <exception>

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
        m_p.wykonaj([this, tekst, ikona, tytul] { m_k.pokaz(tekst, ikona, tytul); });
    }
    bool zapytaj(const QString& tekst, const QString& tytul) override
    {
        return m_p.zapytaj<bool>([this, tekst, tytul] { return m_k.zapytaj(tekst, tytul); }, false);
    }

private:
    PosrednikOkna& m_p;
    Komunikaty& m_k;
};

class WykonawcaZadan::WidokZadaniaZWatku final : public WidokZadania
{
public:
    WidokZadaniaZWatku(PosrednikOkna& p, WidokZadania& w) : m_p(p), m_w(w) {}
    void pokazPostep(const QString& tekst) override
    {
        m_p.wyslij([this, tekst] { m_w.pokazPostep(tekst); });
    }
    void ukryjPostep() override
    {
        m_p.wyslij([this] { m_w.ukryjPostep(); });
    }
    void ustawArchiwizujDostepne(bool dostepne) override
    {
        m_p.wyslij([this, dostepne] { m_w.ustawArchiwizujDostepne(dostepne); });
    }
    bool archiwizujDostepne() const override
    {
        return m_p.zapytaj<bool>([this] { return m_w.archiwizujDostepne(); }, false);
    }

private:
    PosrednikOkna& m_p;
    WidokZadania& m_w;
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
    void ustawPrzywrocDostepne(bool dostepne) override
    {
        m_p.wyslij([this, dostepne] { m_w.ustawPrzywrocDostepne(dostepne); });
    }

private:
    PosrednikOkna& m_p;
    WidokPrzywracania& m_w;
};

class WykonawcaZadan::ZrodloZWatku final : public ZrodloZadan
{
public:
    ZrodloZWatku(PosrednikOkna& p, ZrodloZadan& z) : m_p(p), m_z(z) {}
    WejscieArchiwizacji wejscieArchiwizacji() const override
    {
        return m_p.zapytaj<WejscieArchiwizacji>([this] { return m_z.wejscieArchiwizacji(); }, {});
    }
    WejsciePrzywracania wejsciePrzywracania() const override
    {
        return m_p.zapytaj<WejsciePrzywracania>([this] { return m_z.wejsciePrzywracania(); }, {});
    }
    WarunkiTestuPolaczen warunkiTestuPolaczen() const override
    {
        // Once nobody answers, nothing is checked: the job is ending anyway.
        return m_p.zapytaj<WarunkiTestuPolaczen>([this] { return m_z.warunkiTestuPolaczen(); },
                                                 WarunkiTestuPolaczen{{}, true, false});
    }
    std::function<void()> przygotujZapisUstawien() override
    {
        return m_p.zapytaj<std::function<void()>>([this] { return m_z.przygotujZapisUstawien(); }, {});
    }

private:
    PosrednikOkna& m_p;
    ZrodloZadan& m_z;
};

WykonawcaZadan::WykonawcaZadan(Zaleznosci zaleznosci, QObject* rodzic)
    : QObject(rodzic), m_z(std::move(zaleznosci)),
      m_komunikaty(std::make_unique<KomunikatyZWatku>(m_posrednik, m_z.komunikaty)),
      m_widokZadania(std::make_unique<WidokZadaniaZWatku>(m_posrednik, m_z.widokZadania)),
      m_widokPrzywracania(std::make_unique<WidokPrzywracaniaZWatku>(m_posrednik, m_z.widokPrzywracania)),
      m_zrodlo(std::make_unique<ZrodloZWatku>(m_posrednik, m_z.zrodlo))
{
    m_uslugi = std::make_unique<Uslugi>(Uslugi::Zaleznosci{.katalogNarzedzia = m_z.katalogNarzedzia,
                                                           .zegar = m_z.zegar,
                                                           .uruchamiacz = m_z.uruchamiacz,
                                                           .zip = m_z.zip,
                                                           .klient = m_z.klient,
                                                           .komunikaty = *m_komunikaty,
                                                           .widokZadania = *m_widokZadania,
                                                           .widokPrzywracania = *m_widokPrzywracania,
                                                           .zrodlo = *m_zrodlo,
                                                           .lista = m_listaZadania,
                                                           .formaty = m_z.formaty,
                                                           .przerwano = [this] { return m_przerwano.load(); },
                                                           .limitBezczynnosci = m_z.limitBezczynnosci,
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

void WykonawcaZadan::uruchom(Zadanie zadanie)
{
    if (m_przerwano)
        return;
    if (std::find(m_kolejka.begin(), m_kolejka.end(), zadanie) != m_kolejka.end())
        return;
    if (zadanie == Zadanie::Archiwizacja)
        m_z.widokZadania.ustawArchiwizujDostepne(false);
    else
        m_z.widokPrzywracania.ustawPrzywrocDostepne(false);
    m_kolejka.push_back(zadanie);
    nastepne();
}

void WykonawcaZadan::przerwij()
{
    m_przerwano = true;
    m_posrednik.porzuc();
    m_kolejka.clear();
}

void WykonawcaZadan::nastepne()
{
    if (m_trwa || m_kolejka.empty() || m_przerwano)
        return;
    const Zadanie zadanie = m_kolejka.front();
    m_kolejka.pop_front();
    m_trwa = true;
    // The job works on the list as it is now; the window's own list may change meanwhile.
    m_listaZadania.wyczysc();
    for (int i = 0; i < m_z.lista.liczba(); ++i)
        m_listaZadania.dodaj(m_z.lista.nazwy().at(i), m_z.lista.KONFIG().at(i));

    if (m_watek)
        m_watek->wait();
    m_watek.reset(QThread::create([this, zadanie] {
        // The window's thread goes first whenever it has something to do.
        platforma::ObnizPriorytetWatku();
        QString blad;
        try {
            if (zadanie == Zadanie::Archiwizacja)
                m_uslugi->archiwizacja().aArchiwizujExecute();
            else
                m_uslugi->przywracanie().aPrzywrocBazeExecute();
        } catch (const BladZapasnika& b) {
            blad = b.tekst();
        } catch (const std::exception& b) {
            blad = QString::fromLocal8Bit(b.what());
        }
        // After every call the job made to the window.
        QMetaObject::invokeMethod(
            this, [this, zadanie, blad] { poZakonczeniu(zadanie, blad); }, Qt::QueuedConnection);
    }));
    m_watek->setObjectName(QStringLiteral("Zadanie"));
    m_watek->start();
}

void WykonawcaZadan::poZakonczeniu(Zadanie zadanie, const QString& blad)
{
    m_watek->wait();
    m_trwa = false;
    // A job that ended before its own steps (an empty list, no archive folder) leaves its command
    // usable again all the same.
    if (zadanie == Zadanie::Archiwizacja &&
        std::find(m_kolejka.begin(), m_kolejka.end(), zadanie) == m_kolejka.end())
        m_z.widokZadania.ustawArchiwizujDostepne(true);
    if (zadanie == Zadanie::Przywracanie &&
        std::find(m_kolejka.begin(), m_kolejka.end(), zadanie) == m_kolejka.end())
        m_z.widokPrzywracania.ustawPrzywrocDostepne(true);
    if (!blad.isEmpty() && !m_przerwano)
        Q_EMIT bladZadania(blad);
    Q_EMIT zakonczono(zadanie);
    nastepne();
    if (!zajety())
        Q_EMIT bezczynny();
}

} // namespace zapasnik

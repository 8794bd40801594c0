// The console command runner as a seam of the jobs: the real one runs the program, tests use a double.
#pragma once

#include "core/Przerwanie.h"
#include "platform/Polecenie.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace zapasnik {

// One run of a console program (gbak): the executable by its exact path, its arguments each handed
// over whole, and variables for its environment (the credentials), never a command line to split.
struct ZlecenieUruchomienia
{
    QString program;
    QStringList argumenty;
    QList<QPair<QString, QString>> srodowisko;
    // The program is ended when for this long it has written nothing and `postep` has not changed;
    // zero waits however long it takes.
    std::chrono::milliseconds limitBezczynnosci{0};
    // Progress besides the output: the size of the file the program writes.
    std::function<quint64()> postep;
    // Asked while the program runs; true ends it (the job that asked for it was interrupted).
    std::reference_wrapper<const Przerwanie> przerwanie = BEZ_PRZERWANIA;
};

class UruchamiaczPolecen
{
public:
    virtual ~UruchamiaczPolecen() = default;
    // Runs the program and waits as platforma::UruchomProgram does; the output (standard output and
    // standard error joined) goes to `wyjscie` when it is given. Returns the child's exit code or one
    // of platforma::KOD_NIE_URUCHOMIONO, KOD_ZATRZYMANY, KOD_PRZERWANY.
    virtual int uruchom(const ZlecenieUruchomienia& zlecenie, QString* wyjscie) = 0;
};

class SystemowyUruchamiacz final : public UruchamiaczPolecen
{
public:
    // `przerwanie` ends the program when it turns true (a stop request to the process), as does the
    // run's own `przerwanie`.
    explicit SystemowyUruchamiacz(const Przerwanie& przerwanie = BEZ_PRZERWANIA) : m_przerwanie(przerwanie) {}

    int uruchom(const ZlecenieUruchomienia& zlecenie, QString* wyjscie) override
    {
        platforma::Program program;
        program.sciezka = zlecenie.program.toStdString();
        for (const QString& a : zlecenie.argumenty)
            program.argumenty.push_back(a.toStdString());
        for (const auto& [nazwa, wartosc] : zlecenie.srodowisko)
            program.srodowisko.emplace_back(nazwa.toStdString(), wartosc.toStdString());
        platforma::OpcjeUruchomienia opcje;
        opcje.przerwano = [&wlasne = m_przerwanie, &zlecenia = zlecenie.przerwanie.get()] {
            return wlasne.czyPrzerwano() || zlecenia.czyPrzerwano();
        };
        opcje.limitBezczynnosci = zlecenie.limitBezczynnosci;
        if (zlecenie.postep)
            opcje.postep = [f = zlecenie.postep] { return std::uint64_t(f()); };
        std::string bajty;
        const int kod = platforma::UruchomProgram(program, wyjscie ? &bajty : nullptr, opcje);
        if (wyjscie)
            *wyjscie = QString::fromStdString(bajty);
        return kod;
    }

private:
    const Przerwanie& m_przerwanie;
};

} // namespace zapasnik

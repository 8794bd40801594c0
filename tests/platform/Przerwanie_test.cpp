// Stop requests: a child program that installs the tool's handling is sent a request (SIGTERM,
// SIGINT or SIGHUP from outside on Linux, a console Ctrl event on Windows), goes on running and
// reports the request; installing the handling again takes the requests back from a handler put in
// meanwhile; a SIGHUP ignored from the start (nohup) stays ignored.
#include "platform/Polecenie.h"
#include "platform/Przerwanie.h"

#include "WsparcieTestow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace zapasnik::platforma {
namespace {

namespace fs = testy::fs;

struct PrzypadekPrzerwania
{
    const char* opis;
    int sygnal;         // the request, as the child reports it
    bool zZewnatrz;     // sent by this test (otherwise the child sends it to itself)
    bool obcyPomiedzy;  // someone else's handler installed between two installations of ours
    bool nohup = false; // started with SIGHUP ignored; the child sends itself SIGHUP first
};

void PrintTo(const PrzypadekPrzerwania& p, std::ostream* os)
{
    *os << p.opis;
}

class PrzerwanieProcesu : public ::testing::TestWithParam<PrzypadekPrzerwania>
{
};

TEST_P(PrzerwanieProcesu, ZostajeZanotowaneIProcesDzialaDalej)
{
    const PrzypadekPrzerwania& p = GetParam();
    testy::KatalogTymczasowy katalog;
    const fs::path plikId = katalog / "pid";
    Program program{testy::Utf8(testy::SciezkaDziecka("dziecko_przerwanie")), {testy::Utf8(plikId)}, {}};
    if (p.obcyPomiedzy)
        program.argumenty.push_back("obcy");
    if (!p.zZewnatrz)
        program.argumenty.push_back("sam");
    if (p.nohup)
        program.argumenty.push_back("nohup");

    OpcjeUruchomienia opcje;
    bool wyslano = false;
    // Asked in every wait cycle: the signal goes from there once the child runs; the wait goes on.
    opcje.przerwano = [&] {
        if (!p.zZewnatrz || wyslano || !fs::exists(plikId))
            return false;
        wyslano = true;
#ifndef _WIN32
        ::kill(pid_t(std::stol(testy::CzytajBajty(plikId))), p.sygnal);
#endif
        return false;
    };
    std::string wyjscie;
    EXPECT_EQ(UruchomProgram(program, &wyjscie, opcje), 0);
    EXPECT_EQ(wyjscie, "przerwano:" + std::to_string(p.sygnal));
}

std::vector<PrzypadekPrzerwania> Przypadki()
{
#ifdef _WIN32
    return {{"CtrlC", SIGINT, false, false}, {"CtrlCPoObcym", SIGINT, false, true}};
#else
    return {{"SIGTERM", SIGTERM, true, false},
            {"SIGINT", SIGINT, true, false},
            {"SIGTERMPoObcym", SIGTERM, true, true},
            {"SIGINTOdSiebiePoObcym", SIGINT, false, true},
            {"SIGHUP", SIGHUP, true, false},
            {"SIGHUPPoObcym", SIGHUP, true, true},
            {"SIGHUPPodNohupZostajeZignorowany", SIGINT, false, false, true}};
#endif
}

INSTANTIATE_TEST_SUITE_P(Tabela, PrzerwanieProcesu, ::testing::ValuesIn(Przypadki()),
                         [](const auto& info) { return std::string(info.param.opis); });

} // namespace
} // namespace zapasnik::platforma

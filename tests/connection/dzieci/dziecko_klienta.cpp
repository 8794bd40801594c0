// dziecko_klienta <server> <database path> [przechwytuj]: the connection check in a process of its own,
// with the real Firebird client. With "przechwytuj" the tool's handling of stop requests goes in first.
// It checks the database and writes "1;" (opened) or "0:<text>;", writes "czekam;" and waits for a line
// on standard input, checks again, writes "gotowe;", and then waits (a minute at the most) for a stop
// request: when the tool's handling has noted one it writes "przerwano:<signal>" and ends with 0. A
// request otherwise ends it by its default action; nothing else ends it before the minute (exit 3).
#include "connection/KlientFbclient.h"
#include "connection/SprawdzaniePolaczen.h"
#include "platform/Przerwanie.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

using namespace zapasnik;

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const bool przechwytuj = argc > 3 && std::strcmp(argv[3], "przechwytuj") == 0;
    if (przechwytuj)
        platforma::PrzechwytujPrzerwanie();

    KlientFbclient klient;
    SprawdzaniePolaczen sprawdzanie(klient);
    sprawdzanie.ustawUzytkownika(QStringLiteral("SYSDBA"));
    const auto sprawdz = [&] {
        if (sprawdzanie.SprawdzPolaczenie(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2])))
            std::printf("1;");
        else
            std::printf("0:%s;", sprawdzanie.ostatniBlad().toUtf8().constData());
        std::fflush(stdout);
    };

    sprawdz();
    std::printf("czekam;");
    std::fflush(stdout);
    std::string linia;
    std::getline(std::cin, linia);
    sprawdz();
    std::printf("gotowe;");
    std::fflush(stdout);

    for (int i = 0; i < 3000 && !platforma::CzyPrzerwano(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!platforma::CzyPrzerwano())
        return 3;
    std::printf("przerwano:%d", platforma::SygnalPrzerwania());
    return 0;
}

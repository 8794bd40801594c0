#include "app/Aplikacja.h"
#include "app/WierszPolecen.h"
#include "platform/BlokadyFirebirda.h"
#include "platform/KonsolaRodzica.h"
#include "platform/Prywatnosc.h"
#include "platform/TekstKonsoli.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Settings with the password, backups, archives and logs: whatever the tool or gbak creates is the
    // user's alone.
    zapasnik::platforma::TylkoDlaWlasciciela();
    // The check of a backup by a test restore runs Firebird's engine in this process and in gbak: a user
    // outside the server's group gets a lock folder of their own. Before any thread exists.
    zapasnik::platforma::PrzygotujBlokadyFirebirda();
    // File names, gbak's arguments and the logs in UTF-8 also where the locale names no encoding (cron,
    // a service), in the window as on the command line.
    zapasnik::platforma::UstawKodowanieUtf8();

    QStringList argumenty;
    for (int i = 0; i < argc; ++i)
        argumenty << QString::fromLocal8Bit(argv[i]);

    if (!zapasnik::CzyTrybWierszaPolecen(argumenty))
        return zapasnik::UruchomAplikacje(argc, argv);

    // The texts to the console the tool was started from (on Windows the tool is a window program).
    zapasnik::platforma::PodlaczKonsoleRodzica();
    // A job without a window needs no display.
    QCoreApplication aplikacja(argc, argv);
    QTextStream wyjscie(stdout);
    QTextStream bledy(stderr);
    const int kod =
        zapasnik::UruchomWierszPolecen(argumenty, QCoreApplication::applicationDirPath(), wyjscie, bledy);
    wyjscie.flush();
    bledy.flush();
    return kod;
}

// zapasnik.com, the console launcher of the Windows build. zapasnik.exe is a window program, so that no
// console window opens beside the tray icon; a console, though, neither waits for a window program
// nor learns its exit code. Typed as "zapasnik" (a console looks for .com before .exe), this launcher
// runs zapasnik.exe from its own folder with the same arguments, on the same console, and ends with
// its exit code.
#include "platform/KonsolaRodzica.h"

int main()
{
    return zapasnik::platforma::UruchomZKonsoli("zapasnik.exe");
}

// The GUI side of the process: start-up formats, the application title, the single-instance guard,
// the main window with its tray icon, and the message loop.
#pragma once

namespace zapasnik {

// Runs the whole GUI start-up and the message loop; returns the process's exit code.
// `argc` and `argv` go to QApplication, which keeps the reference to `argc`.
int UruchomAplikacje(int& argc, char** argv);

// The process-wide number and date formats (the decimal separator ","), fixed before anything else.
void UstawFormatyProcesu();

} // namespace zapasnik

// The QApplication of the GUI tests.
#pragma once

#include "app/Aplikacja.h"

#include <QApplication>

namespace zapasnik::testy {

// The widgets need a QApplication: one per test process, on the offscreen platform unless the
// environment names another, with the process-wide formats and title of the tool.
inline QApplication& AplikacjaTestowa()
{
    if (auto* istniejaca = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *istniejaca;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nazwa[] = "zapasnik_testy";
    static char* argv[] = {nazwa, nullptr};
    UstawFormatyProcesu();
    auto* aplikacja = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return *aplikacja;
}

} // namespace zapasnik::testy

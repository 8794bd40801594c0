#include "app/Aplikacja.h"

#include <QApplication>

namespace zapasnik {

int UruchomAplikacje(int& argc, char** argv)
{
    QApplication aplikacja(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zapasnik"));
    return 0;
}

} // namespace zapasnik

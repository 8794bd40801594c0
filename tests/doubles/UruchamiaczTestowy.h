// A command runner that records the command lines and answers with a prepared output and exit code.
#pragma once

#include "archive/UruchamiaczPolecen.h"

#include <QStringList>
#include <functional>

namespace zapasnik::testy {

class UruchamiaczTestowy final : public UruchamiaczPolecen
{
public:
    int WykonajPolecenie(const QString& linia, quint16 pokazOkno, quint16 limit, QString* wyjscie) override
    {
        linie << linia;
        ostatniPokazOkno = pokazOkno;
        ostatniLimit = limit;
        if (przyUruchomieniu)
            przyUruchomieniu(linia);
        if (wyjscie)
            *wyjscie = wyjscieDziecka;
        return kodWyjscia;
    }

    QStringList linie;
    QString wyjscieDziecka;
    int kodWyjscia = 0;
    quint16 ostatniPokazOkno = 0xFFFF;
    quint16 ostatniLimit = 0;
    std::function<void(const QString&)> przyUruchomieniu;
};

} // namespace zapasnik::testy

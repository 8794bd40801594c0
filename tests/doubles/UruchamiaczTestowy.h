// A command runner that records what it was asked to run and answers with a prepared output and exit
// code.
#pragma once

#include "programs/UruchamiaczPolecen.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace zapasnik::testy {

class UruchamiaczTestowy final : public UruchamiaczPolecen
{
public:
    int uruchom(const ZlecenieUruchomienia& zlecenie, QString* wyjscie) override
    {
        zlecenia << zlecenie;
        if (trescPliku && !zlecenie.argumenty.isEmpty()) {
            // As gbak does: the file its last argument names is opened for writing (a link followed).
            QFile plik(zlecenie.argumenty.last());
            if (plik.open(QIODevice::WriteOnly | QIODevice::Truncate))
                plik.write(*trescPliku);
        }
        if (przyUruchomieniu)
            przyUruchomieniu(zlecenie);
        if (wyjscie)
            *wyjscie = wyjscieDziecka;
        return kodWyjscia;
    }

    // The program and its arguments of every run, joined by blanks, for tests that read them as one
    // text.
    QStringList linie() const
    {
        QStringList wynik;
        for (const ZlecenieUruchomienia& z : zlecenia)
            wynik << (QStringList{z.program} + z.argumenty).join(QLatin1Char(' '));
        return wynik;
    }

    QList<ZlecenieUruchomienia> zlecenia;
    QString wyjscieDziecka;
    int kodWyjscia = 0;
    // When set, every run writes it into the file named by its last argument (gbak's output file)
    // before `przyUruchomieniu` is called.
    std::optional<QByteArray> trescPliku;
    std::function<void(const ZlecenieUruchomienia&)> przyUruchomieniu;
};

} // namespace zapasnik::testy

// The console command runner as a seam of the jobs: the real one runs the program, tests use a double.
#pragma once

#include "platform/Polecenie.h"

#include <QString>

namespace zapasnik {

class UruchamiaczPolecen
{
public:
    virtual ~UruchamiaczPolecen() = default;
    // WykonajPolecenie: see platforma::WykonajPolecenie. `wyjscie` may be null (no capture).
    virtual int WykonajPolecenie(const QString& liniaPolecenia, quint16 pokazOkno, quint16 limitSekund,
                                 QString* wyjscie) = 0;
};

class SystemowyUruchamiacz final : public UruchamiaczPolecen
{
public:
    explicit SystemowyUruchamiacz(platforma::OpcjePolecenia opcje = {}) : m_opcje(std::move(opcje)) {}

    int WykonajPolecenie(const QString& liniaPolecenia, quint16 pokazOkno, quint16 limitSekund,
                         QString* wyjscie) override
    {
        std::string bajty;
        const int kod = platforma::WykonajPolecenie(liniaPolecenia.toStdString(), pokazOkno, limitSekund,
                                                    wyjscie ? &bajty : nullptr, m_opcje);
        if (wyjscie)
            *wyjscie = QString::fromStdString(bajty);
        return kod;
    }

private:
    platforma::OpcjePolecenia m_opcje;
};

} // namespace zapasnik

// Messages written to standard error instead of shown in boxes: the tool runs this way when the
// environment variable ZAPASNIK_KOMUNIKATY is "stderr" (unattended runs, where a modal box would wait
// for nobody). Questions are answered No.
#pragma once

#include "core/Komunikaty.h"

namespace zapasnik {

inline constexpr const char* ZMIENNA_KOMUNIKATOW = "ZAPASNIK_KOMUNIKATY";

class KomunikatyStrumieniowe final : public Komunikaty
{
public:
    // One line "<caption>: <text>" (line breaks of the text as "\n"), then nothing is waited for.
    void pokaz(const QString& tekst, IkonaKomunikatu ikona, const QString& tytul = TYTUL_APLIKACJI) override;
    // The question is written like a message and answered No.
    bool zapytaj(const QString& tekst, const QString& tytul = TYTUL_APLIKACJI) override;

    // True when ZAPASNIK_KOMUNIKATY asks for messages on standard error.
    static bool Wybrane();
};

} // namespace zapasnik

// The settings record: one field per key of the tool's settings file.
#pragma once

#include "programs/Haslo.h"

#include <QString>
#include <QTime>
#include <array>
#include <cstddef>

namespace zapasnik {

// The archive folder put in force on the first start and by "Ustawienia domyślne".
QString DomyslneArchiwum();

// The copy slots of a day: times of automatic archiving.
inline constexpr std::size_t LICZBA_GODZIN_KOPII = 4;

// A new field is also a row of TABELA_USTAWIEN (TabelaUstawien.h), which carries it to the file and back.
struct Ustawienia
{
    // [Harmonogram]
    bool Pn = true, Wt = true, Sr = true, Cz = true, Pt = true, So = false, Ni = false;
    std::array<bool, LICZBA_GODZIN_KOPII> CBKopia{true, true, true, true};
    std::array<QTime, LICZBA_GODZIN_KOPII> EKopia{QTime(7, 30), QTime(10, 0), QTime(13, 30), QTime(15, 0)};
    // [Opcje]
    bool Baza = true, Raporty = true, Pliki = true, AutoStart = false, PokazujWiadomosci = true;
    // [Lokalizacja]
    QString SYSDBA; // the administrator's password, plain
    QString Archiwum = DomyslneArchiwum();
    bool Czy_Usuwac = true;
    int Ile_Dni_Usuwac = 7;
    bool Minimalizuj = false;
    // [Dodatkowe]
    bool Weryfikuj = false; // every backup checked by a test restore
    bool Nadrabiaj = false; // a copy slot missed while the tool was not running is caught up
    int AlarmPoDniach = 3;  // the tray warns of a program without a good copy this old (0: never)
    // Every whole copy is also sent through rclone to a second place.
    QString KopiaZdalna;        // rclone's remote and path, "nas:kopie/zapasnik" (empty: not sent)
    QString KonfiguracjaRclone; // rclone's configuration file (empty: rclone's own)
    QString HasloRclone;        // the password of an encrypted rclone configuration, plain (empty: none)
    int DniKopiiZdalnych = 0;   // how long the remote copies are kept (0: as long as the local ones)
    QString LimitPasma;         // rclone's bandwidth limit, "2M" (empty: no limit)
    // Files unchanged since the previous copy take their compressed data from its archives.
    bool NiezmienioneZPoprzedniej = true;

    // The weekday flag of ISO weekday `dzien` (1 = Monday ... 7 = Sunday).
    bool dzienTygodnia(int dzien) const;

    bool operator==(const Ustawienia&) const = default;
};

// Puts the defaults into the fields; the password is left as it is.
void UstawDomyslne(Ustawienia& u);

inline constexpr int NAJMNIEJ_DNI = 7;
inline constexpr int NAJWIECEJ_DNI = 400;
inline constexpr int NAJWIECEJ_DNI_ALARMU = 365;

} // namespace zapasnik

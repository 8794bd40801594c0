// The action icons and the tray icon from the resources of zapasnik_ui (zasoby.qrc).
#pragma once

#include <QIcon>
#include <QString>
#include <QtGlobal>

// The resources live in the static library zapasnik_ui: the linker keeps them only when something
// calls their registration, so every user of the icons goes through this function first. It must
// stand outside any namespace (Q_INIT_RESOURCE declares a global function).
inline void ZapasnikZarejestrujZasobyUi()
{
    static const bool zarejestrowane = [] {
        Q_INIT_RESOURCE(zasoby);
        return true;
    }();
    Q_UNUSED(zarejestrowane);
}

namespace zapasnik::ui {

inline constexpr int LICZBA_IKON_AKCJI = 11;

// Registers the pictures under :/ikony/ (call before building a window whose form uses them).
inline void ZaladujZasoby()
{
    ZapasnikZarejestrujZasobyUi();
}

// The resource path of action icon `numer` (0..10) in the given size (16 or 32).
inline QString SciezkaIkony(int numer, int rozmiar = 16)
{
    static const char* const NAZWY[LICZBA_IKON_AKCJI] = {
        "00_otworz", "01_archiwizuj", "02_domyslne", "03_zapisz",     "04_automat",   "05_zamknij",
        "06_usun",   "07_dodaj",      "08_pomoc",    "09_oprogramie", "10_szczegoly",
    };
    if (numer < 0 || numer >= LICZBA_IKON_AKCJI)
        return {};
    return QStringLiteral(":/ikony/%1/%2.png").arg(rozmiar).arg(QLatin1String(NAZWY[numer]));
}

// Action icon `numer` (0..10) with its 16 px and 32 px pictures; a null icon for another number.
inline QIcon IkonaAkcji(int numer)
{
    ZaladujZasoby();
    QIcon ikona;
    if (numer < 0 || numer >= LICZBA_IKON_AKCJI)
        return ikona;
    ikona.addFile(SciezkaIkony(numer, 16), QSize(16, 16));
    ikona.addFile(SciezkaIkony(numer, 32), QSize(32, 32));
    return ikona;
}

// The 64 x 64 tray icon.
inline QIcon IkonaTraya()
{
    ZaladujZasoby();
    return QIcon(QStringLiteral(":/ikony/tray.png"));
}

} // namespace zapasnik::ui

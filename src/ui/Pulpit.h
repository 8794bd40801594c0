// What the windows ask of the desktop: opening a link or the compiled help, minimising the whole
// application, centring. The windows get the desktop as a seam (Pulpit); the real one is SystemowyPulpit.
#pragma once

#include <QString>

class QWidget;

namespace zapasnik::ui {

// Opens a link text (a web address, a "mailto:" text, a file:// address) with the desktop's handler.
// False when the desktop has no handler for it (or the handler could not be started).
bool OtworzAdres(const QString& adres);

// Minimises the whole application: every visible top-level window goes to the taskbar together.
void MinimalizujAplikacje();

// True while MinimalizujAplikacje runs: a window that otherwise hides itself when minimised (the main
// window goes to the tray) stays minimised on the taskbar with the others.
bool TrwaMinimalizacjaAplikacji();

// Makes `okno` (a dialog about to be run with exec()) modal to its parent window only, not to the whole
// application: the tray icon and its menu stay usable while it is open, and "Otwórz" brings it forward.
void ModalneDlaRodzica(QWidget* okno);

// Brings a modal window that is open forward (shown, raised, active); false when none is open.
bool PokazOknoModalne();

// Places a window in the middle of its screen (the windows open centred on the desktop).
void WysrodkujNaEkranie(QWidget* okno);

// What the desktop does for the windows, as a seam.
class Pulpit
{
public:
    virtual ~Pulpit() = default;
    // Opens a link text (a web address, a "mailto:" text, a file:// address) with the desktop's handler;
    // false when it has none (or the handler could not be started).
    virtual bool otworzAdres(const QString& adres) const = 0;
    // Opens the compiled help file `plik` at the context `kontekst` in the system's help viewer; false
    // when there is no viewer or it could not show the file.
    virtual bool otworzPlikPomocy(const QString& plik, int kontekst) const = 0;
    // Minimises the whole application (MinimalizujAplikacje).
    virtual void minimalizujAplikacje() const = 0;
};

class SystemowyPulpit final : public Pulpit
{
public:
    bool otworzAdres(const QString& adres) const override { return OtworzAdres(adres); }
    bool otworzPlikPomocy(const QString& plik, int kontekst) const override;
    void minimalizujAplikacje() const override { MinimalizujAplikacje(); }
};

} // namespace zapasnik::ui

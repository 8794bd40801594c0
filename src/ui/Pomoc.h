// The help of the tool. On Windows the help file "arch.chm" beside the executable opens in the HTML
// Help viewer when it is there; otherwise (and on other systems) the tool's own help pages, shipped
// in the "pomoc" folder beside the executable, open in the tool's help window (OknoPomocy).
#pragma once

#include "ui/Pulpit.h"

#include <QString>

class QWidget;

namespace zapasnik::ui {

// The help context of the main window (aPomoc, F1).
inline constexpr int KONTEKST_POMOCY_GLOWNY = 1;

inline const QString PLIK_POMOCY_WINDOWS = QStringLiteral("arch.chm");
inline const QString KATALOG_POMOCY = QStringLiteral("pomoc");

// The help page of a context inside the tool's folder (`katalogNarzedzia` empty: the executable's
// folder): context 1, and any context without a page of its own, is the table of contents.
QString StronaPomocy(int kontekst, const QString& katalogNarzedzia = {});

// The message shown when the help cannot be found.
QString KomunikatBrakuPomocy(const QString& sciezka);
enum class WynikPomocy
{
    Otwarto,
    BrakStrony, // the page is missing: KomunikatBrakuPomocy(StronaPomocy(...))
};

// aPomocExecute: opens the help at `kontekst`: the compiled help through the desktop's viewer when the
// file is there and the viewer shows it, otherwise the help window of `rodzic`, whose links to the
// outside go to the desktop.
WynikPomocy OtworzPomoc(int kontekst, QWidget* rodzic, const Pulpit& pulpit,
                        const QString& katalogNarzedzia = {});

// The message for a help that did not open, empty when it did.
QString KomunikatPomocy(WynikPomocy wynik, int kontekst, const QString& katalogNarzedzia = {});

} // namespace zapasnik::ui

// The help of the tool. On Windows the help file "arch.chm" beside the executable opens in the HTML
// Help viewer when it is there; otherwise (and on other systems) the tool's own help pages, shipped
// in the "pomoc" folder beside the executable, open in the system's web browser.
#pragma once

#include <QString>
#include <functional>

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

// aPomocExecute: opens the help at `kontekst`. The page goes as a percent-encoded file:// address to
// `otworz` (default: OtworzAdres, Pulpit.h). Returns false, opening nothing, when the page is missing:
// the caller then shows KomunikatBrakuPomocy(StronaPomocy(...)).
bool OtworzPomoc(int kontekst, const std::function<void(const QString&)>& otworz = {},
                 const QString& katalogNarzedzia = {});

} // namespace zapasnik::ui

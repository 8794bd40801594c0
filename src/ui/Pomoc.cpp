/*
 * Chooses how to show the help. OtworzPomoc first tries the compiled help file in the tool's
 * folder through the Pulpit; when that file is absent or the viewer fails, it opens the contents
 * page of the pomoc folder in the help window, and it reports BrakStrony when that page is missing
 * too. KomunikatPomocy turns that result into the text shown to the user.
 */
#include "ui/Pomoc.h"

#include "ui/OknoPomocy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zapasnik::ui {

namespace {

QString KatalogNarzedzia(const QString& katalogNarzedzia)
{
    // An empty folder means the executable's own folder.
    return katalogNarzedzia.isEmpty() ? QCoreApplication::applicationDirPath() : katalogNarzedzia;
}

} // namespace

QString StronaPomocy(int kontekst, const QString& katalogNarzedzia)
{
    Q_UNUSED(kontekst); // every context opens the table of contents, which links to each topic
    return QDir(KatalogNarzedzia(katalogNarzedzia)).filePath(KATALOG_POMOCY + QStringLiteral("/index.html"));
}

QString KomunikatBrakuPomocy(const QString& sciezka)
{
    return QStringLiteral("Nie można otworzyć pomocy programu Zapasnik: brak pliku \"%1\".")
        .arg(QDir::toNativeSeparators(sciezka));
}

QString KomunikatPomocy(WynikPomocy wynik, int kontekst, const QString& katalogNarzedzia)
{
    switch (wynik) {
    case WynikPomocy::Otwarto:
        return {};
    case WynikPomocy::BrakStrony:
        return KomunikatBrakuPomocy(StronaPomocy(kontekst, katalogNarzedzia));
    }
    return {};
}

WynikPomocy OtworzPomoc(int kontekst, QWidget* rodzic, const Pulpit& pulpit, const QString& katalogNarzedzia)
{
    const QString chm = QDir(KatalogNarzedzia(katalogNarzedzia)).filePath(PLIK_POMOCY_WINDOWS);
    // The viewer is asked only when the file exists; if it fails, the HTML pages are tried
    // instead.
    if (QFileInfo::exists(chm) && pulpit.otworzPlikPomocy(chm, kontekst))
        return WynikPomocy::Otwarto;
    const QString strona = StronaPomocy(kontekst, katalogNarzedzia);
    // isFile treats a folder of that name the same as a missing page.
    if (!QFileInfo(strona).isFile())
        return WynikPomocy::BrakStrony;
    OknoPomocy::Pokaz(rodzic, strona, pulpit);
    return WynikPomocy::Otwarto;
}

} // namespace zapasnik::ui

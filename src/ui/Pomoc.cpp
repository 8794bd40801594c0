#include "ui/Pomoc.h"

#include "ui/Pulpit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <string>
#include <windows.h>
#endif

namespace zapasnik::ui {

namespace {

QString KatalogNarzedzia(const QString& katalogNarzedzia)
{
    return katalogNarzedzia.isEmpty() ? QCoreApplication::applicationDirPath() : katalogNarzedzia;
}

#ifdef _WIN32
// The HTML Help viewer, loaded on demand like the help command of a Windows program does.
bool OtworzPlikChm(const QString& plik, int kontekst)
{
    using FunkcjaHtmlHelp = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    constexpr UINT HH_HELP_CONTEXT = 0x000F;
    static HMODULE biblioteka = LoadLibraryW(L"hhctrl.ocx");
    if (!biblioteka)
        return false;
    const auto htmlHelp =
        reinterpret_cast<FunkcjaHtmlHelp>(reinterpret_cast<void*>(GetProcAddress(biblioteka, "HtmlHelpW")));
    if (!htmlHelp)
        return false;
    const std::wstring sciezka = QDir::toNativeSeparators(plik).toStdWString();
    return htmlHelp(GetDesktopWindow(), sciezka.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(kontekst)) !=
           nullptr;
}
#endif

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

QString KomunikatBrakuPrzegladarkiPomocy(const QString& sciezka)
{
    return QStringLiteral("Nie można otworzyć pomocy programu Zapasnik: w systemie nie ma programu, który "
                          "otwiera jej strony.\r\nStrona pomocy: \"%1\".")
        .arg(QDir::toNativeSeparators(sciezka));
}

QString KomunikatPomocy(WynikPomocy wynik, int kontekst, const QString& katalogNarzedzia)
{
    switch (wynik) {
    case WynikPomocy::Otwarto:
        return {};
    case WynikPomocy::BrakStrony:
        return KomunikatBrakuPomocy(StronaPomocy(kontekst, katalogNarzedzia));
    case WynikPomocy::BrakPrzegladarki:
        return KomunikatBrakuPrzegladarkiPomocy(StronaPomocy(kontekst, katalogNarzedzia));
    }
    return {};
}

WynikPomocy OtworzPomoc(int kontekst, const OtwieranieAdresu& otworz, const QString& katalogNarzedzia)
{
#ifdef _WIN32
    const QString chm = QDir(KatalogNarzedzia(katalogNarzedzia)).filePath(PLIK_POMOCY_WINDOWS);
    if (!otworz && QFileInfo::exists(chm) && OtworzPlikChm(chm, kontekst))
        return WynikPomocy::Otwarto;
#endif
    const QString strona = StronaPomocy(kontekst, katalogNarzedzia);
    if (!QFileInfo(strona).isFile())
        return WynikPomocy::BrakStrony;
    const QString adres =
        QUrl::fromLocalFile(QFileInfo(strona).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const bool otwarto = otworz ? otworz(adres) : OtworzAdres(adres);
    return otwarto ? WynikPomocy::Otwarto : WynikPomocy::BrakPrzegladarki;
}

} // namespace zapasnik::ui

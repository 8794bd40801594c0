// The help window over the tool's own help pages: each page shows with its title, and each of its links
// leads to a page that is there (opened in the window) or out of the pages (to the desktop's handler).
#include "ui/OknoPomocy.h"

#include "doubles/PulpitTestowy.h"
#include "support/AplikacjaTestowa.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace zapasnik::ui;

namespace {

// The pages are read straight from the src/ui/pomoc folder under the ZAPASNIK_ZRODLA tree, so each
// .html file placed there becomes one more case of the parameterised suite below.
const QString STRONY = QStringLiteral(ZAPASNIK_ZRODLA "/src/ui/pomoc");

std::vector<std::string> ListaStron()
{
    std::vector<std::string> strony;
    // Only plain files matching *.html are listed, by bare name and sorted by name, so the cases
    // run in a fixed order.
    for (const QString& plik : QDir(STRONY).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        strony.push_back(plik.toStdString());
    return strony;
}

// The links of the page as the window shows it.
QStringList Odnosniki(const QTextDocument& dokument)
{
    QStringList odnosniki;
    for (QTextBlock blok = dokument.begin(); blok.isValid(); blok = blok.next())
        for (auto it = blok.begin(); !it.atEnd(); ++it) {
            // Text with no anchor has an empty href and is skipped.
            const QString cel = it.fragment().charFormat().anchorHref();
            // A target repeated on a page is kept once, in the order it first appears, so each
            // link is checked once.
            if (!cel.isEmpty() && !odnosniki.contains(cel))
                odnosniki << cel;
        }
    return odnosniki;
}

class StronyWOknie : public ::testing::TestWithParam<std::string>
{
protected:
    // The test application is made once, before any page case, because the window needs it to
    // exist.
    static void SetUpTestSuite() { zapasnik::testy::AplikacjaTestowa(); }
};

TEST_P(StronyWOknie, MaTytulIKazdyOdnosnikProwadziDoStrony)
{
    const QString strona = STRONY + QLatin1Char('/') + QString::fromStdString(GetParam());
    QStringList zewnetrzne;
    // The desktop double records every address handed to it and reports that it opened it.
    const zapasnik::testy::PulpitTestowy pulpit([&](const QString& adres) {
        zewnetrzne << adres;
        return true;
    });
    OknoPomocy okno(nullptr, pulpit);
    okno.otworzStrone(strona);
    EXPECT_TRUE(okno.windowTitle().endsWith(QStringLiteral("Pomoc programu Zapasnik")))
        << okno.windowTitle().toStdString();
    // The source the window actually set is the base for resolving the page's relative links.
    const QUrl adresStrony = okno.przegladarka()->source();
    const QStringList odnosniki = Odnosniki(*okno.przegladarka()->document());
    EXPECT_FALSE(odnosniki.isEmpty()) << "a page without a way back to the table of contents";
    for (const QString& odnosnik : odnosniki) {
        // For example, "index.html#kopia" found on .../pomoc/baza.html resolves to
        // .../pomoc/index.html#kopia.
        const QUrl cel = adresStrony.resolved(QUrl(odnosnik));
        // Links that CzyLinkWewnetrzny does not accept are left to the second test.
        if (!CzyLinkWewnetrzny(QUrl(odnosnik)))
            continue;
        // toLocalFile drops the fragment, so a link to an anchor checks only that its file exists.
        EXPECT_TRUE(QFileInfo(cel.toLocalFile()).isFile()) << odnosnik.toStdString();
        // Clicked, the link opens its page in the window.
        okno.przegladarka()->setSource(adresStrony);
        // Each click starts from the page under test, not from wherever the previous link led.
        Q_EMIT okno.przegladarka()->anchorClicked(QUrl(odnosnik));
        // Fragments are removed on both sides, so only the page reached is compared.
        EXPECT_EQ(okno.przegladarka()->source().adjusted(QUrl::RemoveFragment),
                  cel.adjusted(QUrl::RemoveFragment))
            << odnosnik.toStdString();
    }
    // No internal link may reach the desktop's handler.
    EXPECT_TRUE(zewnetrzne.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Strony, StronyWOknie, ::testing::ValuesIn(ListaStron()), [](const auto& info) {
    // The name is cut at the first dot and its hyphens are removed, so "kopia-bazy.html" runs as
    // "kopiabazy".
    std::string nazwa = info.param.substr(0, info.param.find('.'));
    std::erase(nazwa, '-');
    return nazwa;
});

TEST(OknoPomocyOdnosniki, ZewnetrzneIdaDoProgramuPulpitu)
{
    zapasnik::testy::AplikacjaTestowa();
    QStringList zewnetrzne;
    const zapasnik::testy::PulpitTestowy pulpit([&](const QString& adres) {
        zewnetrzne << adres;
        return true;
    });
    OknoPomocy okno(nullptr, pulpit);
    okno.otworzStrone(STRONY + QStringLiteral("/index.html"));
    const QUrl strona = okno.przegladarka()->source();
    // One web address and one mailto address are clicked on the index page.
    for (const char* adres : {"https://www.firebirdsql.org/", "mailto:pomoc@zapasnik.example.pl"})
        Q_EMIT okno.przegladarka()->anchorClicked(QUrl(QString::fromLatin1(adres)));
    EXPECT_EQ(zewnetrzne, QStringList({QStringLiteral("https://www.firebirdsql.org/"),
                                       QStringLiteral("mailto:pomoc@zapasnik.example.pl")}));
    // After an external link the window stays on the page it showed.
    EXPECT_EQ(okno.przegladarka()->source(), strona);
}

} // namespace

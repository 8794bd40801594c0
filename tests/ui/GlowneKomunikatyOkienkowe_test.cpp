// The message boxes of the window: QMessageBox with the caption, the icon and the buttons asked for,
// the CR line breaks of the texts shown as line breaks.
#include "ui/KomunikatyOkienkowe.h"

#include "support/GlowneTestowe.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// Snapshot of a shown message box. The timer callback fills it while the modal call is still
// running, so the test can check it after the call returns.
struct OpisOkna
{
    QString tytul;
    QString tekst;
    QMessageBox::Icon ikona = QMessageBox::NoIcon;
    QMessageBox::StandardButtons przyciski;
};

// Waits for the box, records it and presses `odpowiedz`.
void OdpowiedzNaOkno(OpisOkna& opis, QMessageBox::StandardButton odpowiedz)
{
    // The timer must start before `pokaz` or `zapytaj` is called, because those calls block in a
    // modal loop. The 10 ms ticks fire inside that loop and poll for the box. The timer has no
    // parent and removes itself with `deleteLater` once it has found a box.
    auto* czekanie = new QTimer;
    QObject::connect(czekanie, &QTimer::timeout, [czekanie, &opis, odpowiedz] {
        auto* okno = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that come before the box is shown and active do nothing, so polling simply tries
        // again on the next tick.
        if (!okno || !okno->isVisible())
            return;
        // The timer is stopped before the click ends the modal loop, so one timer answers one box
        // only. The next box needs a new call to `OdpowiedzNaOkno`.
        czekanie->stop();
        czekanie->deleteLater();
        opis = {okno->windowTitle(), okno->text(), okno->icon(), okno->standardButtons()};
        // Clicking the requested standard button closes the box and lets the blocked `pokaz` or
        // `zapytaj` call return.
        okno->button(odpowiedz)->click();
    });
    czekanie->start(10);
}

// Checks the caption "Zapasnik", the CR shown as a line break and the single Ok button, then the
// icon mapping: Blad gives Critical, Brak gives NoIcon and Informacja gives Information.
TEST(KomunikatyOkienkowe, KomunikatMaTytulIkoneIJedenPrzycisk)
{
    AplikacjaTestowa();
    KomunikatyOkienkowe komunikaty;
    OpisOkna opis;
    OdpowiedzNaOkno(opis, QMessageBox::Ok);
    komunikaty.pokaz(QStringLiteral("Program Zapasnik jest już uruchomiony.\rNie można uruchomic drugiego."),
                     IkonaKomunikatu::Blad);
    EXPECT_EQ(opis.tytul, QStringLiteral("Zapasnik"));
    EXPECT_EQ(opis.tekst,
              QStringLiteral("Program Zapasnik jest już uruchomiony.\nNie można uruchomic drugiego."));
    EXPECT_EQ(opis.ikona, QMessageBox::Critical);
    EXPECT_EQ(opis.przyciski, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The earlier timer has deleted itself, so each further box gets its own responder.
    OdpowiedzNaOkno(opis, QMessageBox::Ok);
    komunikaty.pokaz(QStringLiteral("Brak pliku kopii w podanej lokalizacji."), IkonaKomunikatu::Brak);
    EXPECT_EQ(opis.ikona, QMessageBox::NoIcon);
    OdpowiedzNaOkno(opis, QMessageBox::Ok);
    komunikaty.pokaz(QStringLiteral("Lista programów do archiwizacji jest pusta."),
                     IkonaKomunikatu::Informacja);
    EXPECT_EQ(opis.ikona, QMessageBox::Information);
}

TEST(KomunikatyOkienkowe, PytanieMaTakINieZIkonaPytania)
{
    AplikacjaTestowa();
    KomunikatyOkienkowe komunikaty;
    OpisOkna opis;
    // Answering No must make `zapytaj` return false.
    OdpowiedzNaOkno(opis, QMessageBox::No);
    EXPECT_FALSE(komunikaty.zapytaj(PYTANIE_KONIEC, TYTUL_KONIEC));
    EXPECT_EQ(opis.tytul, QStringLiteral("Koniec ?"));
    EXPECT_EQ(opis.tekst,
              QStringLiteral("Po zamknięciu programu zostanie wyłączona automatyczna\narchiwizacja. Czy "
                             "na pewno chcesz zakończyć pracę programu?"));
    EXPECT_EQ(opis.ikona, QMessageBox::Question);
    EXPECT_EQ(opis.przyciski, QMessageBox::Yes | QMessageBox::No);
    OdpowiedzNaOkno(opis, QMessageBox::Yes);
    // Without a caption argument, the question box falls back to the caption "Zapasnik".
    EXPECT_TRUE(komunikaty.zapytaj(QStringLiteral("Czy na pewno usunąć wskazaną pozycję?")));
    EXPECT_EQ(opis.tytul, QStringLiteral("Zapasnik"));
}

// A question answered with Enter, as by a person who does not read it: the preselected button answers.
struct PytanieEnterem
{
    const char* nazwa;
    // Selects which of the two question calls the test makes.
    bool domyslnieNie; // zapytajDomyslnieNie, else zapytaj
    // The button expected to be preselected, which Enter therefore answers.
    QMessageBox::StandardButton wybrany;
};

// The parameter type carries its own name, which the instantiation uses as the test name.
class PytanieEnteremTest : public ::testing::TestWithParam<PytanieEnterem>
{
};

TEST_P(PytanieEnteremTest, EnterDajePrzyciskWybranyZgory)
{
    AplikacjaTestowa();
    KomunikatyOkienkowe komunikaty;
    QMessageBox::StandardButton wybrany = QMessageBox::NoButton;
    auto* czekanie = new QTimer;
    QObject::connect(czekanie, &QTimer::timeout, [czekanie, &wybrany] {
        auto* okno = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!okno || !okno->isVisible())
            return;
        czekanie->stop();
        czekanie->deleteLater();
        // The default button is read before Enter is pressed, because Return activates that button
        // and closes the box.
        wybrany = okno->standardButton(okno->defaultButton());
        QTest::keyClick(okno, Qt::Key_Return);
    });
    czekanie->start(10);
    const QString pytanie = QStringLiteral("Plik bazy /dane/baza.fdb już istnieje. Czy zastąpić plik bazy?");

    const bool tak = GetParam().domyslnieNie ? komunikaty.zapytajDomyslnieNie(pytanie) : komunikaty.zapytaj(pytanie);

    EXPECT_EQ(wybrany, GetParam().wybrany);
    // The answer is true only when the preselected button is Yes, as in the "Zwykle" case. In
    // "DomyslnieNie" it is No and the answer is false.
    EXPECT_EQ(tak, GetParam().wybrany == QMessageBox::Yes);
}

// Two cases: a plain question preselects Yes, and the default-No question preselects No.
INSTANTIATE_TEST_SUITE_P(Pytania, PytanieEnteremTest,
                         ::testing::Values(PytanieEnterem{"Zwykle", false, QMessageBox::Yes},
                                           PytanieEnterem{"DomyslnieNie", true, QMessageBox::No}),
                         [](const ::testing::TestParamInfo<PytanieEnterem>& p) { return p.param.nazwa; });

TEST(KomunikatyOkienkowe, ZnakiCRZmieniajaSieWJednoPrzejscieDoNowejLinii)
{
    // Worked example: "a\rb\r\nc\n\rd\ne" becomes "a\nb\nc\nd\ne". A lone CR, the pair CR LF and
    // the pair LF CR each turn into exactly one LF, and a lone LF stays as it is.
    EXPECT_EQ(KomunikatyOkienkowe::TekstDoWyswietlenia(QStringLiteral("a\rb\r\nc\n\rd\ne")),
              QStringLiteral("a\nb\nc\nd\ne"));
}

} // namespace

#include "archive/Archiwizacja.h"
#include "core/Sciezki.h"
#include "restore/Przywracanie.h"

#include <QRegularExpression>

namespace zapasnik {

namespace {

QString DoKonsoli(QString tekst)
{
    static const QRegularExpression koniecLinii(QStringLiteral("\r\n|\r"));
    return tekst.replace(koniecLinii, QStringLiteral("\n"));
}

// Without a window the messages are lines on standard error.
class KomunikatyKonsoli final : public Komunikaty
{
public:
    explicit KomunikatyKonsoli(QTextStream& bledy) : m_bledy(bledy) {}

    void pokaz(const QString& tekst, IkonaKomunikatu, const QString&) override
    {
        m_bledy << DoKonsoli(tekst) << '\n';
        m_bledy.flush();
    }

    // The restore asks no questions; a question without a window is answered No.
    bool zapytaj(const QString& tekst, const QString&) override
    {
        pokaz(tekst, IkonaKomunikatu::Pytanie, {});
        return false;
    }

private:
    QTextStream& m_bledy;
};

// No labels and no tabs without a window.
class WidokKonsoli final : public WidokPrzywracania
{
public:
    void pokazPostep(const QString&) override {}
    void ukryjPostep() override {}
    void pokazZakladkeLogi() override {}
    void ustawPrzywrocDostepne(bool) override {}
};

} // namespace

int PrzywrocZWierszaPolecen(const QString& kopia, const QString& baza, const QString& haslo,
                            const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy,
                            const ZaleznosciWierszaPolecen& zaleznosci)
{
    KomunikatyKonsoli komunikaty(bledy);
    WidokKonsoli widok;
    Dziennik dziennik;
    dziennik.obserwuj([&wyjscie](const QString& wpis) {
        wyjscie << DoKonsoli(wpis) << '\n';
        wyjscie.flush();
    });
    const StanZadan stan; // no archive job in this process: KatalogKopii is empty

    Przywracanie przywracanie({.zegar = zaleznosci.zegar,
                               .uruchamiacz = zaleznosci.uruchamiacz,
                               .komunikaty = komunikaty,
                               .dziennik = dziennik,
                               .widok = widok,
                               .stan = stan,
                               .formaty = zaleznosci.formaty,
                               .katalogNarzedzia = katalogNarzedzia,
                               .zapiszDziennik = zaleznosci.zapiszDziennik},
                              [&] {
                                  return WejsciePrzywracania{kopia, baza, haslo};
                              });

    const WynikPrzywracania wynik = przywracanie.PrzywrocKopie();
    for (const QString& blad : wynik.bledyZapisu)
        bledy << DoKonsoli(blad) << '\n';
    bledy.flush();
    return wynik.udane() ? 0 : 1;
}

} // namespace zapasnik

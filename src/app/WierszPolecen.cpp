#include "app/WierszPolecen.h"

#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "connection/KlientFbclient.h"
#include "connection/RaportPolaczen.h"
#include "connection/SprawdzaniePolaczen.h"
#include "core/Blad.h"
#include "core/Konsola.h"
#include "restore/Przywracanie.h"
#include "settings/PlikUstawien.h"

namespace zapasnik {

namespace {

const QString OPCJA_ARCHIWIZUJ = QStringLiteral("--archiwizuj");
const QString OPCJA_SPRAWDZ = QStringLiteral("--sprawdz");
const QString OPCJA_PRZYWROC = QStringLiteral("--przywroc");
const QString OPCJA_POMOC = QStringLiteral("--help");
const QString OPCJA_POMOC_KROTKA = QStringLiteral("-h");

// The job's progress without a window: nothing to paint; the command's state is kept for the job.
class WidokKonsoli final : public WidokZadania
{
public:
    void pokazPostep(const QString&) override {}
    void ukryjPostep() override {}
    void ustawArchiwizujDostepne(bool dostepne) override { m_dostepne = dostepne; }
    bool archiwizujDostepne() const override { return m_dostepne; }

private:
    bool m_dostepne = true;
};

void Pomoc(QTextStream& wyjscie)
{
    wyjscie << QStringLiteral(
                   "Zapasnik - kopie zapasowe programów obsługiwanych.\n"
                   "\n"
                   "Użycie:\n"
                   "  zapasnik                          uruchamia okno programu\n"
                   "  zapasnik --archiwizuj             wykonuje jedno zadanie archiwizacji wszystkich "
                   "programów\n"
                   "                                    z listy, bez okna (ustawienia z pliku konfig.ini "
                   "obok programu)\n"
                   "  zapasnik --sprawdz                sprawdza połączenie z bazą danych każdego programu z "
                   "listy\n"
                   "  zapasnik --przywroc KOPIA BAZA    przywraca plik kopii KOPIA (.GDK) do nowego pliku "
                   "bazy BAZA\n"
                   "  zapasnik --help                   wyświetla ten opis\n"
                   "\n"
                   "Dziennik zadania trafia na standardowe wyjście, komunikaty o błędach na standardowe "
                   "wyjście błędów.\n"
                   "Kod wyjścia: 0 - wszystko się udało, 1 - któryś krok się nie powiódł,\n"
                   "2 - zadania nie można było rozpocząć (np. pusta lista programów, błędne opcje).\n")
            << Qt::flush;
}

struct UstawieniaNarzedzia
{
    Ustawienia ustawienia;
    ListaProgramow lista;
    SciezkiPrzywracania sciezki;
};

UstawieniaNarzedzia WczytajUstawienia(const QString& katalogNarzedzia, Komunikaty& komunikaty)
{
    UstawieniaNarzedzia u;
    PlikUstawien::wKatalogu(katalogNarzedzia)
        .OdczytajINI(u.ustawienia, u.lista, u.sciezki, false, &komunikaty);
    return u;
}

int Archiwizuj(const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    UstawieniaNarzedzia u = WczytajUstawienia(katalogNarzedzia, komunikaty);
    if (u.lista.pusta()) {
        bledy << KOMUNIKAT_PUSTA_LISTA << Qt::endl;
        return 2;
    }

    ZegarSystemowy zegar;
    SystemowyUruchamiacz uruchamiacz;
    ZipLibzip zip;
    Dziennik dziennik;
    dziennik.obserwuj([&wyjscie](const QString& wpis) { wyjscie << TekstZwykly(wpis) << Qt::endl; });
    WidokKonsoli widok;
    StanZadan stan;
    const Formaty formaty = Formaty::systemowe();
    const Ustawienia& us = u.ustawienia;

    Archiwizacja archiwizacja(
        {zegar, uruchamiacz, zip, komunikaty, dziennik, widok, stan, formaty, katalogNarzedzia},
        [&us] {
            return WejscieArchiwizacji{us.Archiwum, us.SYSDBA,     us.Baza,          us.Raporty,
                                       us.Pliki,    us.Czy_Usuwac, us.Ile_Dni_Usuwac};
        },
        u.lista);

    KlientFbclient klient;
    SprawdzaniePolaczen sprawdzanie(klient);
    archiwizacja.ustawParametryPolaczenia([&sprawdzanie](const QString& uzytkownik, const QString&) {
        sprawdzanie.ustawUzytkownika(uzytkownik);
    });
    archiwizacja.ustawSprawdzaniePolaczen([&] {
        CzyJestPolaczenieZbaza(u.lista.KONFIG(), WarunkiTestuPolaczen{us.SYSDBA, false, us.PokazujWiadomosci},
                               sprawdzanie, komunikaty);
    });

    WynikArchiwizacji wynik;
    try {
        wynik = archiwizacja.aArchiwizujExecute();
    } catch (const BladZapasnika& blad) {
        bledy << TekstZwykly(blad.tekst()) << Qt::endl;
        return wynik.uruchomiono || !dziennik.wpisy().isEmpty() ? 1 : 2;
    } catch (const std::exception& blad) {
        bledy << QString::fromStdString(blad.what()) << Qt::endl;
        return dziennik.wpisy().isEmpty() ? 2 : 1;
    }
    if (!wynik.uruchomiono)
        return 2;
    for (const QString& opis : wynik.bledy)
        bledy << TekstZwykly(opis) << Qt::endl;
    return wynik.bezBledow ? 0 : 1;
}

int Sprawdz(const QString& katalogNarzedzia, QTextStream& wyjscie, QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    const UstawieniaNarzedzia u = WczytajUstawienia(katalogNarzedzia, komunikaty);
    KlientFbclient klient;
    return SprawdzPolaczeniaTekstowo(u.lista.KONFIG(), u.ustawienia.SYSDBA, klient, wyjscie, bledy);
}

int Przywroc(const QString& kopia, const QString& baza, const QString& katalogNarzedzia, QTextStream& wyjscie,
             QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    const UstawieniaNarzedzia u = WczytajUstawienia(katalogNarzedzia, komunikaty);
    return PrzywrocZWierszaPolecen(kopia, baza, u.ustawienia.SYSDBA, katalogNarzedzia, wyjscie, bledy);
}

} // namespace

bool CzyTrybWierszaPolecen(const QStringList& argumenty)
{
    // Qt's own options ("-platform offscreen") start with one dash and belong to the window.
    if (argumenty.size() < 2)
        return false;
    const QString& pierwsza = argumenty.at(1);
    return pierwsza.startsWith(QStringLiteral("--")) || pierwsza == OPCJA_POMOC_KROTKA;
}

int UruchomWierszPolecen(const QStringList& argumenty, const QString& katalogNarzedzia, QTextStream& wyjscie,
                         QTextStream& bledy)
{
    const QStringList opcje = argumenty.mid(1);
    if (opcje.isEmpty() || opcje.first() == OPCJA_POMOC || opcje.first() == OPCJA_POMOC_KROTKA) {
        Pomoc(wyjscie);
        return 0;
    }
    const QString& opcja = opcje.first();
    if (opcja == OPCJA_ARCHIWIZUJ && opcje.size() == 1)
        return Archiwizuj(katalogNarzedzia, wyjscie, bledy);
    if (opcja == OPCJA_SPRAWDZ && opcje.size() == 1)
        return Sprawdz(katalogNarzedzia, wyjscie, bledy);
    if (opcja == OPCJA_PRZYWROC && opcje.size() == 3)
        return Przywroc(opcje.at(1), opcje.at(2), katalogNarzedzia, wyjscie, bledy);
    if (opcja == OPCJA_PRZYWROC)
        bledy << QStringLiteral("Opcja --przywroc wymaga dwóch argumentów: pliku kopii i pliku bazy.")
              << Qt::endl;
    else if (opcja == OPCJA_ARCHIWIZUJ || opcja == OPCJA_SPRAWDZ)
        bledy << QStringLiteral("Opcja %1 nie przyjmuje argumentów.").arg(opcja) << Qt::endl;
    else
        bledy << QStringLiteral("Nieznana opcja: %1. Opis opcji: zapasnik --help").arg(opcja) << Qt::endl;
    return 2;
}

} // namespace zapasnik

#include "archive/Archiwizacja.h"

#include "archive/Gbak.h"
#include "archive/RodzajProgramu.h"
#include "archive/UsuwanieKopii.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "settings/Ustawienia.h"

#include <QDir>

namespace zapasnik {

namespace {

const QString GWIAZDKI = QStringLiteral("***************************************");

// Whatever ends the job, the labels are hidden and "Archiwizuj teraz" is enabled again: a job that an
// error ended must not leave the command (and with it automatic archiving) disabled for good.
class PrzywrocenieWidoku
{
public:
    explicit PrzywrocenieWidoku(WidokZadania& widok) : m_widok(widok)
    {
        m_widok.ustawArchiwizujDostepne(false);
    }
    ~PrzywrocenieWidoku()
    {
        m_widok.ukryjPostep();
        m_widok.ustawArchiwizujDostepne(true);
    }

private:
    WidokZadania& m_widok;
};

QString Dwucyfrowo(int liczba)
{
    return QStringLiteral("%1").arg(liczba, 2, 10, QLatin1Char('0'));
}

} // namespace

Archiwizacja::Archiwizacja(Zaleznosci zaleznosci, ZrodloWejscia wejscie, const ListaProgramow& lista)
    : m_z(std::move(zaleznosci)), m_wejscie(std::move(wejscie)), m_lista(lista)
{
}

QString Archiwizacja::StempelZadania(const QDateTime& chwila)
{
    const QDate d = chwila.date();
    const QTime t = chwila.time();
    return QString::number(d.year()) + QLatin1Char('.') + Dwucyfrowo(d.month()) + QLatin1Char('.') +
           Dwucyfrowo(d.day()) + QLatin1Char('_') + Dwucyfrowo(t.hour()) + QLatin1Char('.') +
           Dwucyfrowo(t.minute()) + QLatin1Char('.') + Dwucyfrowo(t.second());
}

QString Archiwizacja::NazwaKopii(const QString& baza, const QString& kod)
{
    if (baza.isEmpty())
        return kod;
    return baza.size() <= 4 ? QString() : baza.left(baza.size() - 4);
}

ZlecenieUruchomienia Archiwizacja::ZlecenieKopii(const QString& haslo, const QString& serwer,
                                                 const QString& katalogBazy, const QString& baza,
                                                 const QString& plikKopii) const
{
    return ZlecenieGbak(m_z.katalogNarzedzia, haslo,
                        {QStringLiteral("-b"), QStringLiteral("-V"),
                         serwer + QLatin1Char(':') + katalogBazy + QLatin1Char('/') + baza, plikKopii});
}

WynikArchiwizacji Archiwizacja::aArchiwizujExecute()
{
    const WejscieArchiwizacji wejscie = m_wejscie();
    if (m_parametry)
        m_parametry(UZYTKOWNIK_ADMINISTRATORA, HasloWUzyciu(wejscie.haslo));
    if (m_sprawdz)
        m_sprawdz();
    if (m_lista.pusta()) {
        m_z.komunikaty.pokaz(KOMUNIKAT_PUSTA_LISTA, IkonaKomunikatu::Informacja);
        return {};
    }
    if (m_zapisz) {
        // A settings file that cannot be written must not cost the backup: the failure is reported
        // and the job runs all the same.
        try {
            m_zapisz();
        } catch (const BladZapasnika& blad) {
            m_z.komunikaty.pokaz(blad.tekst(), IkonaKomunikatu::Blad);
        }
    }
    return WykonajArchiwizacje();
}

WynikArchiwizacji Archiwizacja::WykonajArchiwizacje()
{
    WynikArchiwizacji wynik;
    wynik.uruchomiono = true;
    auto blad = [&wynik](const QString& opis) {
        wynik.bezBledow = false;
        wynik.bledy << opis;
    };

    PrzywrocenieWidoku przywrocenie(m_z.widok);
    const WejscieArchiwizacji wejscie = m_wejscie();
    const QString haslo = HasloWUzyciu(wejscie.haslo);
    Dziennik& log = m_z.dziennik;
    const Formaty& f = m_z.formaty;
    log.wyczysc();

    const QDateTime start = m_z.zegar.teraz();
    const QString stempel = StempelZadania(start);

    const int liczba = m_lista.liczba();
    for (int i = 0; i < liczba; ++i) {
        // The list may change while the job waits for gbak: an entry that is gone ends the job.
        if (i >= m_lista.liczba())
            break;
        const QString plik = m_lista.KONFIG().at(i);
        const QString kod = NazwaProgramu(plik);
        const QString nazwa = NazwaWyswietlana(plik);

        m_z.widok.pokazPostep(QStringLiteral("Trwa archiwizacja programu ") + nazwa + QStringLiteral(" ..."));

        QString& katalogKopii = m_z.stan.KatalogKopii;
        katalogKopii = wejscie.archiwum + SEP() + stempel + SEP() + kod;
        QDir().mkpath(katalogKopii);

        log.dodaj(QStringLiteral("******* Rozpoczęto zadanie archiwizacji danych *******"));
        log.dodaj(QStringLiteral("Data rozpoczęcia: ") + f.tekstDaty(start.date()));
        log.dodaj(QStringLiteral("Godzina rozpoczęcia: ") + f.tekstCzasu(start.time()));
        log.dodaj(GWIAZDKI);

        const LokalizacjaBazy lokalizacja = CzytajLokalizacje(plik);
        const QString nazwaKopii = NazwaKopii(lokalizacja.baza, kod);

        if (wejscie.usuwacKopie)
            UsunStareKopie(wejscie.archiwum, wejscie.ileDni, m_z.zegar, log, f);

        if (wejscie.baza) {
            log.dodaj(QString());
            log.dodaj(QStringLiteral("Przetwarzam bazę danych: ") + lokalizacja.serwer + QLatin1Char(':') +
                      lokalizacja.katalogBazy + SEP() + lokalizacja.baza);
            try {
                QString wyjscie;
                const int kodWyjscia = m_z.uruchamiacz.Uruchom(
                    ZlecenieKopii(haslo, lokalizacja.serwer, lokalizacja.katalogBazy, lokalizacja.baza,
                                  katalogKopii + QLatin1Char('/') + nazwaKopii + QStringLiteral(".GDK")),
                    &wyjscie);
                log.dodaj(wyjscie);
                if (kodWyjscia == platforma::KOD_NIE_URUCHOMIONO)
                    blad(QStringLiteral("%1: nie uruchomiono programu gbak").arg(nazwa));
                else if (kodWyjscia == platforma::KOD_ZATRZYMANY)
                    blad(QStringLiteral("%1: gbak przestał pracować i został zatrzymany").arg(nazwa));
                else if (kodWyjscia == platforma::KOD_PRZERWANY)
                    blad(QStringLiteral("%1: kopię bazy przerwano").arg(nazwa));
                else if (kodWyjscia != 0)
                    blad(QStringLiteral("%1: gbak zakończył pracę z kodem %2").arg(nazwa).arg(kodWyjscia));
            } catch (const std::exception&) {
                log.dodaj(QStringLiteral("Wystąpił błąd podczas przetwarzania bazy"));
                blad(QStringLiteral("%1: błąd podczas przetwarzania bazy").arg(nazwa));
            }
            log.dodaj(QStringLiteral("Tworzę plik archiwalny: ") + katalogKopii + SEP() + nazwaKopii +
                      QStringLiteral(".GDK"));
            log.dodaj(QString());
        }

        const QString katalogProgramu = KatalogProgramuObslugiwanego(plik);
        auto krokZip = [&](const QString& poczatek, const QString& koniec, const QString& bladKroku,
                           const QString& nazwaArchiwum, const QStringList& specyfikacje) {
            log.dodaj(QString());
            log.dodaj(poczatek + f.tekstDatyICzasu(m_z.zegar.teraz()));
            try {
                const WynikZip w = m_z.zip.dodajDoArchiwum(katalogKopii + SEP() + nazwaArchiwum,
                                                           katalogProgramu, specyfikacje);
                if (!w.problemy.isEmpty()) {
                    // The ZIP writer tells the user of its own troubles, then the step goes on as usual.
                    m_z.komunikaty.pokaz(w.problemy.join(QLatin1Char('\n')),
                                         w.zapisano ? IkonaKomunikatu::Ostrzezenie : IkonaKomunikatu::Blad);
                    blad(nazwa + QStringLiteral(", ") + nazwaArchiwum + QStringLiteral(": ") +
                         w.problemy.join(QStringLiteral("; ")));
                }
                log.dodaj(koniec + f.tekstDatyICzasu(m_z.zegar.teraz()));
            } catch (const std::exception&) {
                log.dodaj(bladKroku + f.tekstDatyICzasu(m_z.zegar.teraz()));
                blad(nazwa + QStringLiteral(", ") + nazwaArchiwum + QStringLiteral(": błąd zapisu archiwum"));
            }
            log.dodaj(QString());
        };

        if (wejscie.raporty) {
            krokZip(QStringLiteral("Rozpoczęto archiwizację raportów: "),
                    QStringLiteral("Zakończono archiwizację raportów: "),
                    QStringLiteral("W trakcie archiwizacji raportów wystąpił błąd: "),
                    QStringLiteral("raporty.zip"),
                    {katalogProgramu + QStringLiteral("raporty") + SEP() + QStringLiteral("*.*")});
        }

        if (wejscie.pliki) {
            QStringList specyfikacje{katalogProgramu + QStringLiteral("*.ini"),
                                     katalogProgramu + QStringLiteral("*.exe")};
            if (const RodzajProgramu* rodzaj = ZnajdzRodzaj(kod))
                for (const QString& dodatkowy : rodzaj->dodatkoweKatalogi)
                    specyfikacje << katalogProgramu + dodatkowy;
            krokZip(QStringLiteral("Rozpoczęto archiwizację plików programu: "),
                    QStringLiteral("Zakończono archiwizację plików programu: "),
                    QStringLiteral("W trakcie archiwizacji plików programu wystąpił błąd: "),
                    QStringLiteral("pliki_programu.zip"), specyfikacje);
        }

        const QDateTime koniec = m_z.zegar.teraz();
        log.dodaj(QString());
        log.dodaj(GWIAZDKI);
        log.dodaj(QStringLiteral("Data zakończenia: ") + f.tekstDaty(koniec.date()));
        log.dodaj(QStringLiteral("Godzina zakończenia: ") + f.tekstCzasu(koniec.time()));
        log.dodaj(QStringLiteral("******* Zakończono zadanie archiwizacji danych *******"));

        // A log that cannot be saved ends the job here; the error reaches the general error report.
        log.zapisz(katalogKopii + SEP() + QStringLiteral("log_archiwum.txt"));
    }
    return wynik;
}

} // namespace zapasnik

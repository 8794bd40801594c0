#include "restore/Przywracanie.h"

#include "archive/Gbak.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "platform/UsuwaniePliku.h"
#include "settings/Ustawienia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <filesystem>

namespace zapasnik {

namespace {

const QString GWIAZDKI = QStringLiteral("***************************************");
const QString LOG_PRZYWRACANIA = QStringLiteral("log_przywracania.txt");
const QString LOG_OSTATNI = QStringLiteral("log_ostatni.txt");

// The path as the file system resolves it: the file's canonical path when it exists, otherwise the
// canonical path of its folder and its name; empty when not even the folder exists.
QString SciezkaRozwiazana(const QString& sciezka)
{
    if (sciezka.isEmpty())
        return {};
    const QFileInfo plik(sciezka);
    if (plik.exists())
        return plik.canonicalFilePath();
    const QString katalog = QFileInfo(plik.absolutePath()).canonicalFilePath();
    if (katalog.isEmpty() || plik.fileName().isEmpty())
        return {};
    return QDir(katalog).filePath(plik.fileName());
}

// A path as the file system functions take it: the platform's own encoding of the name.
std::filesystem::path SciezkaSystemowa(const QString& sciezka)
{
#ifdef _WIN32
    return std::filesystem::path(sciezka.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(sciezka).toStdString());
#endif
}

} // namespace

Przywracanie::Przywracanie(Zaleznosci zaleznosci, ZrodloWejscia wejscie)
    : m_z(std::move(zaleznosci)), m_wejscie(std::move(wejscie))
{
}

ZlecenieUruchomienia Przywracanie::ZlecenieOdtworzenia(const QString& katalogNarzedzia, const QString& haslo,
                                                       const QString& kopia, const QString& baza)
{
    return ZlecenieGbak(katalogNarzedzia, haslo, {QStringLiteral("-c"), QStringLiteral("-v"), kopia, baza});
}

bool Przywracanie::TenSamPlik(const QString& kopia, const QString& baza)
{
    // Two names of one file on disk (a hard link as well as a symbolic one) are the same file.
    std::error_code blad;
    if (!kopia.isEmpty() && !baza.isEmpty() &&
        std::filesystem::equivalent(SciezkaSystemowa(kopia), SciezkaSystemowa(baza), blad))
        return true;
    const QString a = SciezkaRozwiazana(kopia);
    const QString b = SciezkaRozwiazana(baza);
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef _WIN32
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

QString Przywracanie::KatalogStartowyDialogu(const QString& archiwum)
{
    if (!archiwum.isEmpty() && QFileInfo(archiwum).isDir())
        return archiwum;
    return {};
}

void Przywracanie::aPrzywrocBazeExecute()
{
    const WynikPrzywracania wynik = PrzywrocKopie();
    if (!wynik.bledyZapisu.isEmpty())
        throw BladZapasnika(wynik.bledyZapisu.join(QStringLiteral("\r\n")));
}

WynikPrzywracania Przywracanie::PrzywrocKopie()
{
    WynikPrzywracania wynik;
    // The runner services the message queue while gbak works, so the command can be executed again
    // from inside this call; that call must not delete or log anything.
    if (m_trwa) {
        wynik.przebieg = WynikPrzywracania::Przebieg::JuzTrwa;
        return wynik;
    }

    const WejsciePrzywracania wejscie = m_wejscie();
    if (!QFileInfo(wejscie.kopia).isFile()) {
        m_z.komunikaty.pokaz(TEKST_BRAK_KOPII, IkonaKomunikatu::Brak);
        wynik.przebieg = WynikPrzywracania::Przebieg::BrakKopii;
        return wynik;
    }
    // The existing database file is deleted before gbak runs: a database path naming the backup
    // itself would destroy the only copy.
    if (TenSamPlik(wejscie.kopia, wejscie.baza)) {
        m_z.komunikaty.pokaz(TEKST_BAZA_TO_KOPIA, IkonaKomunikatu::Blad);
        wynik.przebieg = WynikPrzywracania::Przebieg::TenSamPlik;
        return wynik;
    }

    struct Blokada
    {
        Przywracanie& p;
        bool postepPokazany = false;
        explicit Blokada(Przywracanie& przywracanie) : p(przywracanie)
        {
            p.m_trwa = true;
            p.m_z.widok.ustawPrzywrocDostepne(false);
        }
        ~Blokada()
        {
            p.m_trwa = false;
            try {
                // An error that ended the restore early must not leave the labels up.
                if (postepPokazany)
                    p.m_z.widok.ukryjPostep();
                p.m_z.widok.ustawPrzywrocDostepne(true);
            } catch (...) {
            }
        }
    } blokada(*this);

    m_z.widok.pokazPostep(TEKST_POSTEP_PRZYWRACANIA);
    blokada.postepPokazany = true;

    Dziennik& d = m_z.dziennik;
    d.wyczysc();
    d.dodaj(QStringLiteral("******* Rozpoczęto zadanie przywracania danych *******"));
    d.dodaj(QStringLiteral("Data rozpoczęcia: ") + m_z.formaty.tekstDaty(m_z.zegar.teraz().date()));
    d.dodaj(QStringLiteral("Godzina rozpoczęcia: ") + m_z.formaty.tekstCzasu(m_z.zegar.teraz().time()));
    d.dodaj(GWIAZDKI);
    d.dodaj(QString());

    const WynikNarzedzia narzedzie = PrzywrocBazeSerwer(wejscie);
    wynik.bazaIstnieje = narzedzie.bazaIstnieje;
    wynik.narzedzieDziala = narzedzie.narzedzieDziala;

    d.dodaj(QString());
    d.dodaj(GWIAZDKI);
    d.dodaj(QStringLiteral("Data zakończenia: ") + m_z.formaty.tekstDaty(m_z.zegar.teraz().date()));
    d.dodaj(QStringLiteral("Godzina zakończenia: ") + m_z.formaty.tekstCzasu(m_z.zegar.teraz().time()));
    d.dodaj(QStringLiteral("******* Zakończono zadanie przywracania danych *******"));

    // KatalogKopii is read now: an archive job run during gbak's wait has set it to its own folder.
    // A failed save does not stop the other one.
    zapiszDziennik(m_z.stan.KatalogKopii + SEP() + LOG_PRZYWRACANIA, wynik.bledyZapisu);
    zapiszDziennik(LOG_OSTATNI, wynik.bledyZapisu);

    m_z.widok.ukryjPostep();
    blokada.postepPokazany = false;
    m_z.widok.pokazZakladkeLogi();
    return wynik;
}

Przywracanie::WynikNarzedzia Przywracanie::PrzywrocBazeSerwer(const WejsciePrzywracania& wejscie)
{
    WynikNarzedzia wynik;
    const QString haslo = wejscie.haslo.isEmpty() ? DOMYSLNE_HASLO : wejscie.haslo;

    // gbak refuses to create over an existing file; a failed deletion shows up as its refusal. A file
    // the server holds (a live database named by mistake) is not deleted.
    if (QFileInfo(wejscie.baza).isFile())
        platforma::UsunPlik(wejscie.baza.toStdString());

    Dziennik& d = m_z.dziennik;
    d.dodaj(QString());
    d.dodaj(QStringLiteral("Przetwarzam plik archiwalny: ") + wejscie.kopia);

    try {
        QString wyjscie;
        const int kod = m_z.uruchamiacz.Uruchom(
            ZlecenieOdtworzenia(m_z.katalogNarzedzia, haslo, wejscie.kopia, wejscie.baza), &wyjscie);
        wynik.narzedzieDziala = kod == platforma::KOD_ZATRZYMANY;
        d.dodaj(wyjscie);
    } catch (...) {
        d.dodaj(QStringLiteral("Wystąpił błąd podczas przetwarzania pliku archiwalnego"));
    }

    wynik.bazaIstnieje = QFileInfo(wejscie.baza).isFile();
    if (wynik.narzedzieDziala) {
        // gbak goes on writing the file after the wait: whether or not it exists yet, it is not
        // finished, and must not be copied to the server as it stands.
        m_z.komunikaty.pokaz(TEKST_NARZEDZIE_DZIALA, IkonaKomunikatu::Ostrzezenie);
    } else if (!wynik.bazaIstnieje) {
        m_z.komunikaty.pokaz(TEKST_BRAK_BAZY, IkonaKomunikatu::Blad);
    }

    d.dodaj(QStringLiteral("Tworzę bazę danych: ") + wejscie.baza);
    d.dodaj(QString());
    return wynik;
}

void Przywracanie::zapiszDziennik(const QString& plik, QStringList& bledy) const
{
    try {
        if (m_z.zapiszDziennik)
            m_z.zapiszDziennik(m_z.dziennik, plik);
        else
            m_z.dziennik.zapisz(plik);
    } catch (const BladZapasnika& blad) {
        bledy << blad.tekst();
    } catch (const std::exception& blad) {
        bledy << QStringLiteral("Nie można zapisać pliku \"%1\": %2")
                     .arg(plik, QString::fromLocal8Bit(blad.what()));
    }
}

} // namespace zapasnik

#include "restore/Przywracanie.h"

#include "core/Blad.h"
#include "core/Sciezki.h"
#include "platform/Konwencje.h"
#include "platform/ZastepowaniePliku.h"
#include "programs/DziennikZadania.h"
#include "programs/Gbak.h"
#include "programs/Haslo.h"
#include "programs/TekstyGbak.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>
#include <filesystem>
#include <optional>

namespace zapasnik {

namespace {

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
    return platforma::SciezkaSystemowa(sciezka.toStdString());
}

// A path as the platform layer takes it (UTF-8, the platform's separators).
std::string SciezkaPlatformy(const QString& sciezka)
{
    return QDir::toNativeSeparators(sciezka).toStdString();
}

// Where a link at `plik` leads, followed to its end (that file need not exist yet): the in-use check
// must see the database itself, and the restored file takes the place of the file the link names, so
// that whatever opens the database through the link gets it. `plik` itself when it is no link; none
// when the links go round.
std::optional<QString> KoniecDowiazan(const QString& plik)
{
    namespace fs = std::filesystem;
    fs::path sciezka = SciezkaSystemowa(plik);
    std::error_code blad;
    if (!fs::is_symlink(fs::symlink_status(sciezka, blad)))
        return plik;
    for (int krok = 0; krok < 40; ++krok) {
        const fs::path cel = fs::read_symlink(sciezka, blad);
        if (blad)
            return std::nullopt;
        sciezka = cel.is_absolute() ? cel : sciezka.parent_path() / cel;
        if (!fs::is_symlink(fs::symlink_status(sciezka, blad))) {
            // The folders on the way as the system resolves them ("..", linked folders).
            const fs::path rozwiazana = fs::weakly_canonical(sciezka, blad);
            return QFileInfo(blad ? sciezka : rozwiazana).absoluteFilePath();
        }
    }
    return std::nullopt;
}

// How gbak reaches a database through the local server.
const QString PRZEZ_SERWER = QStringLiteral("localhost:");

// Something (a file, a folder, a link even to nothing) bears the name.
bool IstniejeWpis(const QString& sciezka)
{
    const QFileInfo info(sciezka);
    return info.exists() || info.isSymLink();
}

// A name beside `plik` that is free now: "<name>.tmp", or "<name>.<n>.tmp" when that is taken (by a
// file of the user, or one left by a restore that was killed), so that nothing existing is touched.
QString WolnaNazwaTymczasowa(const QString& plik)
{
    QString nazwa = plik + QStringLiteral(".tmp");
    for (int n = 2; IstniejeWpis(nazwa); ++n)
        nazwa = plik + QStringLiteral(".%1.tmp").arg(n);
    return nazwa;
}

// The name an existing database file is kept under before a restore replaces it: beside it, with the
// time, and one that is free now ("_2", "_3"... when a restore in the same second kept one already).
QString WolnaNazwaZachowania(const QString& plik, const QDateTime& teraz)
{
    const QString nazwa =
        plik + QStringLiteral(".przed_przywroceniem_") + teraz.toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    QString wolna = nazwa;
    for (int n = 2; IstniejeWpis(wolna); ++n)
        wolna = nazwa + QStringLiteral("_%1").arg(n);
    return wolna;
}

// The error lines of gbak's output ("gbak: ERROR:..."), a few at the most.
QStringList BledyGbak(const QString& wyjscie)
{
    QStringList bledy;
    for (const QString& linia :
         wyjscie.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        if (linia.contains(QStringLiteral("ERROR:")) && bledy.size() < 5)
            bledy << linia.trimmed();
    }
    return bledy;
}

// The temporary file of one restore: deleted unless it took the target's name, also when the restore
// ends with an exception.
class PlikTymczasowy
{
public:
    explicit PlikTymczasowy(QString sciezka) : m_sciezka(std::move(sciezka)) {}
    ~PlikTymczasowy() { usun(); }
    PlikTymczasowy(const PlikTymczasowy&) = delete;
    PlikTymczasowy& operator=(const PlikTymczasowy&) = delete;

    const QString& sciezka() const { return m_sciezka; }
    // It took the target's name: nothing to delete any more.
    void zachowaj() { m_sciezka.clear(); }
    // True when nothing is left at its path.
    bool usun()
    {
        if (m_sciezka.isEmpty() || !IstniejeWpis(m_sciezka))
            return true;
        return QFile::remove(m_sciezka) || !IstniejeWpis(m_sciezka);
    }

private:
    QString m_sciezka;
};

} // namespace

Przywracanie::Przywracanie(Zaleznosci zaleznosci) : m_z(std::move(zaleznosci)) {}

ZlecenieUruchomienia Przywracanie::ZlecenieOdtworzenia(const QString& katalogNarzedzia, const QString& haslo,
                                                       const QString& kopia, const QString& baza)
{
    return ZlecenieGbak(katalogNarzedzia, haslo, {QStringLiteral("-c"), QStringLiteral("-v"), kopia, baza});
}

QString Przywracanie::PlikDocelowy(const QString& baza)
{
    // gbak takes what stands before the first colon for a server's name, unless it is part of a path
    // (a folder on the way) or, on Windows, a drive letter.
    QString plik = baza;
    const qsizetype dwukropek = baza.indexOf(QLatin1Char(':'));
    const bool zSerwerem = dwukropek > 0 && !platforma::ZaczynaSieOdDysku(baza.toStdString());
    if (zSerwerem) {
        const QString serwer = baza.left(dwukropek);
        if (!serwer.contains(QLatin1Char('/')) && !serwer.contains(QLatin1Char('\\'))) {
            if (serwer.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0 &&
                serwer != QStringLiteral("127.0.0.1"))
                return {};
            plik = baza.mid(dwukropek + 1);
        }
    }
    if (plik.isEmpty())
        return {};
    return QFileInfo(plik).absoluteFilePath();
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
    return a.compare(b, platforma::NazwyPlikowBezWielkosciLiter() ? Qt::CaseInsensitive
                                                                  : Qt::CaseSensitive) == 0;
}

QString Przywracanie::KatalogStartowyDialogu(const QString& archiwum)
{
    if (!archiwum.isEmpty() && QFileInfo(archiwum).isDir())
        return archiwum;
    return {};
}

void Przywracanie::aPrzywrocBazeExecute(WejsciePrzywracania wejscie)
{
    const WynikPrzywracania wynik = PrzywrocKopie(std::move(wejscie));
    if (!wynik.bledyZapisu.isEmpty())
        throw BladZapasnika(wynik.bledyZapisu.join(QStringLiteral("\r\n")));
}

WynikPrzywracania Przywracanie::PrzywrocKopie(WejsciePrzywracania wejscie)
{
    WynikPrzywracania wynik;
    if (!QFileInfo(wejscie.kopia).isFile()) {
        m_z.komunikaty.pokaz(TEKST_BRAK_KOPII, IkonaKomunikatu::Brak);
        wynik.przebieg = WynikPrzywracania::Przebieg::BrakKopii;
        return wynik;
    }
    const std::optional<Cel> cel = sprawdzCel(wejscie, wynik);
    if (!cel)
        return wynik;
    if (!cel->zachowanie.isEmpty() && !czyWolnoZastapic(wejscie, *cel)) {
        m_z.dziennik.dodaj(TEKST_ZANIECHANO_PRZYWRACANIA.arg(QDir::toNativeSeparators(cel->plik)));
        wynik.przebieg = WynikPrzywracania::Przebieg::BazaIstnieje;
        return wynik;
    }

    struct Blokada
    {
        Przywracanie& p;
        bool postepPokazany = false;
        explicit Blokada(Przywracanie& przywracanie) : p(przywracanie)
        {
            p.m_z.widok.ustawPrzywrocDostepne(false);
        }
        ~Blokada()
        {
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
    DodajPoczatekZadania(d, RodzajZadania::Przywracanie, m_z.zegar.teraz(), m_z.formaty);
    d.dodaj(QString());

    PrzywrocBazeSerwer(wejscie, *cel, wynik);

    d.dodaj(QString());
    DodajKoniecZadania(d, RodzajZadania::Przywracanie, m_z.zegar.teraz(), m_z.formaty);

    // KatalogKopii is read now: an archive job run during gbak's wait has set it to its own folder.
    // Before any job of this run there is none: the log goes to the archive folder when it exists,
    // else beside the settings, never to the root of the drive. "log_ostatni.txt" lies beside the
    // settings, wherever the tool was started from. A failed save does not stop the other one.
    QString katalogLogu = m_z.stan.KatalogKopii;
    if (katalogLogu.isEmpty())
        katalogLogu = !wejscie.archiwum.trimmed().isEmpty() && QFileInfo(wejscie.archiwum).isDir()
                          ? wejscie.archiwum
                          : m_z.katalogUstawien;
    const auto wKatalogu = [](const QString& katalog, const QString& plik) {
        return katalog.isEmpty() ? plik : katalog + SEP() + plik;
    };
    zapiszDziennik(wKatalogu(katalogLogu, LOG_PRZYWRACANIA), wynik.bledyZapisu);
    zapiszDziennik(wKatalogu(m_z.katalogUstawien, LOG_OSTATNI), wynik.bledyZapisu);

    m_z.widok.ukryjPostep();
    blokada.postepPokazany = false;
    m_z.widok.pokazZakladkeLogi();
    return wynik;
}

std::optional<Przywracanie::Cel> Przywracanie::sprawdzCel(const WejsciePrzywracania& wejscie,
                                                          WynikPrzywracania& wynik)
{
    // Every refusal comes before anything changes: no log, no labels, no file touched.
    const auto odmow = [&](const QString& tekst, WynikPrzywracania::Przebieg przebieg) {
        m_z.komunikaty.pokaz(tekst, IkonaKomunikatu::Blad);
        wynik.przebieg = przebieg;
        return std::nullopt;
    };
    Cel cel;
    cel.plik = PlikDocelowy(wejscie.baza);
    if (cel.plik.isEmpty())
        return odmow(TEKST_INNY_KOMPUTER, WynikPrzywracania::Przebieg::Odmowa);
    // Every check below, and the restored file, concern the file a link leads to.
    const std::optional<QString> koniec = KoniecDowiazan(cel.plik);
    if (!koniec)
        return odmow(TEKST_DOWIAZANIE_BEZ_KONCA, WynikPrzywracania::Przebieg::Odmowa);
    cel.przezDowiazanie = *koniec != cel.plik;
    cel.plik = *koniec;
    // The restored database takes the target's name: naming the backup itself would destroy the
    // only copy.
    if (TenSamPlik(wejscie.kopia, cel.plik))
        return odmow(TEKST_BAZA_TO_KOPIA, WynikPrzywracania::Przebieg::TenSamPlik);
    const QFileInfo plik(cel.plik);
    if (plik.isDir())
        return odmow(TEKST_BAZA_TO_FOLDER, WynikPrzywracania::Przebieg::Odmowa);
    const QString katalog = plik.absolutePath();
    if (!QFileInfo(katalog).isDir())
        return odmow(TEKST_BRAK_FOLDERU_BAZY.arg(QDir::toNativeSeparators(katalog)),
                     WynikPrzywracania::Przebieg::Odmowa);
    // A live database named by mistake.
    if (platforma::PlikWUzyciu(SciezkaPlatformy(cel.plik)))
        return odmow(TEKST_BAZA_W_UZYCIU, WynikPrzywracania::Przebieg::Odmowa);
    cel.dostep = m_z.dostepSerwera.dostep(katalog);
    if (cel.dostep == platforma::DostepSerwera::BezDostepu)
        return odmow(TEKST_SERWER_BEZ_DOSTEPU.arg(QDir::toNativeSeparators(katalog)),
                     WynikPrzywracania::Przebieg::Odmowa);
    if (IstniejeWpis(cel.plik))
        cel.zachowanie = WolnaNazwaZachowania(cel.plik, m_z.zegar.teraz());
    return cel;
}

bool Przywracanie::czyWolnoZastapic(const WejsciePrzywracania& wejscie, const Cel& cel)
{
    switch (wejscie.zastepowanie) {
    case ZastepowanieBazy::Zastap:
        return true;
    case ZastepowanieBazy::Odmow:
        return false;
    case ZastepowanieBazy::Pytaj:
        break;
    }
    return m_z.komunikaty.zapytajDomyslnieNie(
        PYTANIE_ZASTAPIC_BAZE.arg(QDir::toNativeSeparators(cel.plik), QFileInfo(cel.zachowanie).fileName()));
}

void Przywracanie::PrzywrocBazeSerwer(const WejsciePrzywracania& wejscie, const Cel& cel,
                                      WynikPrzywracania& wynik)
{
    const QString haslo = wejscie.haslo.isEmpty() ? DOMYSLNE_HASLO : wejscie.haslo;

    Dziennik& d = m_z.dziennik;
    d.dodaj(QString());
    d.dodaj(QStringLiteral("Przetwarzam plik archiwalny: ") + wejscie.kopia);

    // gbak creates the database beside the target under a free name; the target itself is untouched
    // until gbak has finished with success.
    const bool bylaBaza = IstniejeWpis(cel.plik);
    PlikTymczasowy tymczasowy(WolnaNazwaTymczasowa(cel.plik));
    const QString sciezkaTymczasowa = QDir::toNativeSeparators(tymczasowy.sciezka());
    // Through the local server the new file is the server's own and it can open it; a plain path runs
    // gbak embedded, as this process, and the file is handed to the server afterwards.
    const bool przezSerwer = cel.dostep == platforma::DostepSerwera::Tworzy;
    ZlecenieUruchomienia zlecenie =
        ZlecenieOdtworzenia(m_z.katalogNarzedzia, haslo, wejscie.kopia,
                            przezSerwer ? PRZEZ_SERWER + sciezkaTymczasowa : sciezkaTymczasowa);
    zlecenie.limitBezczynnosci = m_z.limitBezczynnosci;
    zlecenie.przerwanie = m_z.przerwanie;
    zlecenie.postep = [plik = tymczasowy.sciezka()] { return quint64(QFileInfo(plik).size()); };

    QString wyjscie;
    bool bladUruchomienia = false;
    try {
        wynik.kodNarzedzia = m_z.uruchamiacz.uruchom(zlecenie, &wyjscie);
        d.dodaj(wyjscie);
    } catch (...) {
        bladUruchomienia = true;
        d.dodaj(QStringLiteral("Wystąpił błąd podczas przetwarzania pliku archiwalnego"));
    }

    const QFileInfo utworzony(tymczasowy.sciezka());
    const PrzebiegGbak przebieg =
        bladUruchomienia ? NieudaneUruchomienieGbak()
                         : OcenGbak(zlecenie, wynik.kodNarzedzia, utworzony.isFile() && utworzony.size() > 0);
    QString powod = PowodGbak(ZadanieGbak::Przywracanie, przebieg);
    // gbak missing or giving nothing: the installation is the likely cause.
    const bool bezNarzedzia = przebieg.wynik == WynikGbak::BladUruchomienia ||
                              przebieg.wynik == WynikGbak::NieUruchomiono ||
                              przebieg.wynik == WynikGbak::BezPliku;
    if (powod.isEmpty() && cel.dostep == platforma::DostepSerwera::PoPrzekazaniu &&
        !platforma::PrzekazPlikSerwerowi(SciezkaPlatformy(tymczasowy.sciezka())))
        powod = POWOD_PRZEKAZANIE;

    // The file being replaced stays beside it under a name of its own: the way back. Without it nothing
    // is replaced.
    bool zachowano = false;
    // A database taken into use while gbak ran cannot be replaced, and on Windows the second name of a
    // file held open could not be taken back either: nothing is kept then.
    if (powod.isEmpty() && !cel.zachowanie.isEmpty() && platforma::PlikWUzyciu(SciezkaPlatformy(cel.plik)))
        powod = POWOD_W_UZYCIU;
    if (powod.isEmpty() && !cel.zachowanie.isEmpty()) {
        std::string opis;
        switch (platforma::ZachowajPlik(SciezkaPlatformy(cel.plik), SciezkaPlatformy(cel.zachowanie), &opis)) {
        case platforma::WynikZachowania::Zachowano:
            zachowano = true;
            break;
        case platforma::WynikZachowania::NazwaZajeta:
            opis = OPIS_NAZWA_ZAJETA.toStdString();
            [[fallthrough]];
        case platforma::WynikZachowania::Blad:
            powod = POWOD_ZACHOWANIE.arg(QDir::toNativeSeparators(cel.zachowanie), QString::fromStdString(opis));
            break;
        }
    }

    if (powod.isEmpty()) {
        std::string opis;
        switch (platforma::ZastapPlik(SciezkaPlatformy(tymczasowy.sciezka()), SciezkaPlatformy(cel.plik),
                                      &opis)) {
        case platforma::WynikZastapienia::Zastapiono:
            tymczasowy.zachowaj();
            wynik.odtworzono = true;
            if (zachowano)
                wynik.zachowanaBaza = cel.zachowanie;
            break;
        case platforma::WynikZastapienia::CelWUzyciu:
            powod = POWOD_W_UZYCIU;
            break;
        case platforma::WynikZastapienia::Blad:
            powod = POWOD_ZASTAPIENIE.arg(QString::fromStdString(opis));
            break;
        }
    }

    // Nothing was replaced: the second name of the file still in place goes.
    if (zachowano && !wynik.odtworzono)
        QFile::remove(cel.zachowanie);

    QString niepowodzenie;
    QString bladTymczasowego;
    if (!wynik.odtworzono) {
        // Whatever gbak left (a partial database) goes; the target is as it was.
        if (!tymczasowy.usun())
            bladTymczasowego = TEKST_NIE_USUNIETO_TYMCZASOWEGO.arg(sciezkaTymczasowa);
        const QString zakonczenie = bylaBaza ? TEKST_STARA_BAZA_BEZ_ZMIAN : TEKST_BAZA_NIE_POWSTALA;
        niepowodzenie = TEKST_PRZYWRACANIE_NIEUDANE.arg(powod) + QLatin1Char(' ') + zakonczenie;
        QString tekst = bezNarzedzia && !bylaBaza
                            ? TEKST_BRAK_BAZY
                            : TEKST_PRZYWRACANIE_NIEUDANE.arg(powod) + QStringLiteral("\r\n") + zakonczenie;
        const QStringList bledyGbak = BledyGbak(wyjscie);
        if (!bledyGbak.isEmpty())
            tekst += QStringLiteral("\r\n") + TEKST_BLEDY_GBAK.arg(bledyGbak.join(QStringLiteral("\r\n")));
        if (!bladTymczasowego.isEmpty())
            tekst += QStringLiteral("\r\n") + bladTymczasowego;
        m_z.komunikaty.pokaz(tekst, IkonaKomunikatu::Blad);
    }

    d.dodaj(QStringLiteral("Tworzę bazę danych: ") + wejscie.baza);
    if (cel.przezDowiazanie)
        d.dodaj(TEKST_BAZA_PRZEZ_DOWIAZANIE.arg(wejscie.baza, QDir::toNativeSeparators(cel.plik)));
    if (!wynik.zachowanaBaza.isEmpty())
        d.dodaj(TEKST_ZACHOWANO_BAZE.arg(QDir::toNativeSeparators(wynik.zachowanaBaza)));
    if (!niepowodzenie.isEmpty())
        d.dodaj(niepowodzenie);
    if (!bladTymczasowego.isEmpty())
        d.dodaj(bladTymczasowego);
    d.dodaj(QString());
}

void Przywracanie::zapiszDziennik(const QString& plik, QStringList& bledy) const
{
    try {
        m_z.zapisDziennika.zapisz(m_z.dziennik, plik);
    } catch (const BladZapasnika& blad) {
        bledy << blad.tekst();
    } catch (const std::exception& blad) {
        bledy << QStringLiteral("Nie można zapisać pliku \"%1\": %2")
                     .arg(plik, QString::fromLocal8Bit(blad.what()));
    }
}

} // namespace zapasnik

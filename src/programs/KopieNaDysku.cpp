/*
 * Judges the copies named by the job history against what the archive folder holds now. Folders
 * are read through a platform listing that reports links without following them, so a link named
 * like a stamp folder, kind folder or backup never counts. The constructor lists the archive once
 * and keeps only real folders whose names are valid stamps; each later lookup lists that stamp's
 * kind folder afresh. OcenKopie walks a program's good records newest first and checks them
 * against this listing. It sorts them into the newest copy still on disk, the newer ones whose
 * backups are gone, and those dated in the future.
 */
#include "programs/KopieNaDysku.h"

#include "platform/Konwencje.h"
#include "platform/UsuwanieDrzewa.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace zapasnik {

namespace {

// The entries of a folder as its listing shows them (links not followed); none when it cannot be read.
std::vector<platforma::WpisKatalogu> Wpisy(const QString& katalog)
{
    std::vector<platforma::WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc;
    // A failed read discards any partial listing, so an unreadable folder looks empty.
    if (!platforma::CzytajKatalog(katalog.toStdString(), wpisy, tozsamosc))
        wpisy.clear();
    return wpisy;
}

bool CzyKatalog(const platforma::WpisKatalogu& wpis)
{
    return wpis.poprawnaNazwa && !wpis.dowiazanie && wpis.rodzaj == platforma::RodzajWpisu::Katalog;
}

// A kind code that names a folder inside the stamp folder and nothing else.
bool CzyNazwaRodzaju(const QString& kod)
{
    // The kind code comes from the history file, so separators and dot names are refused to keep
    // lookups inside the stamp folder.
    return !kod.isEmpty() && kod != QStringLiteral(".") && kod != QStringLiteral("..") &&
           !kod.contains(QLatin1Char('/')) && !kod.contains(QLatin1Char('\\'));
}

} // namespace

KopieNaDysku::KopieNaDysku(const QString& archiwum) : m_archiwum(QDir::cleanPath(archiwum))
{
    for (const platforma::WpisKatalogu& wpis : Wpisy(m_archiwum)) {
        const QString nazwa = QString::fromStdString(wpis.nazwa);
        if (CzyKatalog(wpis) && ChwilaStempla(nazwa).isValid())
            m_stemple.insert(nazwa);
    }
}

QList<KopieNaDysku::Plik> KopieNaDysku::kopieWRodzaju(const QString& stempel, const QString& kod) const
{
    if (!m_stemple.contains(stempel) || !CzyNazwaRodzaju(kod))
        return {};
    const QString katalogStempla = m_archiwum + QLatin1Char('/') + stempel;
    // Kind folder names are matched with the file system's letter-case rule, so a record's code
    // can differ in case from the folder name.
    const Qt::CaseSensitivity wielkosc =
        platforma::NazwyPlikowBezWielkosciLiter() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QList<Plik> kopie;
    for (const platforma::WpisKatalogu& rodzaj : Wpisy(katalogStempla)) {
        if (!CzyKatalog(rodzaj) || QString::fromStdString(rodzaj.nazwa).compare(kod, wielkosc) != 0)
            continue;
        const QString katalogRodzaju =
            katalogStempla + QLatin1Char('/') + QString::fromStdString(rodzaj.nazwa);
        for (const platforma::WpisKatalogu& plik : Wpisy(katalogRodzaju)) {
            const QString nazwa = QString::fromStdString(plik.nazwa);
            // Only real, non-empty files ending in .GDK (in any case) count; an empty backup is
            // treated as no copy.
            if (plik.poprawnaNazwa && !plik.dowiazanie && plik.rodzaj == platforma::RodzajWpisu::Plik &&
                plik.rozmiar > 0 && nazwa.endsWith(QStringLiteral(".GDK"), Qt::CaseInsensitive))
                kopie.push_back({katalogRodzaju + QLatin1Char('/') + nazwa, qint64(plik.rozmiar)});
        }
    }
    // Sorting by path gives plikKopii a fixed order when several files fit a record.
    std::sort(kopie.begin(), kopie.end(), [](const Plik& a, const Plik& b) { return a.sciezka < b.sciezka; });
    return kopie;
}

QString KopieNaDysku::plikKopii(const WpisHistorii& wpis) const
{
    if (wpis.baza != WynikKroku::Wykonano)
        return {};
    // A record with size 0 takes the first backup in path order; otherwise only a file of exactly
    // the recorded size counts.
    for (const Plik& plik : kopieWRodzaju(wpis.stempel, wpis.kod))
        if (wpis.rozmiarKopii <= 0 || plik.rozmiar == wpis.rozmiarKopii)
            return plik.sciezka;
    return {};
}

bool KopieNaDysku::zawieraKopie(const QString& stempel, const QString& kod) const
{
    return !kopieWRodzaju(stempel, kod).isEmpty();
}

OcenaKopii OcenKopie(const QList<WpisHistorii>& historia, const QString& konfiguracja, const QDateTime& teraz,
                     const KopieNaDysku& kopie)
{
    // The program's good records, newest first; of two with one stamp the later in the file first.
    QList<WpisHistorii> dobre;
    // Walking the history backwards and then sorting stably by stamp, newest first, leaves records
    // with equal stamps in reverse file order.
    for (auto it = historia.crbegin(); it != historia.crend(); ++it)
        if (CzyDobraKopia(*it) && CzyWpisProgramu(*it, konfiguracja))
            dobre << *it;
    std::stable_sort(dobre.begin(), dobre.end(), [](const WpisHistorii& a, const WpisHistorii& b) {
        return ChwilaStempla(a.stempel) > ChwilaStempla(b.stempel);
    });

    OcenaKopii ocena;
    // Future-dated records are only noted, so that, e.g., with the clock behind, a suspect record
    // never hides the newest real copy.
    for (const WpisHistorii& w : dobre) {
        if (CzyZPrzyszlosci(w, teraz)) {
            if (!ocena.zPrzyszlosci)
                ocena.zPrzyszlosci = w;
        } else if (!kopie.plikKopii(w).isEmpty()) {
            ocena.kopia = w;
            break; // everything after it is older
        } else if (!ocena.usunieta) {
            // Only the newest missing backup is kept; older ones are passed over until a copy on
            // disk ends the loop.
            ocena.usunieta = w;
        }
    }
    return ocena;
}

QString PlikZnacznikaWyslania(const QString& archiwum, const QString& stempel, const QString& kod)
{
    // The path is joined as given, without cleaning, so `archiwum` should already be in the form
    // the job used.
    return archiwum + QLatin1Char('/') + stempel + QLatin1Char('/') + kod + ROZSZERZENIE_ZNACZNIKA_WYSLANIA;
}

bool CzyKopiaWyslana(const QString& archiwum, const QString& stempel, const QString& kod)
{
    const QFileInfo znacznik(PlikZnacznikaWyslania(archiwum, stempel, kod));
    return znacznik.isFile() && !znacznik.isSymLink();
}

} // namespace zapasnik

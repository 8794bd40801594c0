#include "archive/UsuwanieKopii.h"

#include "core/Sciezki.h"
#include "platform/UsuwanieDrzewa.h"

#include <algorithm>
#include <vector>

namespace zapasnik {

namespace {

// The entry date: local time to two seconds, as a FAT file system keeps it (odd seconds go down).
QDateTime DataWpisu(std::int64_t czasModyfikacji)
{
    const QDateTime czas = QDateTime::fromMSecsSinceEpoch(czasModyfikacji);
    const QDateTime bezMilisekund = czas.addMSecs(-czas.time().msec());
    return bezMilisekund.addSecs(-(bezMilisekund.time().second() % 2));
}

bool CzyKopiaBazy(const platforma::WpisKatalogu& wpis)
{
    return !wpis.dowiazanie && wpis.rodzaj == platforma::RodzajWpisu::Plik && wpis.rozmiar > 0 &&
           QString::fromStdString(wpis.nazwa).endsWith(QLatin1String(".GDK"), Qt::CaseInsensitive);
}

// True when one of the copy folder's kind subfolders holds a database backup. Links are not followed:
// what a link leads to is no part of the copy.
bool CzyZawieraKopieBazy(const QString& katalogKopii)
{
    std::vector<platforma::WpisKatalogu> rodzaje;
    platforma::Tozsamosc tozsamosc;
    if (!platforma::CzytajKatalog(katalogKopii.toStdString(), rodzaje, tozsamosc))
        return false;
    for (const platforma::WpisKatalogu& rodzaj : rodzaje) {
        if (rodzaj.dowiazanie || rodzaj.rodzaj != platforma::RodzajWpisu::Katalog)
            continue;
        std::vector<platforma::WpisKatalogu> pliki;
        const QString katalog = katalogKopii + SEP() + QString::fromStdString(rodzaj.nazwa);
        if (platforma::CzytajKatalog(katalog.toStdString(), pliki, tozsamosc) &&
            std::any_of(pliki.begin(), pliki.end(), CzyKopiaBazy))
            return true;
    }
    return false;
}

bool CzyCyfry(QStringView tekst)
{
    return std::all_of(tekst.begin(), tekst.end(),
                       [](QChar znak) { return znak >= QLatin1Char('0') && znak <= QLatin1Char('9'); });
}

} // namespace

bool CzyNazwaStempla(const QString& nazwa)
{
    // yyyy.MM.dd_HH.mm.ss
    if (nazwa.size() != 19 || nazwa[4] != QLatin1Char('.') || nazwa[7] != QLatin1Char('.') ||
        nazwa[10] != QLatin1Char('_') || nazwa[13] != QLatin1Char('.') || nazwa[16] != QLatin1Char('.'))
        return false;
    const QStringView tekst(nazwa);
    const QStringView czesci[] = {tekst.mid(0, 4),  tekst.mid(5, 2),  tekst.mid(8, 2),
                                  tekst.mid(11, 2), tekst.mid(14, 2), tekst.mid(17, 2)};
    if (!std::all_of(std::begin(czesci), std::end(czesci), CzyCyfry))
        return false;
    return QDate::isValid(czesci[0].toInt(), czesci[1].toInt(), czesci[2].toInt()) &&
           QTime::isValid(czesci[3].toInt(), czesci[4].toInt(), czesci[5].toInt());
}

bool UsunKatalog(const QString& katalog)
{
    return platforma::UsunDrzewo(katalog.toStdString());
}

bool UsunStareKopie(const QString& archiwum, int ileDni, const Zegar& zegar, Dziennik& dziennik,
                    const Formaty& formaty)
{
    // An empty archive folder means the root, where the job then puts its copy folders too.
    const QString katalog = archiwum.isEmpty() ? SEP() : archiwum;
    std::vector<platforma::WpisKatalogu> wpisy;
    platforma::Tozsamosc tozsamosc;
    if (!platforma::CzytajKatalog(katalog.toStdString(), wpisy, tozsamosc))
        return true; // nothing there to delete
    std::sort(
        wpisy.begin(), wpisy.end(),
        [](const platforma::WpisKatalogu& a, const platforma::WpisKatalogu& b) { return a.nazwa < b.nazwa; });

    auto sciezka = [&archiwum](const platforma::WpisKatalogu& wpis) {
        return archiwum + SEP() + QString::fromStdString(wpis.nazwa);
    };
    auto czyKopia = [](const platforma::WpisKatalogu& wpis) {
        return !wpis.dowiazanie && wpis.rodzaj == platforma::RodzajWpisu::Katalog &&
               CzyNazwaStempla(QString::fromStdString(wpis.nazwa));
    };

    // The newest copy of the databases stays whatever its age: a run of failed jobs longer than the
    // age limit must not leave no copy at all. Stamps sort by their time.
    std::string chroniony;
    for (auto it = wpisy.rbegin(); it != wpisy.rend(); ++it) {
        if (czyKopia(*it) && CzyZawieraKopieBazy(sciezka(*it))) {
            chroniony = it->nazwa;
            break;
        }
    }

    const QDateTime granica = zegar.teraz().addDays(-ileDni);
    bool wszystko = true;
    for (const platforma::WpisKatalogu& wpis : wpisy) {
        const QDateTime data = DataWpisu(wpis.czasModyfikacji);
        if (!(data < granica) || !CzyNazwaStempla(QString::fromStdString(wpis.nazwa)))
            continue;
        // A link named like a copy folder goes as a link; a file is never a copy folder.
        if (!wpis.dowiazanie && (wpis.rodzaj != platforma::RodzajWpisu::Katalog || wpis.nazwa == chroniony))
            continue;
        const QString kopia = sciezka(wpis);
        const bool usunieto = UsunKatalog(kopia);
        dziennik.dodaj((usunieto ? QStringLiteral("Usunięto wszystkie kopie z katalogu: ")
                                 : QStringLiteral("Nie udało się usunąć kopii z katalogu: ")) +
                       kopia + QStringLiteral(" z dnia ") + formaty.tekstDaty(data.date()));
        wszystko = wszystko && usunieto;
    }
    return wszystko;
}

} // namespace zapasnik

#include "archive/UsuwanieKopii.h"

#include "core/Sciezki.h"
#include "platform/UsuwanieDrzewa.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"

#include <QMap>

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

// A listed program's records whose database step succeeded, dated no later than `teraz`, newest first
// (of two with one stamp the later in the file first).
QList<WpisHistorii> KopieProgramu(const QList<WpisHistorii>& historia, const ChronionyProgram& program,
                                  const QDateTime& teraz)
{
    QList<WpisHistorii> kopie;
    for (auto it = historia.crbegin(); it != historia.crend(); ++it)
        if (it->baza == WynikKroku::Wykonano && !CzyZPrzyszlosci(*it, teraz) &&
            CzyWpisProgramu(*it, program.konfiguracja))
            kopie << *it;
    std::stable_sort(kopie.begin(), kopie.end(), [](const WpisHistorii& a, const WpisHistorii& b) {
        return ChwilaStempla(a.stempel) > ChwilaStempla(b.stempel);
    });
    return kopie;
}

// The copy folders that stay whatever their age, each with why: for every program its newest whole
// backup and, with the check on, its newest verified one. The history says which copy is whose; a
// program it says nothing usable of keeps the newest folder whose kind folder holds a backup.
QMap<QString, QStringList> ChronioneKopie(const QString& archiwum,
                                          const std::vector<platforma::WpisKatalogu>& wpisy,
                                          const QDateTime& teraz, const OchronaKopii& ochrona)
{
    QMap<QString, QStringList> chronione;
    if (ochrona.programy.isEmpty())
        return chronione;
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    const KopieNaDysku kopie(archiwum);
    for (const ChronionyProgram& program : ochrona.programy) {
        QString pelna;
        QString zweryfikowana;
        for (const WpisHistorii& w : KopieProgramu(historia, program, teraz)) {
            const bool szukanaZweryfikowana =
                ochrona.weryfikacja && zweryfikowana.isEmpty() && w.weryfikacja == WynikKroku::Wykonano;
            if ((!pelna.isEmpty() && !szukanaZweryfikowana) || kopie.plikKopii(w).isEmpty())
                continue;
            if (pelna.isEmpty())
                pelna = w.stempel;
            if (szukanaZweryfikowana)
                zweryfikowana = w.stempel;
            if (!ochrona.weryfikacja || !zweryfikowana.isEmpty())
                break;
        }
        if (pelna.isEmpty()) {
            // Stamps sort by their time.
            for (auto it = wpisy.rbegin(); it != wpisy.rend(); ++it) {
                const QString nazwa = QString::fromStdString(it->nazwa);
                const QDateTime chwila = ChwilaStempla(nazwa);
                if (chwila.isValid() && chwila <= teraz && kopie.zawieraKopie(nazwa, program.kod)) {
                    pelna = nazwa;
                    break;
                }
            }
        }
        const QString doProgramu = QStringLiteral(" kopię bazy programu ") + program.nazwa;
        // While a second place is set, the newest copy waiting to be sent there says so.
        const QString niewyslana = ochrona.wysylanie && !program.kod.isEmpty() && !pelna.isEmpty() &&
                                           !CzyKopiaWyslana(archiwum, pelna, program.kod)
                                       ? QStringLiteral(" (jeszcze niewysłaną do drugiego miejsca)")
                                       : QString();
        if (!pelna.isEmpty())
            chronione[pelna] << (pelna == zweryfikowana
                                     ? QStringLiteral("ostatnią") + doProgramu +
                                           QStringLiteral(" (zweryfikowaną)") + niewyslana
                                     : QStringLiteral("ostatnią") + doProgramu + niewyslana);
        if (!zweryfikowana.isEmpty() && zweryfikowana != pelna)
            chronione[zweryfikowana] << QStringLiteral("ostatnią zweryfikowaną") + doProgramu;
    }
    return chronione;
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
                    const Formaty& formaty, OchronaKopii& ochrona)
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

    const QDateTime teraz = zegar.teraz();
    const QMap<QString, QStringList> chronione = ChronioneKopie(katalog, wpisy, teraz, ochrona);

    const QDateTime granica = teraz.addDays(-ileDni);
    bool wszystko = true;
    for (const platforma::WpisKatalogu& wpis : wpisy) {
        const QDateTime data = DataWpisu(wpis.czasModyfikacji);
        const QString nazwa = QString::fromStdString(wpis.nazwa);
        if (!(data < granica) || !CzyNazwaStempla(nazwa))
            continue;
        const QString sciezka = archiwum + SEP() + nazwa;
        if (!wpis.dowiazanie && wpis.rodzaj != platforma::RodzajWpisu::Katalog) {
            // A file named by a stamp is no copy folder, yet it goes too, without a word; one that
            // stays is named.
            if (wpis.rodzaj == platforma::RodzajWpisu::Plik &&
                !platforma::UsunDrzewo(sciezka.toStdString())) {
                dziennik.dodaj(QStringLiteral("Nie udało się usunąć pliku z katalogu archiwum: ") + sciezka);
                wszystko = false;
            }
            continue;
        }
        // A link named like a copy folder goes as a link, whatever it leads to.
        if (!wpis.dowiazanie && chronione.contains(nazwa)) {
            if (!ochrona.zgloszone.contains(sciezka)) {
                ochrona.zgloszone.insert(sciezka);
                dziennik.dodaj(QStringLiteral("Zachowano katalog kopii: ") + sciezka +
                               QStringLiteral(" z dnia ") + formaty.tekstDaty(data.date()) +
                               QStringLiteral(", bo zawiera ") +
                               chronione.value(nazwa).join(QStringLiteral(", ")) + QLatin1Char('.'));
            }
            continue;
        }
        const bool usunieto = UsunKatalog(sciezka);
        dziennik.dodaj((usunieto ? QStringLiteral("Usunięto wszystkie kopie z katalogu: ")
                                 : QStringLiteral("Nie udało się usunąć kopii z katalogu: ")) +
                       sciezka + QStringLiteral(" z dnia ") + formaty.tekstDaty(data.date()));
        wszystko = wszystko && usunieto;
    }
    return wszystko;
}

} // namespace zapasnik

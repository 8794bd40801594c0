/*
 * Keeps the served programs as two parallel lists, names and konfig.ini paths, which are only ever
 * changed together and report each change to one observer. The add command checks the chosen file
 * and refuses one already listed, comparing paths by KluczPliku. The remove command asks for
 * confirmation before dropping an entry.
 */
#include "programs/ListaProgramow.h"

#include "platform/Konwencje.h"
#include "programs/RodzajProgramu.h"

#include <QDir>
#include <QFileInfo>

namespace zapasnik {

bool ListaProgramow::zawiera(const QString& sciezka) const
{
    // Each listed path is keyed again on every call, so the check is linear in the list's length.
    const QString klucz = KluczPliku(sciezka);
    for (const QString& plik : m_konfig)
        if (KluczPliku(plik) == klucz)
            return true;
    return false;
}

void ListaProgramow::dodaj(const QString& nazwa, const QString& sciezka)
{
    m_nazwy.append(nazwa);
    m_konfig.append(sciezka);
    zmieniono();
}

void ListaProgramow::usun(int indeks)
{
    if (indeks < 0 || indeks >= liczba())
        return;
    // Both lists lose the same index, keeping names aligned with paths.
    m_konfig.removeAt(indeks);
    m_nazwy.removeAt(indeks);
    zmieniono();
}

void ListaProgramow::wyczysc()
{
    m_konfig.clear();
    m_nazwy.clear();
    zmieniono();
}

void ListaProgramow::zmieniono()
{
    // With no observer set, changes are just not reported.
    if (m_poZmianie)
        m_poZmianie();
}

QString KluczPliku(const QString& sciezka)
{
    // A relative path is resolved against the current directory before cleaning, and letters are
    // case-folded where the file system ignores case.
    const QString klucz = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(sciezka)).absoluteFilePath());
    return platforma::NazwyPlikowBezWielkosciLiter() ? klucz.toCaseFolded() : klucz;
}

QString NazwaWyswietlana(const QString& plik)
{
    if (!QFileInfo(plik).isFile())
        return plik + DOPISEK_BRAK_PLIKU;
    const QString kod = NazwaProgramu(plik);
    if (const auto nazwa = NazwaRodzaju(kod))
        return *nazwa;
    // An unknown kind shows the code itself, and an empty code shows the path, so the entry stays
    // visible.
    return kod.isEmpty() ? plik : kod;
}

bool aDodajDoListyExecute(ListaProgramow& lista, const std::optional<QString>& wybranyPlik,
                          Komunikaty& komunikaty)
{
    if (!wybranyPlik)
        return false;
    const QString nazwaPliku = QFileInfo(*wybranyPlik).fileName();
    const qsizetype kropka = nazwaPliku.lastIndexOf(QLatin1Char('.'));
    // A name without a dot has no extension and is refused; "konfig.ini" gives ".ini".
    const QString rozszerzenie = kropka < 0 ? QString() : nazwaPliku.mid(kropka);
    // The extension must be exactly ".ini": an upper-case one is refused.
    const bool przyjety = rozszerzenie == QStringLiteral(".ini") &&
                          (SprawdzCzyProgramWelmar(*wybranyPlik) || SprawdzCzyProgramOrvent(*wybranyPlik));
    if (!przyjety) {
        komunikaty.pokaz(KOMUNIKAT_ZLY_PLIK, IkonaKomunikatu::Blad);
        return false;
    }
    // Storing the absolute path keeps later key comparisons independent of the current directory.
    const QString sciezka = QFileInfo(*wybranyPlik).absoluteFilePath();
    if (lista.zawiera(sciezka)) {
        komunikaty.pokaz(KOMUNIKAT_JUZ_NA_LISCIE.arg(QDir::toNativeSeparators(QDir::cleanPath(sciezka))),
                         IkonaKomunikatu::Informacja);
        return false;
    }
    // A kind missing from the table is added with an empty name.
    lista.dodaj(NazwaRodzaju(NazwaProgramu(*wybranyPlik)).value_or(QString()), sciezka);
    return true;
}

bool aUsunZListyExecute(ListaProgramow& lista, int wybrany, Komunikaty& komunikaty)
{
    if (wybrany < 0 || wybrany >= lista.liczba()) {
        komunikaty.pokaz(KOMUNIKAT_BRAK_WYBORU, IkonaKomunikatu::Blad);
        return false;
    }
    // The question comes only after the index is checked; declining leaves the list unchanged.
    if (!komunikaty.zapytaj(PYTANIE_USUNAC))
        return false;
    lista.usun(wybrany);
    return true;
}

} // namespace zapasnik

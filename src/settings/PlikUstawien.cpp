#include "settings/PlikUstawien.h"

#include "archive/RodzajProgramu.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "platform/Autostart.h"
#include "platform/Konwencje.h"
#include "platform/PlikIni.h"
#include "platform/WpisIni.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace zapasnik {

namespace {

// The shift of the password scrambling.
constexpr char16_t PRZESUNIECIE = 3;

const QString HARMONOGRAM = QStringLiteral("Harmonogram");
const QString OPCJE = QStringLiteral("Opcje");
const QString LOKALIZACJA = QStringLiteral("Lokalizacja");
const QString PARAMETRY = QStringLiteral("Parametry");
const QString LISTA = QStringLiteral("LISTA");
const QString NAZWA_WPISU_AUTOSTARTU = QStringLiteral("Zapasnik");

const char* const DNI[7] = {"Pn", "Wt", "Sr", "Cz", "Pt", "So", "Ni"};

// The longest stored password value read back: room for the longest password an edit field takes
// (32767 characters) in the longer of the two stored forms.
constexpr std::size_t NAJDLUZSZE_HASLO_W_PLIKU = 4 * 32767 + 16;

class Zapis
{
public:
    explicit Zapis(const QString& plik) : m_plik(plik), m_plikStd(plik.toStdString()) {}

    void wartosc(const QString& sekcja, const QString& klucz, const QString& tekst) const
    {
        surowa(sekcja, klucz, tekst.toStdString());
    }
    void surowa(const QString& sekcja, const QString& klucz, const std::string& tekst) const
    {
        if (!platforma::ZapiszWartoscIni(m_plikStd, sekcja.toStdString(), klucz.toStdString(), tekst))
            niePowiodloSie();
    }
    void flaga(const QString& sekcja, const QString& klucz, bool ustawiona) const
    {
        wartosc(sekcja, klucz, ustawiona ? QStringLiteral("T") : QStringLiteral("N"));
    }
    void usunSekcje(const QString& sekcja) const
    {
        if (!platforma::UsunSekcjeIni(m_plikStd, sekcja.toStdString()))
            niePowiodloSie();
    }

private:
    [[noreturn]] void niePowiodloSie() const
    {
        throw BladZapasnika(QStringLiteral("Unable to write to %1").arg(m_plik));
    }

    QString m_plik;
    std::string m_plikStd;
};

class Odczyt
{
public:
    explicit Odczyt(const QString& plik) : m_plik(plik.toStdString()) {}

    // The stored text; none when the key (or its section, or the file) is absent.
    std::optional<QString> wartosc(const QString& sekcja, const QString& klucz) const
    {
        // A default that no stored text can equal tells an absent key from an empty one.
        static const std::string BRAK = "\x01\x02brak\x02\x01";
        const std::string t =
            platforma::CzytajWartoscIni(m_plik, sekcja.toStdString(), klucz.toStdString(), BRAK);
        if (t == BRAK)
            return std::nullopt;
        return QString::fromStdString(t);
    }
    QString tekst(const QString& sekcja, const QString& klucz) const
    {
        return wartosc(sekcja, klucz).value_or(QString());
    }
    // Only exactly "T" reads as set.
    bool flaga(const QString& sekcja, const QString& klucz) const
    {
        return tekst(sekcja, klucz) == QStringLiteral("T");
    }

    const std::string& plik() const { return m_plik; }

private:
    std::string m_plik;
};

} // namespace

SciezkiPrzywracania SciezkiZArchiwum(const QString& archiwum)
{
    if (archiwum.isEmpty())
        return {QString(), QString::fromStdString(platforma::DomyslnaSciezkaBazy())};
    return {archiwum, archiwum + SEP() + QStringLiteral("BAZA.GDB")};
}

QString Zakoduj(const QString& tekst)
{
    QString wynik(tekst.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < tekst.size(); ++i)
        wynik[i] = QChar(char16_t(tekst[i].unicode() + PRZESUNIECIE));
    return wynik;
}

QString Odkoduj(const QString& tekst)
{
    QString wynik(tekst.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < tekst.size(); ++i)
        wynik[i] = QChar(char16_t(tekst[i].unicode() - PRZESUNIECIE));
    return wynik;
}

std::string ZapisHasla(const QString& haslo)
{
    return platforma::ZapisTekstuIni(Zakoduj(haslo).toStdU16String());
}

QString HasloZZapisu(const std::string& wartosc)
{
    const QString zakodowane = QString::fromStdU16String(platforma::OdczytTekstuIni(wartosc));
    return zakodowane.isEmpty() ? QString() : Odkoduj(zakodowane);
}

QString TekstGodziny(const QTime& czas)
{
    return czas.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QTime> GodzinaZTekstu(const QString& tekst)
{
    // Hours of one or two digits, minutes and optionally seconds of two, one separator throughout (":"
    // or "."), and for the 12-hour clock AM or PM after them ("a.m.", "pm" and the like).
    static const QRegularExpression wzor(
        QStringLiteral("^(\\d{1,2})([:.])(\\d{2})(?:\\2(\\d{2}))?(?:\\s*([AaPp])\\.?\\s*[Mm]\\.?)?$"));
    const QRegularExpressionMatch dopasowanie = wzor.match(tekst.trimmed());
    if (!dopasowanie.hasMatch())
        return std::nullopt;
    int godzina = dopasowanie.captured(1).toInt();
    const int minuta = dopasowanie.captured(3).toInt();
    const int sekunda = dopasowanie.captured(4).isEmpty() ? 0 : dopasowanie.captured(4).toInt();
    const QString poraDnia = dopasowanie.captured(5).toUpper();
    if (!poraDnia.isEmpty()) {
        if (godzina < 1 || godzina > 12)
            return std::nullopt;
        // 12 AM is midnight, 12 PM noon.
        godzina = godzina % 12 + (poraDnia == QStringLiteral("P") ? 12 : 0);
    }
    const QTime czas(godzina, minuta, sekunda);
    if (!czas.isValid())
        return std::nullopt;
    return czas;
}

PlikUstawien PlikUstawien::wKatalogu(const QString& katalogNarzedzia)
{
    QString katalog = katalogNarzedzia;
    if (!katalog.endsWith(SEP()) && !katalog.endsWith(QLatin1Char('/')))
        katalog += SEP();
    return PlikUstawien(katalog + QStringLiteral("konfig.ini"));
}

void PlikUstawien::OdczytajINI(Ustawienia& u, ListaProgramow& lista, SciezkiPrzywracania& sciezki,
                               bool automat, Komunikaty* komunikaty) const
{
    if (!QFileInfo::exists(m_sciezka)) {
        UstawDomyslne(u);
        lista.wyczysc();
        sciezki = SciezkiZArchiwum(u.Archiwum);
        try {
            ZapiszDoINI(u, automat, lista);
        } catch (const BladZapasnika& blad) {
            // The defaults stay in force and the tool goes on with an empty list.
            if (komunikaty)
                komunikaty->pokaz(blad.tekst(), IkonaKomunikatu::Blad);
            return;
        }
    }

    const Odczyt o(m_sciezka);
    bool* dni[7] = {&u.Pn, &u.Wt, &u.Sr, &u.Cz, &u.Pt, &u.So, &u.Ni};
    for (int d = 0; d < 7; ++d)
        *dni[d] = o.flaga(HARMONOGRAM, QString::fromLatin1(DNI[d]));
    for (int k = 0; k < 4; ++k)
        u.CBKopia[size_t(k)] = o.flaga(HARMONOGRAM, QStringLiteral("CBKopia%1").arg(k + 1));
    for (int k = 0; k < 4; ++k) {
        // An empty, absent or unreadable time gives midnight.
        const QString t = o.tekst(HARMONOGRAM, QStringLiteral("EKopia%1").arg(k + 1));
        u.EKopia[size_t(k)] = t.isEmpty() ? QTime(0, 0) : GodzinaZTekstu(t).value_or(QTime(0, 0));
    }

    u.Baza = o.flaga(OPCJE, QStringLiteral("Baza"));
    u.Raporty = o.flaga(OPCJE, QStringLiteral("Raporty"));
    u.Pliki = o.flaga(OPCJE, QStringLiteral("Pliki"));
    u.AutoStart = o.flaga(OPCJE, QStringLiteral("AutoStart"));
    // An absent "PokazujWiadomosci" reads as set; a present one only when it is "T".
    const auto pokazuj = o.wartosc(OPCJE, QStringLiteral("PokazujWiadomosci"));
    u.PokazujWiadomosci = !pokazuj || *pokazuj == QStringLiteral("T");

    u.SYSDBA = HasloZZapisu(platforma::CzytajWartoscIni(o.plik(), LOKALIZACJA.toStdString(), "SYSDBA", {},
                                                        NAJDLUZSZE_HASLO_W_PLIKU));
    u.Archiwum = o.tekst(LOKALIZACJA, QStringLiteral("Archiwum"));
    sciezki = SciezkiZArchiwum(u.Archiwum);
    u.Czy_Usuwac = o.flaga(LOKALIZACJA, QStringLiteral("Czy_Usuwac"));
    const QString dni_ = o.tekst(LOKALIZACJA, QStringLiteral("Ile_Dni_Usuwac")).trimmed();
    bool liczba = false;
    const int ileDni = dni_.toInt(&liczba);
    if (liczba)
        u.Ile_Dni_Usuwac = std::clamp(ileDni, NAJMNIEJ_DNI, NAJWIECEJ_DNI);
    u.Minimalizuj = o.flaga(LOKALIZACJA, QStringLiteral("Minimalizuj"));

    WczytajListe(o.plik(), lista, komunikaty);
}

void PlikUstawien::WczytajListe(const std::string& plik, ListaProgramow& lista, Komunikaty* komunikaty) const
{
    // Every PROGRAMn key of the list, in number order: a list longer than any fixed count survives a
    // save and the next load. A number is written without leading zeros, and the first line of a number
    // is the one that counts, as for any key read by name. A listed file that is not there (a network
    // drive not connected yet) stays listed: the list box says so and the job reports the program.
    static const QRegularExpression kluczProgramu(QStringLiteral("^PROGRAM(0|[1-9]\\d{0,8})$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    std::map<qint64, QString> sciezki;
    QStringList nieodczytane;
    for (const platforma::WierszSekcjiIni& w : platforma::WierszeSekcjiIni(plik, LISTA.toStdString())) {
        const QString klucz = QString::fromStdString(w.klucz);
        if (!w.wartosc) {
            nieodczytane << klucz + QStringLiteral(" (wiersz bez znaku \"=\")");
            continue;
        }
        const QString wartosc = QString::fromStdString(*w.wartosc);
        const QString wiersz = klucz + QLatin1Char('=') + wartosc;
        const auto dopasowanie = kluczProgramu.match(klucz);
        if (!dopasowanie.hasMatch()) {
            nieodczytane << wiersz + QStringLiteral(" (nieznany klucz)");
            continue;
        }
        const bool pierwszy = sciezki.emplace(dopasowanie.captured(1).toLongLong(), wartosc).second;
        if (!pierwszy)
            nieodczytane << wiersz + QStringLiteral(" (powtórzony numer pozycji)");
        else if (wartosc.isEmpty())
            nieodczytane << wiersz + QStringLiteral(" (brak ścieżki)");
    }
    lista.wyczysc();
    for (const auto& [numer, sciezka] : sciezki)
        if (!sciezka.isEmpty())
            lista.dodaj(NazwaWyswietlana(sciezka), sciezka);
    if (!nieodczytane.isEmpty() && komunikaty)
        komunikaty->pokaz(KOMUNIKAT_NIEODCZYTANE_POZYCJE.arg(m_sciezka, nieodczytane.join(QLatin1Char('\n'))),
                          IkonaKomunikatu::Blad);
}

void PlikUstawien::ZapiszDoINI(const Ustawienia& u, bool automat, const ListaProgramow& lista) const
{
    const Zapis z(m_sciezka);
    const bool dni[7] = {u.Pn, u.Wt, u.Sr, u.Cz, u.Pt, u.So, u.Ni};
    for (int d = 0; d < 7; ++d)
        z.flaga(HARMONOGRAM, QString::fromLatin1(DNI[d]), dni[d]);
    for (int k = 0; k < 4; ++k)
        z.flaga(HARMONOGRAM, QStringLiteral("CBKopia%1").arg(k + 1), u.CBKopia[size_t(k)]);
    for (int k = 0; k < 4; ++k)
        z.wartosc(HARMONOGRAM, QStringLiteral("EKopia%1").arg(k + 1), TekstGodziny(u.EKopia[size_t(k)]));

    z.flaga(OPCJE, QStringLiteral("Baza"), u.Baza);
    z.flaga(OPCJE, QStringLiteral("Raporty"), u.Raporty);
    z.flaga(OPCJE, QStringLiteral("Pliki"), u.Pliki);
    z.flaga(OPCJE, QStringLiteral("AutoStart"), u.AutoStart);
    z.flaga(OPCJE, QStringLiteral("PokazujWiadomosci"), u.PokazujWiadomosci);

    z.surowa(LOKALIZACJA, QStringLiteral("SYSDBA"), ZapisHasla(u.SYSDBA));
    z.wartosc(LOKALIZACJA, QStringLiteral("Archiwum"), u.Archiwum);
    z.flaga(LOKALIZACJA, QStringLiteral("Czy_Usuwac"), u.Czy_Usuwac);
    z.wartosc(LOKALIZACJA, QStringLiteral("Ile_Dni_Usuwac"), QString::number(u.Ile_Dni_Usuwac));
    z.flaga(LOKALIZACJA, QStringLiteral("Minimalizuj"), u.Minimalizuj);

    z.flaga(PARAMETRY, QStringLiteral("Automat"), automat);

    z.usunSekcje(LISTA);
    for (int i = 0; i < lista.liczba(); ++i)
        z.wartosc(LISTA, QStringLiteral("PROGRAM%1").arg(i), lista.KONFIG().at(i));
}

QString PlikUstawien::CzytajAutomat() const
{
    return Odczyt(m_sciezka).tekst(PARAMETRY, QStringLiteral("Automat"));
}

bool aDomyslneExecute(Ustawienia& ustawienia, Komunikaty& komunikaty, const std::function<void()>& zapisz)
{
    if (!komunikaty.zapytaj(PYTANIE_DOMYSLNE, TYTUL_DOMYSLNE))
        return false;
    UstawDomyslne(ustawienia);
    if (zapisz)
        zapisz();
    return true;
}

void DodajDoRejestru(const QString& sciezkaProgramu)
{
    if (!platforma::DodajWpisAutostartu(NAZWA_WPISU_AUTOSTARTU.toStdString(), sciezkaProgramu.toStdString()))
        throw BladZapasnika(QStringLiteral("Failed to set data for '%1'").arg(NAZWA_WPISU_AUTOSTARTU));
}

void UsunZrejestru()
{
    platforma::UsunWpisAutostartu(NAZWA_WPISU_AUTOSTARTU.toStdString());
}

void UzgodnijAutostart(bool autoStart, const QString& sciezkaProgramu)
{
    if (autoStart)
        DodajDoRejestru(sciezkaProgramu);
    else
        UsunZrejestru();
}

void aZapiszDoPlikuExecute(bool autoStart, const QString& sciezkaProgramu,
                           const std::function<void()>& zapisz)
{
    UzgodnijAutostart(autoStart, sciezkaProgramu);
    if (zapisz)
        zapisz();
}

} // namespace zapasnik

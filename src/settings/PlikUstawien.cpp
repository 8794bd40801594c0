/*
 * Reads and writes the INI settings file through a table of rows, each row's form deciding how its
 * field becomes text and back. Zapis throws on the first failed write, and Odczyt tells an absent
 * key from an empty one. OdczytajINI writes the defaults when the file is missing, then loads
 * every row and the program list. ZapiszDoINI writes the rows and the Automat flag and rebuilds
 * the list section. Password encoding, time parsing and the autostart entry are handled here too.
 */
#include "settings/PlikUstawien.h"

#include "core/Blad.h"
#include "core/Sciezki.h"
#include "platform/Autostart.h"
#include "platform/Konwencje.h"
#include "platform/PlikIni.h"
#include "platform/WpisIni.h"
#include "programs/RodzajProgramu.h"
#include "settings/TabelaUstawien.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <string>
#include <variant>

namespace zapasnik {

namespace {

// The shift of the password scrambling.
constexpr char16_t PRZESUNIECIE = 3;

const QString PARAMETRY = QStringLiteral("Parametry");
const QString LISTA = QStringLiteral("LISTA");
const QString NAZWA_WPISU_AUTOSTARTU = QStringLiteral("Zapasnik");

// The longest stored password value read back: room for the longest password an edit field takes
// (32767 characters) in the longer of the two stored forms.
constexpr std::size_t NAJDLUZSZE_HASLO_W_PLIKU = 4 * 32767 + 16;

// Each write goes straight to the file by path, and a failure throws BladZapasnika naming the
// file, so a save stops there with the earlier keys already written.
class Zapis
{
public:
    // The path is kept twice: as QString for the error text and as std::string for the platform
    // calls.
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
    // Stored as T or N; reading takes only an exact T as set.
    void flaga(const QString& sekcja, const QString& klucz, bool ustawiona) const
    {
        wartosc(sekcja, klucz, ustawiona ? QStringLiteral("T") : QStringLiteral("N"));
    }
    void wiersz(const WierszUstawien& w, const std::string& tekst) const
    {
        surowa(QString::fromUtf8(w.sekcja), QString::fromUtf8(w.klucz), tekst);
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

// Holds only the path and asks the platform at each call, so every read sees the file as it stands
// then.
class Odczyt
{
public:
    explicit Odczyt(const QString& plik) : m_plik(plik.toStdString()) {}

    // The stored text as the file holds it; none when the key (or its section, or the file) is absent.
    std::optional<std::string> surowa(std::string_view sekcja, std::string_view klucz) const
    {
        // A default that no stored text can equal tells an absent key from an empty one.
        static const std::string BRAK = "\x01\x02brak\x02\x01";
        // Any stored text other than the marker comes back as it is, an empty one included.
        std::string t = platforma::CzytajWartoscIni(m_plik, std::string(sekcja), std::string(klucz), BRAK);
        if (t == BRAK)
            return std::nullopt;
        return t;
    }
    // The stored text as the file holds it, empty when absent, up to `najwiecej` characters.
    std::string dluga(std::string_view sekcja, std::string_view klucz, std::size_t najwiecej) const
    {
        return platforma::CzytajWartoscIni(m_plik, std::string(sekcja), std::string(klucz), {}, najwiecej);
    }
    std::optional<QString> wartosc(const QString& sekcja, const QString& klucz) const
    {
        const auto t = surowa(sekcja.toStdString(), klucz.toStdString());
        return t ? std::optional<QString>(QString::fromStdString(*t)) : std::nullopt;
    }
    QString tekst(const QString& sekcja, const QString& klucz) const
    {
        // An absent key and an empty one both give an empty string here.
        return wartosc(sekcja, klucz).value_or(QString());
    }

    const std::string& plik() const { return m_plik; }

private:
    std::string m_plik;
};

} // namespace

SciezkiPrzywracania SciezkiZArchiwum(const QString& archiwum)
{
    // No archive folder: the pair has no archive and uses the platform's default database path.
    if (archiwum.isEmpty())
        return {QString(), QString::fromStdString(platforma::DomyslnaSciezkaBazy())};
    // The database is BAZA.GDB inside the archive folder, joined with SEP().
    return {archiwum, archiwum + SEP() + QStringLiteral("BAZA.GDB")};
}

QString Zakoduj(const QString& tekst)
{
    QString wynik(tekst.size(), Qt::Uninitialized);
    // Each UTF-16 unit moves up by PRZESUNIECIE, so 'a' (0x61) becomes 'd' (0x64). char16_t wraps
    // modulo 65536 and Odkoduj's subtraction wraps back, so every unit makes the round trip.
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
    // Encoded first, then put into the platform's INI text form; HasloZZapisu undoes both steps in
    // reverse order.
    return platforma::ZapisTekstuIni(Zakoduj(haslo).toStdU16String());
}

QString HasloZZapisu(const std::string& wartosc)
{
    const QString zakodowane = QString::fromStdU16String(platforma::OdczytTekstuIni(wartosc));
    // An empty stored value, or an absent key read as empty, gives an empty password.
    return zakodowane.isEmpty() ? QString() : Odkoduj(zakodowane);
}

QString TekstGodziny(const QTime& czas)
{
    // Always 24-hour with seconds, e.g. 14:05:00, which GodzinaZTekstu reads back.
    return czas.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QTime> GodzinaZTekstu(const QString& tekst)
{
    // Hours of one or two digits, minutes and optionally seconds of two, one separator throughout (":"
    // or "."), and for the 12-hour clock AM or PM after them ("a.m.", "pm" and the like).
    static const QRegularExpression WZOR(
        QStringLiteral("^(\\d{1,2})([:.])(\\d{2})(?:\\2(\\d{2}))?(?:\\s*([AaPp])\\.?\\s*[Mm]\\.?)?$"));
    const QRegularExpressionMatch dopasowanie = WZOR.match(tekst.trimmed());
    if (!dopasowanie.hasMatch())
        return std::nullopt;
    int godzina = dopasowanie.captured(1).toInt();
    const int minuta = dopasowanie.captured(3).toInt();
    // Seconds are optional: 7.30 reads as 07:30:00.
    const int sekunda = dopasowanie.captured(4).isEmpty() ? 0 : dopasowanie.captured(4).toInt();
    const QString poraDnia = dopasowanie.captured(5).toUpper();
    // With AM or PM the hour becomes hour % 12, plus 12 for P: 3 PM gives 15 and 12 AM gives 0,
    // while 13 PM is refused.
    if (!poraDnia.isEmpty()) {
        if (godzina < 1 || godzina > 12)
            return std::nullopt;
        // 12 AM is midnight, 12 PM noon.
        godzina = godzina % 12 + (poraDnia == QStringLiteral("P") ? 12 : 0);
    }
    const QTime czas(godzina, minuta, sekunda);
    // QTime refuses hours above 23 and minutes or seconds above 59, e.g. 24:00 or 10:75.
    if (!czas.isValid())
        return std::nullopt;
    return czas;
}

PlikUstawien PlikUstawien::WKatalogu(const QString& katalogNarzedzia)
{
    QString katalog = katalogNarzedzia;
    // A folder already ending in either separator is left as it is, so no separator is doubled.
    if (!katalog.endsWith(SEP()) && !katalog.endsWith(QLatin1Char('/')))
        katalog += SEP();
    return PlikUstawien(katalog + QStringLiteral("konfig.ini"));
}

namespace {

// The text a row's key holds for the record.
std::string TekstWiersza(const WierszUstawien& w, const Ustawienia& u)
{
    // Flags become T or N, times HH:mm:ss, numbers decimal, text stays as it is and passwords are
    // encoded; WczytajWiersz reads each form back.
    return std::visit(Przypadki{
                          [&](const forma::Flaga& f) { return std::string(f.pole(u) ? "T" : "N"); },
                          [&](const forma::Godzina& g) { return TekstGodziny(g.pole(u)).toStdString(); },
                          [&](const forma::Liczba& l) { return std::to_string(l.pole(u)); },
                          [&](const forma::Tekst& t) { return t.pole(u).toStdString(); },
                          [&](const forma::Haslo& h) { return ZapisHasla(h.pole(u)); },
                      },
                      w.forma);
}

// The row's field as its key in the file gives it.
void WczytajWiersz(const WierszUstawien& w, const Odczyt& o, Ustawienia& u)
{
    std::visit(Przypadki{
                   [&](const forma::Flaga& f) {
                       const auto t = o.surowa(w.sekcja, w.klucz);
                       // Any stored text but exactly T is false, and an absent key takes the row's
                       // gdyBrak.
                       f.pole(u) = t ? *t == "T" : f.gdyBrak;
                   },
                   [&](const forma::Godzina& g) {
                       const QString t = QString::fromStdString(o.surowa(w.sekcja, w.klucz).value_or(""));
                       // A missing or unreadable time becomes midnight rather than keeping the
                       // field.
                       g.pole(u) = GodzinaZTekstu(t).value_or(QTime(0, 0));
                   },
                   [&](const forma::Liczba& l) {
                       const QString t =
                           QString::fromStdString(o.surowa(w.sekcja, w.klucz).value_or("")).trimmed();
                       bool liczba = false;
                       const int wartosc = t.toInt(&liczba);
                       // Text that does not parse leaves the field as it was; a number out of
                       // range is clamped, so 500 in a range of 1..99 becomes 99.
                       if (liczba)
                           l.pole(u) = std::clamp(wartosc, l.najmniej, l.najwiecej);
                   },
                   [&](const forma::Tekst& t) {
                       // An absent key becomes empty text.
                       t.pole(u) = QString::fromStdString(o.surowa(w.sekcja, w.klucz).value_or(""));
                   },
                   [&](const forma::Haslo& h) {
                       // Read through dluga with the cap NAJDLUZSZE_HASLO_W_PLIKU; an absent key
                       // gives an empty password.
                       h.pole(u) = HasloZZapisu(o.dluga(w.sekcja, w.klucz, NAJDLUZSZE_HASLO_W_PLIKU));
                   },
               },
               w.forma);
}

} // namespace

void PlikUstawien::OdczytajINI(Ustawienia& u, ListaProgramow& lista, SciezkiPrzywracania& sciezki,
                               bool automat, Komunikaty* komunikaty) const
{
    // A missing file gets the defaults written out, then falls through and is loaded like any
    // other.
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
            // On a failed write the method stops here: no rows are read and the list stays empty.
            return;
        }
    }

    const Odczyt o(m_sciezka);
    // Rows are read in table order, and a field whose key is absent follows its form's rule.
    for (const WierszUstawien& w : TABELA_USTAWIEN)
        WczytajWiersz(w, o, u);
    sciezki = SciezkiZArchiwum(u.Archiwum);

    wczytajListe(o.plik(), lista, komunikaty);
}

void PlikUstawien::wczytajListe(const std::string& plik, ListaProgramow& lista, Komunikaty* komunikaty) const
{
    // Every PROGRAMn key of the list, in number order: a list longer than any fixed count survives a
    // save and the next load. A number is written without leading zeros, and the first line of a number
    // is the one that counts, as for any key read by name. A listed file that is not there (a network
    // drive not connected yet) stays listed: the list box says so and the job reports the program.
    static const QRegularExpression KLUCZ_PROGRAMU(QStringLiteral("^PROGRAM(0|[1-9]\\d{0,8})$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // std::map keeps the numbers sorted, so PROGRAM10 comes after PROGRAM2.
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
        // Case is ignored, but a leading zero makes a key unknown: program07 is refused and
        // program7 read.
        const auto dopasowanie = KLUCZ_PROGRAMU.match(klucz);
        if (!dopasowanie.hasMatch()) {
            nieodczytane << wiersz + QStringLiteral(" (nieznany klucz)");
            continue;
        }
        // emplace keeps the first path given for a number; a later line with that number is
        // reported and not used.
        const bool pierwszy = sciezki.emplace(dopasowanie.captured(1).toLongLong(), wartosc).second;
        if (!pierwszy)
            nieodczytane << wiersz + QStringLiteral(" (powtórzony numer pozycji)");
        else if (wartosc.isEmpty())
            nieodczytane << wiersz + QStringLiteral(" (brak ścieżki)");
    }
    // Cleared only after parsing, so the list is replaced as a whole.
    lista.wyczysc();
    // An empty path still holds its number against later lines but is not listed.
    for (const auto& [numer, sciezka] : sciezki)
        if (!sciezka.isEmpty())
            lista.dodaj(NazwaWyswietlana(sciezka), sciezka);
    // All the problem lines go into one message, one per line, and only when a Komunikaty is
    // given.
    if (!nieodczytane.isEmpty() && komunikaty)
        komunikaty->pokaz(KOMUNIKAT_NIEODCZYTANE_POZYCJE.arg(m_sciezka, nieodczytane.join(QLatin1Char('\n'))),
                          IkonaKomunikatu::Blad);
}

void PlikUstawien::ZapiszDoINI(const Ustawienia& u, bool automat, const ListaProgramow& lista) const
{
    const Ustawienia domyslne;
    // The reader is made lazily, for the first row that matches its default.
    std::optional<Odczyt> obecny;
    const Zapis z(m_sciezka);
    for (const WierszUstawien& w : TABELA_USTAWIEN) {
        const std::string tekst = TekstWiersza(w, u);
        // A tylkoGdyInna row equal to its default is skipped when its key is absent but written
        // when present, so a stored other value is reset to the default.
        if (w.tylkoGdyInna && tekst == TekstWiersza(w, domyslne)) {
            if (!obecny)
                obecny.emplace(m_sciezka);
            if (!obecny->surowa(w.sekcja, w.klucz))
                continue;
        }
        // The first failed write throws, and the rows before it stay written.
        z.wiersz(w, tekst);
    }

    z.flaga(PARAMETRY, QStringLiteral("Automat"), automat);

    // The section is removed and rewritten numbered from 0, so removed programs do not linger and
    // gaps in the old numbering close.
    z.usunSekcje(LISTA);
    for (int i = 0; i < lista.liczba(); ++i)
        z.wartosc(LISTA, QStringLiteral("PROGRAM%1").arg(i), lista.KONFIG().at(i));
}

QString PlikUstawien::czytajAutomat() const
{
    // Empty when the key is absent; the text comes back unparsed.
    return Odczyt(m_sciezka).tekst(PARAMETRY, QStringLiteral("Automat"));
}

bool aDomyslneExecute(Ustawienia& ustawienia, Komunikaty& komunikaty, const std::function<void()>& zapisz)
{
    // Declined: the settings stay untouched and nothing is saved.
    if (!komunikaty.zapytaj(PYTANIE_DOMYSLNE, TYTUL_DOMYSLNE))
        return false;
    UstawDomyslne(ustawienia);
    // zapisz is optional; without it only the settings in memory change.
    if (zapisz)
        zapisz();
    return true;
}

void DodajDoRejestru(const QString& sciezkaProgramu)
{
    // A failed add throws; removing the entry reports nothing.
    if (!platforma::DodajWpisAutostartu(NAZWA_WPISU_AUTOSTARTU.toStdString(), sciezkaProgramu.toStdString()))
        throw BladZapasnika(QStringLiteral("Failed to set data for '%1'").arg(NAZWA_WPISU_AUTOSTARTU));
}

void UsunZrejestru()
{
    // Any outcome of the removal is ignored here.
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
    // The autostart entry is settled first, and if adding it throws, zapisz is never called.
    UzgodnijAutostart(autoStart, sciezkaProgramu);
    if (zapisz)
        zapisz();
}

} // namespace zapasnik

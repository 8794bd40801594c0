#include "settings/PlikUstawien.h"

#include "archive/RodzajProgramu.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "platform/Autostart.h"
#include "platform/PlikIni.h"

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

class Zapis
{
public:
    explicit Zapis(const QString& plik) : m_plik(plik), m_plikStd(plik.toStdString()) {}

    void wartosc(const QString& sekcja, const QString& klucz, const QString& tekst) const
    {
        if (!platforma::ZapiszWartoscIni(m_plikStd, sekcja.toStdString(), klucz.toStdString(),
                                         tekst.toStdString()))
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
    if (archiwum.isEmpty()) {
#ifdef _WIN32
        return {QString(), QStringLiteral("c:\\BAZA.GDB")};
#else
        return {QString(), QStringLiteral("/BAZA.GDB")};
#endif
    }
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

QString TekstGodziny(const QTime& czas)
{
    return czas.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QTime> GodzinaZTekstu(const QString& tekst)
{
    for (const QString& format :
         {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime czas = QTime::fromString(tekst.trimmed(), format);
        if (czas.isValid())
            return czas;
    }
    return std::nullopt;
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

    const QString haslo = o.tekst(LOKALIZACJA, QStringLiteral("SYSDBA"));
    u.SYSDBA = haslo.isEmpty() ? QString() : Odkoduj(haslo);
    u.Archiwum = o.tekst(LOKALIZACJA, QStringLiteral("Archiwum"));
    sciezki = SciezkiZArchiwum(u.Archiwum);
    u.Czy_Usuwac = o.flaga(LOKALIZACJA, QStringLiteral("Czy_Usuwac"));
    const QString dni_ = o.tekst(LOKALIZACJA, QStringLiteral("Ile_Dni_Usuwac")).trimmed();
    bool liczba = false;
    const int ileDni = dni_.toInt(&liczba);
    if (liczba)
        u.Ile_Dni_Usuwac = std::clamp(ileDni, NAJMNIEJ_DNI, NAJWIECEJ_DNI);
    u.Minimalizuj = o.flaga(LOKALIZACJA, QStringLiteral("Minimalizuj"));

    // Every PROGRAMn key of the list, in number order: a list longer than any fixed count survives a
    // save and the next load.
    static const QRegularExpression kluczProgramu(QStringLiteral("^PROGRAM(\\d{1,9})$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    std::multimap<qint64, QString> klucze;
    for (const std::string& k : platforma::KluczeSekcjiIni(o.plik(), LISTA.toStdString())) {
        const QString klucz = QString::fromStdString(k);
        const auto dopasowanie = kluczProgramu.match(klucz);
        if (dopasowanie.hasMatch())
            klucze.emplace(dopasowanie.captured(1).toLongLong(), klucz);
    }
    lista.wyczysc();
    for (const auto& [numer, klucz] : klucze) {
        const QString sciezka = o.tekst(LISTA, klucz);
        if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile())
            continue;
        lista.dodaj(NazwaWyswietlana(sciezka), sciezka);
    }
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

    z.wartosc(LOKALIZACJA, QStringLiteral("SYSDBA"), Zakoduj(u.SYSDBA));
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
    try {
        platforma::DodajWpisAutostartu(NAZWA_WPISU_AUTOSTARTU.toStdString(), sciezkaProgramu.toStdString());
    } catch (const std::exception& e) {
        throw BladZapasnika(QString::fromStdString(e.what()));
    }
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

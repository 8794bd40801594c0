/*
 * Turns job-history records to and from the semicolon-separated lines of historia.csv, appends
 * them, and reads the file back. A program record has twelve columns. A sending record reuses the
 * stamp, kind and result columns, leaves columns 2 to 10 empty and adds a reason column, so both
 * kinds go through one parser and one append path. CzytajHistorie tries each line first as a
 * program record and then as a sending record. It then folds the last sending record of each
 * stamp/kind into the matching program records. Enum values are stored by name through two lookup
 * tables, so a line with an unknown name is rejected rather than misread.
 */
#include "programs/HistoriaKopii.h"

#include "core/Blad.h"
#include "platform/TrwalyZapis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace zapasnik {

namespace {

const QChar SEPARATOR = QLatin1Char(';');
// Must equal the number of names in NaglowekHistorii and of fields built by WierszHistorii;
// WpisZWiersza rejects a line with any other count.
constexpr int LICZBA_POL = 12;
// A sending record has the columns of a program's record and its reason after them.
constexpr int LICZBA_POL_WYSLANIA = LICZBA_POL + 1;
// Zero-based index of the last column of a program record; in a sending record it holds WYSŁANO or
// NIE WYSŁANO, and index 12 holds the reason.
constexpr int POLE_WYNIKU = 11;
const QString WYSLANO = QStringLiteral("WYSŁANO");
const QString NIE_WYSLANO = QStringLiteral("NIE WYSŁANO");

// Pairs an enum value, cast to int, with the UTF-8 text stored in the file; the tables below serve
// both writing (Tekst) and reading (Wartosc).
struct Nazwa
{
    int wartosc;
    const char* tekst;
};

// These texts are what the file holds, so changing one makes every existing line carrying the old
// text unreadable: it would be counted as skipped.
constexpr Nazwa NAZWY_WYNIKOW[] = {{int(WynikKroku::NieWykonano), "nie wykonano"},
                                   {int(WynikKroku::Wykonano), "wykonano"},
                                   {int(WynikKroku::Blad), "błąd"}};
constexpr Nazwa NAZWY_URUCHOMIEN[] = {{int(Uruchomienie::Okno), "okno"},
                                      {int(Uruchomienie::Harmonogram), "harmonogram"},
                                      {int(Uruchomienie::WierszPolecen), "wiersz poleceń"},
                                      {int(Uruchomienie::Nadrobienie), "nadrobienie"}};

// Linear search; a value missing from the table gives an empty text.
template <std::size_t N> QString Tekst(const Nazwa (&nazwy)[N], int wartosc)
{
    for (const Nazwa& n : nazwy)
        if (n.wartosc == wartosc)
            return QString::fromUtf8(n.tekst);
    return {};
}

// Exact, case-sensitive match; unknown text gives nullopt, which makes WpisZWiersza reject the
// whole line.
template <std::size_t N> std::optional<int> Wartosc(const Nazwa (&nazwy)[N], const QString& tekst)
{
    for (const Nazwa& n : nazwy)
        if (tekst == QString::fromUtf8(n.tekst))
            return n.wartosc;
    return std::nullopt;
}

QString Pole(QString tekst)
{
    // Control characters, line breaks included, become '?' first, so a field can never split a
    // record across lines.
    for (QChar& c : tekst)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    // Quoting wraps the field and doubles inner quotes, e.g. a"b;c is written as "a""b;c".
    if (tekst.contains(SEPARATOR) || tekst.contains(QLatin1Char('"')) || tekst.startsWith(QLatin1Char(' ')) ||
        tekst.endsWith(QLatin1Char(' ')))
        return QLatin1Char('"') + tekst.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return tekst;
}

// The fields of one line; none when its quotes do not close.
std::optional<QStringList> Pola(const QString& wiersz)
{
    QStringList pola;
    QString biezace;
    bool wCudzyslowie = false;
    // A quote opens quoted mode anywhere in a field, a doubled quote inside it yields one quote,
    // and the separator splits only outside quotes, e.g. x;"y;""z""" gives the fields x and y;"z".
    for (qsizetype i = 0; i < wiersz.size(); ++i) {
        const QChar c = wiersz.at(i);
        if (wCudzyslowie) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < wiersz.size() && wiersz.at(i + 1) == QLatin1Char('"')) {
                    biezace += c;
                    ++i;
                } else {
                    wCudzyslowie = false;
                }
            } else {
                biezace += c;
            }
        } else if (c == QLatin1Char('"')) {
            wCudzyslowie = true;
        } else if (c == SEPARATOR) {
            pola << biezace;
            biezace.clear();
        } else {
            biezace += c;
        }
    }
    // An unclosed quote makes the whole line unreadable rather than a guess at its fields.
    if (wCudzyslowie)
        return std::nullopt;
    // The last field is added after the loop, so an empty line gives one empty field and "a;"
    // gives two.
    pola << biezace;
    return pola;
}

QString SciezkaHistorii(const QString& archiwum)
{
    return QDir::cleanPath(archiwum) + QLatin1Char('/') + PLIK_HISTORII;
}

// Unifies separators and resolves "." and "..", but keeps letter case and does not make the path
// absolute, so paths differing only in case count as different programs here.
QString KluczKonfiguracji(const QString& plik)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(plik));
}

// The sending result is left out; udany checks it separately, and bladPozaKrokami is derived from
// this.
bool CzyBladKroku(const WpisHistorii& w)
{
    return w.baza == WynikKroku::Blad || w.raporty == WynikKroku::Blad || w.pliki == WynikKroku::Blad ||
           w.weryfikacja == WynikKroku::Blad;
}

QString KluczKopii(const QString& stempel, const QString& kod)
{
    return stempel + QLatin1Char('/') + kod;
}

} // namespace

bool WpisHistorii::udany() const
{
    // A sending that was never tried (NieWykonano) does not spoil the result; only a failed one
    // does.
    return !CzyBladKroku(*this) && !bladPozaKrokami && wyslanie != WynikKroku::Blad;
}

QString TekstWyniku(WynikKroku wynik)
{
    return Tekst(NAZWY_WYNIKOW, int(wynik));
}

QString TekstUruchomienia(Uruchomienie uruchomienie)
{
    return Tekst(NAZWY_URUCHOMIEN, int(uruchomienie));
}

QString NaglowekHistorii()
{
    return QStringLiteral("stempel;kod;nazwa;baza;raporty;pliki;weryfikacja;rozmiar_kopii;czas_s;"
                          "uruchomienie;konfiguracja;wynik");
}

QString WierszHistorii(const WpisHistorii& w)
{
    // Numeric and enum columns skip Pole because their texts never hold a separator or quote. The
    // path is written with native separators and compared through KluczKonfiguracji.
    const QStringList pola{Pole(w.stempel),
                           Pole(w.kod),
                           Pole(w.nazwa),
                           TekstWyniku(w.baza),
                           TekstWyniku(w.raporty),
                           TekstWyniku(w.pliki),
                           TekstWyniku(w.weryfikacja),
                           QString::number(w.rozmiarKopii),
                           QString::number(w.czasSekund),
                           TekstUruchomienia(w.uruchomienie),
                           Pole(QDir::toNativeSeparators(w.konfiguracja)),
                           w.udany() ? QStringLiteral("OK") : QStringLiteral("BŁĄD")};
    return pola.join(SEPARATOR);
}

std::optional<WpisHistorii> WpisZWiersza(const QString& wiersz)
{
    const std::optional<QStringList> pola = Pola(wiersz);
    // A sending record has thirteen fields and so fails here, then falls through to
    // WpisWyslaniaZWiersza. The header fails the stamp check.
    if (!pola || pola->size() != LICZBA_POL || !ChwilaStempla(pola->at(0)).isValid())
        return std::nullopt;
    WpisHistorii w;
    w.stempel = pola->at(0);
    w.kod = pola->at(1);
    w.nazwa = pola->at(2);
    // Columns 3 to 6 in header order; any unknown step name rejects the line.
    WynikKroku* kroki[] = {&w.baza, &w.raporty, &w.pliki, &w.weryfikacja};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> wynik = Wartosc(NAZWY_WYNIKOW, pola->at(3 + i));
        if (!wynik)
            return std::nullopt;
        *kroki[i] = WynikKroku(*wynik);
    }
    bool liczbaRozmiar = false, liczbaCzas = false;
    // An empty or non-numeric text sets the flag false and rejects the line.
    w.rozmiarKopii = pola->at(7).toLongLong(&liczbaRozmiar);
    w.czasSekund = pola->at(8).toLongLong(&liczbaCzas);
    const std::optional<int> uruchomienie = Wartosc(NAZWY_URUCHOMIEN, pola->at(9));
    if (!liczbaRozmiar || !liczbaCzas || !uruchomienie)
        return std::nullopt;
    w.uruchomienie = Uruchomienie(*uruchomienie);
    // wyslanie and powodWyslania are not stored in this line; CzytajHistorie fills them in from
    // sending records.
    w.konfiguracja = pola->at(10);
    // The result column says more than the steps only when something outside them failed.
    w.bladPozaKrokami = pola->at(11) == QStringLiteral("BŁĄD") && !CzyBladKroku(w);
    return w;
}

QString WierszWyslania(const WpisWyslania& w)
{
    QStringList pola{Pole(w.stempel), Pole(w.kod)};
    // Padding with empty fields puts the result in the same column as a program record's result,
    // e.g. "S;K;;;;;;;;;;WYSŁANO;" with an empty reason.
    while (pola.size() < POLE_WYNIKU)
        pola << QString();
    pola << (w.wyslano ? WYSLANO : NIE_WYSLANO) << Pole(w.wyslano ? QString() : w.powod);
    return pola.join(SEPARATOR);
}

std::optional<WpisWyslania> WpisWyslaniaZWiersza(const QString& wiersz)
{
    const std::optional<QStringList> pola = Pola(wiersz);
    // Besides the count of thirteen and a valid stamp, the kind must be non-empty so the record
    // can be matched to a program record.
    if (!pola || pola->size() != LICZBA_POL_WYSLANIA || !ChwilaStempla(pola->at(0)).isValid() ||
        pola->at(1).isEmpty())
        return std::nullopt;
    // Columns 2 to 10 must be empty, so that a damaged program record with one field too many is
    // not taken for a sending.
    for (int i = 2; i < POLE_WYNIKU; ++i)
        if (!pola->at(i).isEmpty())
            return std::nullopt;
    const QString wynik = pola->at(POLE_WYNIKU);
    if (wynik != WYSLANO && wynik != NIE_WYSLANO)
        return std::nullopt;
    // When the copy was sent, any reason text in the line is dropped.
    return WpisWyslania{.stempel = pola->at(0),
                        .kod = pola->at(1),
                        .wyslano = wynik == WYSLANO,
                        .powod = wynik == WYSLANO ? QString() : pola->at(POLE_WYNIKU + 1)};
}

namespace {

void Dopisz(const QString& archiwum, const QString& wiersz)
{
    const QString sciezka = SciezkaHistorii(archiwum);
    // Both failure outcomes go through this lambda, which always throws an error naming the file
    // in native form.
    auto blad = [&sciezka](const QString& opis) {
        throw BladZapasnika(QStringLiteral("Nie można zapisać pliku \"%1\": %2")
                                .arg(QDir::toNativeSeparators(sciezka), opis));
    };
    // One write of the whole line to a file opened for appending, under a lock the writers share: two
    // jobs that write at once lose nothing and mix no lines.
    std::string opis;
    // The record, the header for a new file and the line end are all given with CRLF endings and
    // converted to UTF-8 bytes.
    switch (platforma::DopiszWiersz(QDir::toNativeSeparators(sciezka).toStdString(),
                                    (wiersz + QStringLiteral("\r\n")).toStdString(),
                                    (NaglowekHistorii() + QStringLiteral("\r\n")).toStdString(), "\r\n",
                                    &opis)) {
    case platforma::WynikDopisania::Dopisano:
        return;
    case platforma::WynikDopisania::NieZwyklyPlik:
        blad(QStringLiteral("to nie jest zwykły plik."));
        return;
    case platforma::WynikDopisania::Blad:
        blad(QString::fromStdString(opis));
        return;
    }
}

} // namespace

void DopiszDoHistorii(const QString& archiwum, const WpisHistorii& wpis)
{
    Dopisz(archiwum, WierszHistorii(wpis));
}

void DopiszWyslanieDoHistorii(const QString& archiwum, const WpisWyslania& wpis)
{
    Dopisz(archiwum, WierszWyslania(wpis));
}

QList<WpisHistorii> CzytajHistorie(const QString& archiwum, int* pominiete)
{
    QList<WpisHistorii> wpisy;
    QHash<QString, WpisWyslania> wyslania; // the newest sending record of each copy
    int ilePominietych = 0;
    QFile plik(SciezkaHistorii(archiwum));
    if (plik.open(QIODevice::ReadOnly)) {
        bool pierwszy = true;
        while (!plik.atEnd()) {
            QString wiersz = QString::fromUtf8(plik.readLine());
            // A byte-order mark is removed only from the first line, so a file saved with one
            // still matches the header.
            if (pierwszy && wiersz.startsWith(QChar(0xFEFF)))
                wiersz.remove(0, 1);
            // Removing both CR and LF lets files with either line end read alike.
            while (wiersz.endsWith(QLatin1Char('\n')) || wiersz.endsWith(QLatin1Char('\r')))
                wiersz.chop(1);
            // The header is skipped only as the first line; a header copy further down fails both
            // parsers and is counted as skipped.
            const bool naglowek = pierwszy && wiersz == NaglowekHistorii();
            pierwszy = false;
            if (naglowek || wiersz.isEmpty())
                continue;
            if (std::optional<WpisHistorii> w = WpisZWiersza(wiersz))
                wpisy << *w;
            else if (std::optional<WpisWyslania> s = WpisWyslaniaZWiersza(wiersz))
                wyslania.insert(KluczKopii(s->stempel, s->kod), *s);
            else
                ++ilePominietych;
        }
    }
    // Joining after the whole file is read applies a sending record wherever it lies, even above
    // its program record. Two programs of one kind sharing a stamp get the same sending result.
    for (WpisHistorii& w : wpisy) {
        const auto s = wyslania.constFind(KluczKopii(w.stempel, w.kod));
        if (s == wyslania.constEnd())
            continue;
        w.wyslanie = s->wyslano ? WynikKroku::Wykonano : WynikKroku::Blad;
        w.powodWyslania = s->powod;
    }
    if (pominiete)
        *pominiete = ilePominietych;
    return wpisy;
}

QDateTime ChwilaStempla(const QString& stempel)
{
    // The year takes four or more digits. QDate and QTime then reject impossible values such as
    // 2024.02.30 or hour 24, and the result is in local time.
    static const QRegularExpression WZOR(
        QStringLiteral("^(\\d{4,})\\.(\\d{2})\\.(\\d{2})_(\\d{2})\\.(\\d{2})\\.(\\d{2})$"));
    const QRegularExpressionMatch m = WZOR.match(stempel);
    if (!m.hasMatch())
        return {};
    const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime czas(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!data.isValid() || !czas.isValid())
        return {};
    return QDateTime(data, czas);
}

bool CzyWpisProgramu(const WpisHistorii& wpis, const QString& konfiguracja)
{
    return KluczKonfiguracji(wpis.konfiguracja) == KluczKonfiguracji(konfiguracja);
}

bool CzyDobraKopia(const WpisHistorii& wpis)
{
    // A check that was not run (NieWykonano) still counts as good; only a failed check or a
    // database step that did not succeed excludes the record.
    return wpis.baza == WynikKroku::Wykonano && wpis.weryfikacja != WynikKroku::Blad;
}

bool CzyZPrzyszlosci(const WpisHistorii& wpis, const QDateTime& teraz)
{
    const QDateTime chwila = ChwilaStempla(wpis.stempel);
    // A record with an unreadable stamp is never reported as from the future.
    return chwila.isValid() && chwila > teraz;
}

std::optional<WpisHistorii> OstatniaDobraKopia(const QList<WpisHistorii>& historia,
                                               const QString& konfiguracja)
{
    const QString klucz = KluczKonfiguracji(konfiguracja);
    std::optional<WpisHistorii> najnowszy;
    for (const WpisHistorii& w : historia) {
        if (!CzyDobraKopia(w) || KluczKonfiguracji(w.konfiguracja) != klucz)
            continue;
        // The >= lets the later of two records with equal stamps in the list win.
        if (!najnowszy || ChwilaStempla(w.stempel) >= ChwilaStempla(najnowszy->stempel))
            najnowszy = w;
    }
    return najnowszy;
}

} // namespace zapasnik

/*
 * Reports each listed program's state in one of three formats, judging both the local copy and,
 * when a destination is set, the newest checked copy there. StanKopii picks the format. Text mode
 * first prints StanKopiiTekstowo's lines and then adds one line per remote copy. Nagios and JSON
 * gather reasons for an unknown state first, then grade every program with Oceny and Poziom and
 * keep the worst level. Oceny reads the history, the disk listing and the remote listing once,
 * then walks the list by index.
 */
#include "engine/StanKopiiZdalnych.h"

#include "core/Komunikaty.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"
#include "programs/RodzajProgramu.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace zapasnik {

namespace {

// Whole seconds in a day, the unit that `dni` is turned into for every age limit here.
constexpr qint64 SEKUND_NA_DOBE = 86400;

// One copy as --stan judges it: its stamp and age; none when there is no such copy.
struct OcenaJednej
{
    std::optional<QString> stempel;
    qint64 wiek = 0;
    // Set only for the local side; the remote side stays false, and the JSON output leaves it out
    // there.
    bool zweryfikowana = false;
};

// One program's name and both of its judgments; `zdalna` stays empty when no destination is set.
struct StanJednego
{
    QString nazwa;
    OcenaJednej lokalna;
    OcenaJednej zdalna;
};

// Whole days, then the whole hours left over, both truncated: 100000 s gives "1 dni 3 godz."
// because 13600 s remain after one day.
QString TekstWieku(qint64 sekundy)
{
    return QStringLiteral("%1 dni %2 godz.").arg(sekundy / SEKUND_NA_DOBE).arg((sekundy % SEKUND_NA_DOBE) / 3600);
}

// Limits are strict. With dni=1, an age of exactly 86400 s is Ok, 30 h is Ostrzezenie, and 50 h
// (over 172800 s) is Krytyczny, as is a missing copy.
PoziomStanu Poziom(const OcenaJednej& o, int dni)
{
    if (!o.stempel || o.wiek > 2 * qint64(dni) * SEKUND_NA_DOBE)
        return PoziomStanu::Krytyczny;
    return o.wiek > qint64(dni) * SEKUND_NA_DOBE ? PoziomStanu::Ostrzezenie : PoziomStanu::Ok;
}

// Depends on the enum's values rising from Ok to Nieznany, so std::max keeps the worse level.
PoziomStanu Gorszy(PoziomStanu a, PoziomStanu b)
{
    return std::max(a, b);
}

// Nieznany and any value outside the enum fall through to "UNKNOWN".
QString NazwaPoziomu(PoziomStanu p)
{
    switch (p) {
    case PoziomStanu::Ok:
        return QStringLiteral("OK");
    case PoziomStanu::Ostrzezenie:
        return QStringLiteral("WARNING");
    case PoziomStanu::Krytyczny:
        return QStringLiteral("CRITICAL");
    case PoziomStanu::Nieznany:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

// The kind folder a program's copies go to: its konfig.ini's code, or the history's when the file is
// not there now.
QString KodProgramu(const QString& konfiguracja, const OcenaKopii& ocena)
{
    QString kod = QFileInfo(konfiguracja).isFile() ? NazwaProgramu(konfiguracja) : QString();
    if (kod.isEmpty() && ocena.kopia)
        kod = ocena.kopia->kod;
    return kod;
}

// Why the state cannot be told at all (the local side), or an empty text.
QString PowodNieznanego(const QString& archiwum, const ListaProgramow& lista)
{
    // An empty return means the local state can be told. The empty list is checked before the
    // folder, so it wins when both apply.
    if (lista.pusta())
        return KOMUNIKAT_PUSTA_LISTA;
    if (archiwum.trimmed().isEmpty())
        return QStringLiteral("Nie wskazano katalogu archiwum.");
    if (!QFileInfo(archiwum).isDir())
        return QStringLiteral("Katalog archiwum %1 nie istnieje.").arg(QDir::toNativeSeparators(archiwum));
    return {};
}

QString TekstBleduZdalnych(const ZdalneDoStanu& zdalne)
{
    return QStringLiteral("Nie można odczytać kopii w drugim miejscu %1: %2").arg(zdalne.cel, zdalne.blad);
}

// Without a destination the remote map stays empty, so every `zdalna` is left without a stamp.
// Names and configurations are paired by the same index i, so KONFIG() must hold liczba() entries.
QList<StanJednego> Oceny(const QString& archiwum, const ListaProgramow& lista, const ZdalneDoStanu& zdalne,
                         const QDateTime& teraz)
{
    const QList<WpisHistorii> historia = CzytajHistorie(archiwum);
    const KopieNaDysku kopie(archiwum);
    const QMap<QString, QString> najnowsze =
        zdalne.ustawione ? NajnowszeSprawdzone(zdalne.kopie, teraz) : QMap<QString, QString>();
    QList<StanJednego> wynik;
    for (int i = 0; i < lista.liczba(); ++i) {
        StanJednego s;
        s.nazwa = lista.nazwy().value(i);
        // The same judgment of the newest good copy still in the folder that StanKopiiTekstowo
        // uses.
        const OcenaKopii ocena = OcenKopie(historia, lista.KONFIG().at(i), teraz, kopie);
        if (ocena.kopia) {
            s.lokalna.stempel = ocena.kopia->stempel;
            s.lokalna.wiek = ChwilaStempla(ocena.kopia->stempel).secsTo(teraz);
            // Counts as verified only when the check step's result is Wykonano.
            s.lokalna.zweryfikowana = ocena.kopia->weryfikacja == WynikKroku::Wykonano;
        }
        const QString kod = KodProgramu(lista.KONFIG().at(i), ocena);
        // Remote copies are matched by the kind code, not the program's name, so programs sharing
        // a code show the same remote stamp. An empty code gives no remote copy.
        if (!kod.isEmpty() && najnowsze.contains(kod)) {
            s.zdalna.stempel = najnowsze.value(kod);
            s.zdalna.wiek = ChwilaStempla(*s.zdalna.stempel).secsTo(teraz);
        }
        wynik << s;
    }
    return wynik;
}

// The local lines are always written first. With no destination, or a local result of 2, nothing
// remote is added. A listing error adds one message on `bledy` and returns 2 after the local
// lines.
int Tekstowo(const QString& archiwum, const ListaProgramow& lista, int dni, const ZdalneDoStanu& zdalne,
             const QDateTime& teraz, QTextStream& wyjscie, QTextStream& bledy)
{
    const int lokalny = StanKopiiTekstowo(archiwum, lista, dni, teraz, wyjscie, bledy);
    if (!zdalne.ustawione || lokalny == 2)
        return lokalny;
    if (!zdalne.blad.isEmpty()) {
        bledy << TekstBleduZdalnych(zdalne) << Qt::endl;
        return 2;
    }
    bool wszystkie = true;
    for (const StanJednego& s : Oceny(archiwum, lista, zdalne, teraz)) {
        if (!s.zdalna.stempel) {
            wszystkie = false;
            wyjscie << s.nazwa << QStringLiteral(": BRAK wysłanej kopii w drugim miejscu") << Qt::endl;
            continue;
        }
        // Text mode uses only the `dni` limit, with no twice-`dni` tier. Exactly `dni` days still
        // counts as current, as in Poziom.
        const bool aktualna = s.zdalna.wiek <= qint64(dni) * SEKUND_NA_DOBE;
        wszystkie = wszystkie && aktualna;
        wyjscie << s.nazwa << QStringLiteral(": ostatnia kopia w drugim miejscu ") << *s.zdalna.stempel
                << QStringLiteral(", wiek ") << TekstWieku(s.zdalna.wiek)
                << (aktualna ? QString() : QStringLiteral(" - STARSZA NIŻ %1 dni").arg(dni)) << Qt::endl;
    }
    // At this point `lokalny` is 0 or 1. With lokalny=0 and one remote copy 30 h old at dni=1, the
    // result is 1.
    return std::max(lokalny, wszystkie ? 0 : 1);
}

// A label of the performance data: quoted, its quotes doubled, no '=' (the plugin format's rules).
QString Etykieta(QString nazwa)
{
    // For example, O'Neil=A|B becomes 'O''Neil_A/B'.
    nazwa.replace(QLatin1Char('='), QLatin1Char('_'));
    nazwa.replace(QLatin1Char('|'), QLatin1Char('/'));
    nazwa.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + nazwa + QLatin1Char('\'');
}

// Gives label=value;warn;crit;min. With dni=1 and an age of 3600 s: 'X'=3600s;86400;172800;0. A
// missing copy gets "U".
QString Dane(const QString& etykieta, const OcenaJednej& o, int dni)
{
    return Etykieta(etykieta) + QLatin1Char('=') +
           (o.stempel ? QString::number(o.wiek) + QLatin1Char('s') : QStringLiteral("U")) +
           QStringLiteral(";%1;%2;0").arg(qint64(dni) * SEKUND_NA_DOBE).arg(2 * qint64(dni) * SEKUND_NA_DOBE);
}

// The status line's text ends at the first '|', where the performance data begin.
QString BezKreski(QString tekst)
{
    // Used on names and reasons so that they cannot cut the status text short.
    return tekst.replace(QLatin1Char('|'), QLatin1Char('/'));
}

QString Problem(const QString& nazwa, const QString& ktora, const OcenaJednej& o, int dni)
{
    if (!o.stempel)
        return QStringLiteral("%1: brak kopii %2").arg(BezKreski(nazwa), ktora);
    return QStringLiteral("%1: kopia %2 starsza niż %3 dni (%4)")
        .arg(BezKreski(nazwa), ktora)
        .arg(dni)
        .arg(TekstWieku(o.wiek));
}

// The remote listing error counts only when the local side is known and a destination is set. An
// unknown state prints one line with no performance data and returns 3. Otherwise each side adds a
// problem text when not Ok, plus a performance item; the remote item's label ends in " zdalna".
int Nagios(const QString& archiwum, const ListaProgramow& lista, int dni, const ZdalneDoStanu& zdalne,
           const QDateTime& teraz, QTextStream& wyjscie)
{
    QString powod = PowodNieznanego(archiwum, lista);
    if (powod.isEmpty() && zdalne.ustawione && !zdalne.blad.isEmpty())
        powod = TekstBleduZdalnych(zdalne);
    if (!powod.isEmpty()) {
        wyjscie << QStringLiteral("ZAPASNIK UNKNOWN - ") << BezKreski(powod) << Qt::endl;
        return int(PoziomStanu::Nieznany);
    }
    PoziomStanu poziom = PoziomStanu::Ok;
    QStringList problemy;
    QStringList dane;
    const QList<StanJednego> oceny = Oceny(archiwum, lista, zdalne, teraz);
    for (const StanJednego& s : oceny) {
        poziom = Gorszy(poziom, Poziom(s.lokalna, dni));
        if (Poziom(s.lokalna, dni) != PoziomStanu::Ok)
            problemy << Problem(s.nazwa, QStringLiteral("na dysku"), s.lokalna, dni);
        dane << Dane(s.nazwa, s.lokalna, dni);
        if (zdalne.ustawione) {
            poziom = Gorszy(poziom, Poziom(s.zdalna, dni));
            if (Poziom(s.zdalna, dni) != PoziomStanu::Ok)
                problemy << Problem(s.nazwa, QStringLiteral("w drugim miejscu"), s.zdalna, dni);
            dane << Dane(s.nazwa + QStringLiteral(" zdalna"), s.zdalna, dni);
        }
    }
    // The count is the number of judged programs, which is lista.liczba().
    const QString opis =
        problemy.isEmpty()
            ? QStringLiteral("kopie wszystkich programów (%1)%2 nie starsze niż %3 dni")
                  .arg(oceny.size())
                  .arg(zdalne.ustawione ? QStringLiteral(" na dysku i w drugim miejscu") : QString())
                  .arg(dni)
            : problemy.join(QStringLiteral("; "));
    wyjscie << QStringLiteral("ZAPASNIK ") << NazwaPoziomu(poziom) << QStringLiteral(" - ") << opis
            << QStringLiteral(" | ") << dane.join(QLatin1Char(' ')) << Qt::endl;
    return int(poziom);
}

// Gives one side as an object. Its stamp and age are JSON null when there is no copy.
QJsonValue Json(const OcenaJednej& o, int dni, bool zWeryfikacja)
{
    QJsonObject obiekt{{QStringLiteral("stan"), NazwaPoziomu(Poziom(o, dni))}};
    if (o.stempel) {
        obiekt.insert(QStringLiteral("stempel"), *o.stempel);
        obiekt.insert(QStringLiteral("wiekSekund"), o.wiek);
    } else {
        obiekt.insert(QStringLiteral("stempel"), QJsonValue::Null);
        obiekt.insert(QStringLiteral("wiekSekund"), QJsonValue::Null);
    }
    if (zWeryfikacja)
        obiekt.insert(QStringLiteral("zweryfikowana"), o.zweryfikowana);
    return obiekt;
}

// An unknown state still writes the whole object, with `blad`, an empty `programy` and `stan`
// UNKNOWN. Otherwise each program's `stan` is the worse of its two sides, and the top `stan` is
// the worst of all programs.
int Json(const QString& archiwum, const ListaProgramow& lista, int dni, const ZdalneDoStanu& zdalne,
         const QDateTime& teraz, QTextStream& wyjscie)
{
    QJsonObject wynik{{QStringLiteral("dni"), dni},
                      {QStringLiteral("teraz"), teraz.toString(Qt::ISODate)},
                      {QStringLiteral("drugieMiejsce"), zdalne.ustawione ? QJsonValue(zdalne.cel) : QJsonValue()}};
    QString powod = PowodNieznanego(archiwum, lista);
    if (powod.isEmpty() && zdalne.ustawione && !zdalne.blad.isEmpty())
        powod = TekstBleduZdalnych(zdalne);
    PoziomStanu poziom = PoziomStanu::Ok;
    QJsonArray programy;
    if (!powod.isEmpty()) {
        poziom = PoziomStanu::Nieznany;
        wynik.insert(QStringLiteral("blad"), powod);
    } else {
        for (const StanJednego& s : Oceny(archiwum, lista, zdalne, teraz)) {
            PoziomStanu jego = Poziom(s.lokalna, dni);
            QJsonObject program{{QStringLiteral("nazwa"), s.nazwa},
                                {QStringLiteral("lokalna"), Json(s.lokalna, dni, true)}};
            if (zdalne.ustawione) {
                jego = Gorszy(jego, Poziom(s.zdalna, dni));
                program.insert(QStringLiteral("zdalna"), Json(s.zdalna, dni, false));
            } else {
                program.insert(QStringLiteral("zdalna"), QJsonValue::Null);
            }
            program.insert(QStringLiteral("stan"), NazwaPoziomu(jego));
            poziom = Gorszy(poziom, jego);
            programy.append(program);
        }
    }
    wynik.insert(QStringLiteral("stan"), NazwaPoziomu(poziom));
    wynik.insert(QStringLiteral("programy"), programy);
    wyjscie << QString::fromUtf8(QJsonDocument(wynik).toJson(QJsonDocument::Indented)) << Qt::flush;
    return int(poziom);
}

} // namespace

// Tekst, and any value outside the enum, reach Tekstowo. Only text mode writes to `bledy`.
int StanKopii(const QString& archiwum, const ListaProgramow& lista, int dni, FormatStanu format,
              const ZdalneDoStanu& zdalne, const QDateTime& teraz, QTextStream& wyjscie, QTextStream& bledy)
{
    switch (format) {
    case FormatStanu::Tekst:
        break;
    case FormatStanu::Nagios:
        return Nagios(archiwum, lista, dni, zdalne, teraz, wyjscie);
    case FormatStanu::Json:
        return Json(archiwum, lista, dni, zdalne, teraz, wyjscie);
    }
    return Tekstowo(archiwum, lista, dni, zdalne, teraz, wyjscie, bledy);
}

} // namespace zapasnik

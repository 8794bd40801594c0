/*
 * Formats the job history records into the texts and colour of one row in the history window. Each
 * small formatter turns one field, or one record, into text. WierszeOknaHistorii ties them
 * together: it works out each record's own duration, orders the records with the newest job first,
 * and builds one WierszOknaHistorii per record. Stamps are read through ChwilaStempla, and the
 * step texts come from TekstWyniku and TekstUruchomienia.
 */
#include "programs/TekstyHistorii.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace zapasnik {

namespace {

constexpr qint64 BAJTOW_W_MB = 1024 * 1024;

} // namespace

QString TekstDatyZadania(const QString& stempel)
{
    const QDateTime chwila = ChwilaStempla(stempel);
    // Formatting is done only for a valid moment. Any other text is returned unchanged, so a
    // malformed stamp still shows as something.
    return chwila.isValid() ? chwila.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : stempel;
}

QString TekstRozmiaruKopii(qint64 bajty)
{
    // A size of zero or less means no backup. Otherwise, 1048576 bytes give (10485760 + 524288) /
    // 1048576 = 10 tenths, shown as "1,0 MB". 1000 bytes round to 0 tenths and are lifted to 1,
    // shown as "0,1 MB".
    if (bajty <= 0)
        return QStringLiteral("-");
    // Tenths of a megabyte, rounded, at least one.
    const qint64 dziesiate = std::max<qint64>(1, (bajty * 10 + BAJTOW_W_MB / 2) / BAJTOW_W_MB);
    // The Polish locale writes a decimal comma, and with no group separator a large size reads
    // "1234,5" rather than "1 234,5".
    QLocale polski(QLocale::Polish);
    polski.setNumberOptions(QLocale::OmitGroupSeparator);
    return polski.toString(double(dziesiate) / 10.0, 'f', 1) + QStringLiteral(" MB");
}

QString TekstCzasuTrwania(qint64 sekundy)
{
    // A negative duration is clamped to "0 s". Example: 3725 s gives "1 godz. 2 min 5 s". Minutes
    // appear whenever there are hours, so 3600 s gives "1 godz. 0 min 0 s".
    sekundy = std::max<qint64>(0, sekundy);
    const qint64 godziny = sekundy / 3600;
    const qint64 minuty = sekundy % 3600 / 60;
    const qint64 reszta = sekundy % 60;
    QString tekst;
    if (godziny > 0)
        tekst += QStringLiteral("%1 godz. ").arg(godziny);
    if (godziny > 0 || minuty > 0)
        tekst += QStringLiteral("%1 min ").arg(minuty);
    return tekst + QStringLiteral("%1 s").arg(reszta);
}

QString TekstWynikuWpisu(const WpisHistorii& wpis)
{
    // For a successful record, the text depends only on whether the verification step ran.
    if (wpis.udany())
        return wpis.weryfikacja == WynikKroku::Wykonano ? QStringLiteral("udane, kopia zweryfikowana")
                                                        : QStringLiteral("udane");
    // Each failed step adds its phrase in a fixed order, and bladPozaKrokami adds one of its own,
    // all joined after "błąd: ".
    QStringList co;
    if (wpis.baza == WynikKroku::Blad)
        co << QStringLiteral("kopia bazy");
    if (wpis.raporty == WynikKroku::Blad)
        co << QStringLiteral("archiwum raportów");
    if (wpis.pliki == WynikKroku::Blad)
        co << QStringLiteral("archiwum plików");
    if (wpis.weryfikacja == WynikKroku::Blad)
        co << QStringLiteral("kopia nie przeszła weryfikacji");
    if (wpis.bladPozaKrokami)
        co << QStringLiteral("weryfikacji nie dokończono");
    if (wpis.wyslanie == WynikKroku::Blad)
        co << QStringLiteral("nie wysłano do drugiego miejsca");
    return QStringLiteral("błąd: ") + co.join(QStringLiteral(", "));
}

KolorWpisu KolorWpisuHistorii(const WpisHistorii& wpis)
{
    if (!wpis.udany())
        return KolorWpisu::Blad;
    // The colour follows the same order as TekstWynikuWpisu: a failure first, then whether the
    // verification ran.
    return wpis.weryfikacja == WynikKroku::Wykonano ? KolorWpisu::Zweryfikowany : KolorWpisu::Zwykly;
}

QString TekstWyslania(const WpisHistorii& wpis)
{
    // NieWykonano, and any value the switch does not list, gives empty text, which means the
    // sending was not tried.
    switch (wpis.wyslanie) {
    case WynikKroku::Wykonano:
        return QStringLiteral("wysłano i sprawdzono");
    case WynikKroku::Blad:
        return wpis.powodWyslania.isEmpty() ? QStringLiteral("nie wysłano")
                                            : QStringLiteral("nie wysłano: ") + wpis.powodWyslania;
    case WynikKroku::NieWykonano:
        break;
    }
    return {};
}

QList<WierszOknaHistorii> WierszeOknaHistorii(const QList<WpisHistorii>& historia)
{
    // Each record's own time: the job's time at its end less the job's time at the record before.
    QList<qint64> czasy;
    // This maps a job stamp to the cumulative time of the last record seen for that job. It relies
    // on the records arriving in file order: two records of one job holding 40 and 100 seconds get
    // 40 and 60.
    QHash<QString, qint64> poprzedni;
    for (const WpisHistorii& w : historia) {
        czasy << w.czasSekund - poprzedni.value(w.stempel, 0);
        poprzedni.insert(w.stempel, w.czasSekund);
    }
    QList<int> kolejnosc;
    for (int i = 0; i < historia.size(); ++i)
        kolejnosc << i;
    // Newest first; records of one job keep their order.
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [&](int a, int b) {
        return ChwilaStempla(historia.at(a).stempel) > ChwilaStempla(historia.at(b).stempel);
    });
    QList<WierszOknaHistorii> wiersze;
    // Here i is the record's original index, so czasy.at(i) still matches the record after
    // sorting.
    for (int i : kolejnosc) {
        const WpisHistorii& w = historia.at(i);
        wiersze << WierszOknaHistorii{.data = TekstDatyZadania(w.stempel),
                                      .program = w.nazwa,
                                      .kod = w.kod,
                                      .wynik = TekstWynikuWpisu(w),
                                      .rozmiar = TekstRozmiaruKopii(w.rozmiarKopii),
                                      .czas = TekstCzasuTrwania(czasy.at(i)),
                                      .baza = TekstWyniku(w.baza),
                                      .raporty = TekstWyniku(w.raporty),
                                      .pliki = TekstWyniku(w.pliki),
                                      .weryfikacja = TekstWyniku(w.weryfikacja),
                                      .uruchomienie = TekstUruchomienia(w.uruchomienie),
                                      .drugieMiejsce = TekstWyslania(w),
                                      .kolor = KolorWpisuHistorii(w)};
    }
    return wiersze;
}

} // namespace zapasnik

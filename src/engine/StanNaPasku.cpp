/*
 * Builds the status bar's texts from the given clock and date formats: the last job's result, the
 * next automatic slot, and the age of the newest good copy. Free functions format a running job's
 * progress, byte counts and elapsed time. opisz calls tekstTerminu, which calls nastepnyTermin.
 * Each of the three reads the clock on its own.
 */
#include "engine/StanNaPasku.h"

#include "programs/KopieNaDysku.h"
#include "schedule/StanZasobnika.h"

namespace zapasnik {

namespace {

// A value outside the enum gives an empty name.
QString NazwaKroku(KrokPostepu krok)
{
    switch (krok) {
    case KrokPostepu::Baza:
        return QStringLiteral("kopia bazy danych");
    case KrokPostepu::Weryfikacja:
        return QStringLiteral("weryfikacja kopii");
    case KrokPostepu::Raporty:
        return QStringLiteral("archiwum raportów");
    case KrokPostepu::Pliki:
        return QStringLiteral("archiwum plików programu");
    case KrokPostepu::Wysylanie:
        return QStringLiteral("wysyłanie kopii");
    }
    return {};
}

} // namespace

std::optional<QDateTime> StanNaPasku::nastepnyTermin(const Ustawienia& harmonogram) const
{
    const QDateTime teraz = m_zegar.teraz();
    // A week and a day: the same weekday a week on, before the slot that is past today.
    for (int dni = 0; dni <= 7; ++dni) {
        const QDate dzien = teraz.date().addDays(dni);
        if (!harmonogram.dzienTygodnia(dzien.dayOfWeek()))
            continue;
        // Picks the earliest slot of the day, because the slots need not be sorted. If Mon 14:00
        // is now, with slots 20:00 and 08:00 and only Monday ticked, Mon 20:00 wins. With only
        // 08:00, next Monday 08:00 wins.
        std::optional<QDateTime> najblizszy;
        for (std::size_t i = 0; i < LICZBA_GODZIN_KOPII; ++i) {
            const QTime godzina = harmonogram.EKopia[i];
            if (!harmonogram.CBKopia[i] || !godzina.isValid())
                continue;
            // Milliseconds are dropped. A slot at exactly the present moment is not counted as
            // next, since the test is strict.
            const QDateTime termin(dzien, QTime(godzina.hour(), godzina.minute(), godzina.second()));
            if (termin > teraz && (!najblizszy || termin < *najblizszy))
                najblizszy = termin;
        }
        if (najblizszy)
            return najblizszy;
    }
    return std::nullopt;
}

QString StanNaPasku::tekstTerminu(bool automat, const Ustawienia& harmonogram) const
{
    if (!automat)
        return TEKST_AUTOMAT_WYLACZONY;
    const std::optional<QDateTime> termin = nastepnyTermin(harmonogram);
    if (!termin)
        return QStringLiteral("Automatyczna archiwizacja: nie zaznaczono dni ani godzin kopii");
    const QDate dzis = m_zegar.teraz().date();
    const QString godzina = termin->time().toString(QStringLiteral("HH:mm"));
    QString dzien;
    if (termin->date() == dzis)
        dzien = QStringLiteral("dziś");
    else if (termin->date() == dzis.addDays(1))
        dzien = QStringLiteral("jutro");
    else
        dzien = m_formaty.tekstDaty(termin->date());
    // For example "Następna automatyczna kopia: jutro o 08:00". Dates beyond tomorrow come from
    // the given formats.
    return QStringLiteral("Następna automatyczna kopia: %1 o %2").arg(dzien, godzina);
}

TekstyStanu StanNaPasku::opisz(const QList<WpisHistorii>& historia, const QString& archiwum,
                               const ListaProgramow& lista, bool automat, const Ustawienia& harmonogram) const
{
    const QDateTime teraz = m_zegar.teraz();
    TekstyStanu t;
    const QList<WpisHistorii> ostatnie = WpisyOstatniegoZadania(historia, teraz);
    // `udane` stays unset here, which the header reads as no job known.
    if (ostatnie.isEmpty()) {
        t.ostatnie = QStringLiteral("Nie wykonano jeszcze żadnej kopii");
    } else {
        // The job succeeded only when every one of its entries did. Its time is the first entry's
        // stamp.
        bool udane = true;
        for (const WpisHistorii& w : ostatnie)
            udane = udane && w.udany();
        t.udane = udane;
        t.ostatnie = QStringLiteral("Ostatnie zadanie: %1, %2")
                         .arg(m_formaty.tekstDatyICzasu(ChwilaStempla(ostatnie.first().stempel)),
                              udane ? QStringLiteral("udane") : QStringLiteral("NIEUDANE"));
    }
    t.termin = tekstTerminu(automat, harmonogram);

    const KopieNaDysku kopie(archiwum);
    std::optional<QDateTime> najnowsza;
    QStringList bez;
    for (int i = 0; i < lista.liczba(); ++i) {
        const std::optional<WpisHistorii> kopia =
            OcenKopie(historia, lista.KONFIG().at(i), teraz, kopie).kopia;
        if (!kopia) {
            bez << lista.nazwy().value(i);
            continue;
        }
        const QDateTime chwila = ChwilaStempla(kopia->stempel);
        if (!najnowsza || chwila > *najnowsza)
            najnowsza = chwila;
    }
    if (!najnowsza)
        t.kopia = QStringLiteral("Brak udanej kopii");
    else
        t.kopia = QStringLiteral("Najnowsza udana kopia: ") + TekstMinionegoCzasu(*najnowsza, teraz);
    // The programs without a copy are named only when another program has one. Otherwise "Brak
    // udanej kopii" stands alone.
    if (najnowsza && !bez.isEmpty())
        t.kopia += QStringLiteral("; bez udanej kopii: ") + bez.join(QStringLiteral(", "));
    return t;
}

QString TekstPostepu(const PostepZadania& postep)
{
    // The sent byte counts appear only when the total is known (above zero). Other steps show
    // bytes only when there are some.
    if (postep.krok == KrokPostepu::Wysylanie) {
        QString tekst = QStringLiteral("Wysyłanie kopii %1 z %2").arg(postep.program).arg(postep.programow);
        if (postep.calosc > 0)
            tekst += QStringLiteral(": %1 z %2").arg(TekstBajtow(postep.bajty), TekstBajtow(postep.calosc));
        return tekst;
    }
    QString tekst = QStringLiteral("Program %1 z %2: %3")
                        .arg(postep.program)
                        .arg(postep.programow)
                        .arg(NazwaKroku(postep.krok));
    if (postep.bajty > 0)
        tekst += QStringLiteral(", ") + TekstBajtow(postep.bajty);
    return tekst;
}

QString TekstBajtow(quint64 bajty)
{
    constexpr quint64 KB = 1024;
    constexpr quint64 MB = KB * 1024;
    constexpr quint64 GB = MB * 1024;
    // Below 1 MiB the kB value is rounded up: 1 byte gives "1 kB", 0 gives "0 kB".
    if (bajty < MB)
        return QStringLiteral("%1 kB").arg((bajty + KB - 1) / KB);
    // From 1 to 10 GiB the value is shown in tenths, truncated: 2684354560 gives 25 tenths, "2,5
    // GB". From 10 GiB on it shows whole GB, and the MB case truncates.
    if (bajty < 10 * GB && bajty >= GB) {
        const quint64 dziesiate = bajty * 10 / GB;
        return QStringLiteral("%1,%2 GB").arg(dziesiate / 10).arg(dziesiate % 10);
    }
    if (bajty >= GB)
        return QStringLiteral("%1 GB").arg(bajty / GB);
    return QStringLiteral("%1 MB").arg(bajty / MB);
}

QString TekstMinionegoCzasu(const QDateTime& chwila, const QDateTime& teraz)
{
    // A moment in the future gives a negative count, which reads "przed chwilą". Hours are used up
    // to 47, so 50 h reads "2 dni temu".
    const qint64 sekundy = chwila.secsTo(teraz);
    if (sekundy < 60)
        return QStringLiteral("przed chwilą");
    if (sekundy < 3600)
        return QStringLiteral("%1 min temu").arg(sekundy / 60);
    if (sekundy < 48 * 3600)
        return QStringLiteral("%1 godz. temu").arg(sekundy / 3600);
    return QStringLiteral("%1 dni temu").arg(sekundy / 86400);
}

} // namespace zapasnik

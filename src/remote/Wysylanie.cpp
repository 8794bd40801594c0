/*
 * Sends an archive's pending copy folders to a second place by running rclone, one copy at a time,
 * oldest first. KopieDoWyslania picks the copies from the history. For each one, wyslij copies the
 * folder under a partial name, checks it against the local files, moves it to its own name and
 * then writes the local mark that CzyWyslana tests. While the copy runs, kopiuj reads rclone's
 * statistics from a log file to show progress and to log it now and then. powod turns rclone's
 * exit codes and output into plain reasons, and sprawdzCel tests a destination with a small file.
 * wyslijOczekujace stops at the first failure and records every later copy as waiting behind it.
 */
#include "remote/Wysylanie.h"

#include "core/Blad.h"
#include "remote/RetencjaZdalna.h"
#include "platform/SciezkaRclone.h"
#include "programs/HistoriaKopii.h"
#include "programs/KopieNaDysku.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

namespace zapasnik {

namespace {

// The one separator used for local paths (made native where they are handed over), remote paths
// and the stamp/kind keys and names.
QString SEP()
{
    return QStringLiteral("/");
}

// The path where wyslij writes the mark once the copy is checked and has taken its own remote
// name.
QString Znacznik(const QString& archiwum, const KopiaDoWyslania& kopia)
{
    return PlikZnacznikaWyslania(archiwum, kopia.stempel, kopia.kod);
}

// The bytes of the regular files under `katalog` (links are not followed).
qint64 RozmiarKatalogu(const QString& katalog)
{
    qint64 suma = 0;
    // Hidden and system files count too; a folder that does not exist yields nothing, so its size
    // is 0.
    QDirIterator it(katalog, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        suma += it.fileInfo().size();
    }
    return suma;
}

// rclone's line without its date and level ("2024/03/05 07:30:00 ERROR : ").
QString BezNaglowka(QString linia)
{
    // Only lines starting with rclone's date and time match; any other line is returned whole.
    static const QRegularExpression naglowek(QStringLiteral(
        "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} (ERROR|NOTICE|CRITICAL|Failed to \\w+)\\s*:?\\s*"));
    const QRegularExpressionMatch m = naglowek.match(linia);
    // For "Failed to copy: x" the verb is kept ("Failed to copy: x"); for ERROR, NOTICE or
    // CRITICAL only the text after the level and its colon remains.
    if (m.hasMatch() && m.captured(1).startsWith(QStringLiteral("Failed")))
        return linia.mid(m.capturedStart(1));
    return m.hasMatch() ? linia.mid(m.capturedEnd()) : linia;
}

// "1.090 MiB" in bytes.
std::optional<quint64> Bajty(const QString& liczba, const QString& jednostka)
{
    // Example "1.090" with "MiB": power 2, so 1.090 × 1024 × 1024 = 1142947.84, rounded to
    // 1142948. An unknown unit, a non-number or a negative value gives none.
    bool ok = false;
    const double wartosc = liczba.toDouble(&ok);
    static const QStringList JEDNOSTKI{QStringLiteral("B"),   QStringLiteral("KiB"), QStringLiteral("MiB"),
                                       QStringLiteral("GiB"), QStringLiteral("TiB"), QStringLiteral("PiB")};
    const qsizetype potega = JEDNOSTKI.indexOf(jednostka);
    if (!ok || potega < 0 || wartosc < 0)
        return std::nullopt;
    double bajty = wartosc;
    for (qsizetype i = 0; i < potega; ++i)
        bajty *= 1024.0;
    return quint64(bajty + 0.5);
}

// Bytes as the log gives them: "512 kB", "120 MB".
QString TekstRozmiaru(quint64 bajty)
{
    // Below 1 MiB the kilobytes round up (1 byte gives "1 kB", 0 gives "0 kB"); from 1 MiB the
    // megabytes round down (1.5 MiB gives "1 MB").
    constexpr quint64 KB = 1024;
    constexpr quint64 MB = KB * 1024;
    if (bajty < MB)
        return QStringLiteral("%1 kB").arg((bajty + KB - 1) / KB);
    return QStringLiteral("%1 MB").arg(bajty / MB);
}

} // namespace

std::optional<StatystykaRclone> StatystykaZLinii(const QString& linia)
{
    // Matches "sent unit / total unit, N%" with an optional space before the unit; the percent may
    // be "-". The speed part "0 B/s" has no " / " after it, so it never matches. Example from the
    // header: 1.090 MiB / 3.815 MiB gives 1142948 and 4000317 bytes.
    static const QRegularExpression WZOR(QStringLiteral(
        "(?:^|\\s|:)(\\d+(?:\\.\\d+)?) ?(B|KiB|MiB|GiB|TiB|PiB) / (\\d+(?:\\.\\d+)?) ?(B|KiB|MiB|GiB|TiB|PiB), "
        "(?:\\d+|-)%"));
    const QRegularExpressionMatch m = WZOR.match(linia);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<quint64> wyslane = Bajty(m.captured(1), m.captured(2));
    const std::optional<quint64> calosc = Bajty(m.captured(3), m.captured(4));
    if (!wyslane || !calosc)
        return std::nullopt;
    return StatystykaRclone{.wyslane = *wyslane, .calosc = *calosc};
}

QString TekstBrakuRclone(const QString& katalogNarzedzia)
{
    // Each place the lookup reports is named: one place gives "nie ma go X", several are joined
    // with ", ani ", and none leaves only the bare sentence.
    const platforma::MiejscaRclone miejsca = platforma::GdzieSzukanoRclone(katalogNarzedzia.toStdString());
    QStringList gdzie;
    if (!miejsca.obok.empty())
        gdzie << QStringLiteral("obok programu Zapasnik (%1)")
                     .arg(QDir::toNativeSeparators(QString::fromStdString(miejsca.obok)));
    if (!miejsca.systemowy.empty())
        gdzie << QStringLiteral("w systemie (%1)").arg(QString::fromStdString(miejsca.systemowy));
    if (miejsca.sciezkaPath)
        gdzie << QStringLiteral("w folderach ze zmiennej PATH");
    QString tekst = QStringLiteral("nie znaleziono programu rclone");
    if (gdzie.size() == 1)
        tekst += QStringLiteral(": nie ma go ") + gdzie.first();
    else if (gdzie.size() > 1)
        tekst += QStringLiteral(": nie ma go ani ") + gdzie.join(QStringLiteral(", ani "));
    return tekst;
}

CelWysylania CelZUstawien(const Ustawienia& u)
{
    // The text fields are trimmed, but the password is taken exactly as stored; the days follow
    // DniKopiiZdalnych's fallback to the local days.
    return {.cel = u.KopiaZdalna.trimmed(),
            .konfiguracja = u.KonfiguracjaRclone.trimmed(),
            .haslo = u.HasloRclone,
            .limitPasma = u.LimitPasma.trimmed(),
            .dniKopii = DniKopiiZdalnych(u)};
}

bool CzyWyslana(const QString& archiwum, const KopiaDoWyslania& kopia)
{
    return CzyKopiaWyslana(archiwum, kopia.stempel, kopia.kod);
}

QList<KopiaDoWyslania> KopieDoWyslania(const QString& archiwum)
{
    // Skips a history record that is not a good copy or whose stamp is no valid moment. The same
    // stamp/kind is taken only once, at its first record. A copy is pending only while its folder
    // is still on disk and has no mark.
    const KopieNaDysku kopie(archiwum);
    QList<KopiaDoWyslania> wynik;
    QSet<QString> widziane;
    for (const WpisHistorii& wpis : CzytajHistorie(archiwum)) {
        if (!CzyDobraKopia(wpis) || !ChwilaStempla(wpis.stempel).isValid())
            continue;
        const KopiaDoWyslania kopia{wpis.stempel, wpis.kod};
        // Stamp and kind joined with the separator: "2024.03.05_07.30.00/KP".
        const QString klucz = wpis.stempel + SEP() + wpis.kod;
        if (widziane.contains(klucz))
            continue;
        widziane.insert(klucz);
        if (kopie.zawieraKopie(wpis.stempel, wpis.kod) && !CzyWyslana(archiwum, kopia))
            wynik << kopia;
    }
    // A stamp's text sorts as its moment does.
    std::stable_sort(wynik.begin(), wynik.end(), [](const KopiaDoWyslania& a, const KopiaDoWyslania& b) {
        // The sort is stable, so kinds with the same stamp keep their order from the history.
        return a.stempel < b.stempel;
    });
    return wynik;
}

QString SciezkaZdalna(const QString& cel, const QString& dalej)
{
    // "nas:" or "nas:kopie/" takes the rest directly ("nas:2024.../KP"); "nas:kopie" gets a
    // separator first, so no doubled or missing slash.
    const QString c = cel.trimmed();
    if (c.endsWith(QLatin1Char(':')) || c.endsWith(QLatin1Char('/')))
        return c + dalej;
    return c + SEP() + dalej;
}

Wysylanie::Wysylanie(Zaleznosci zaleznosci, CelWysylania cel)
    : m_z(std::move(zaleznosci)), m_cel(std::move(cel))
{
    // Chosen once: an explicit path from Zaleznosci wins, else the platform lookup. An empty
    // result means rclone was not found, which rclone(), powod, wyslijOczekujace and sprawdzCel
    // all test.
    m_program = !m_z.rclone.isEmpty()
                    ? m_z.rclone
                    : QString::fromStdString(platforma::SciezkaRclone(m_z.katalogNarzedzia.toStdString()));
}

int Wysylanie::rclone(const QStringList& argumenty, QString* wyjscie, std::function<quint64()> postep)
{
    // Nothing is run, and the exit code says so; powod then tells "not found" from "could not
    // start" by m_program being empty.
    if (m_program.isEmpty()) {
        if (wyjscie)
            wyjscie->clear();
        return platforma::KOD_NIE_URUCHOMIONO; // powod() names the places it was looked for
    }
    ZlecenieUruchomienia z;
    z.program = m_program;
    // The configuration and the shared options come before the caller's arguments, so every
    // command sees them.
    if (!m_cel.konfiguracja.isEmpty())
        z.argumenty << QStringLiteral("--config") << m_cel.konfiguracja;
    // Never a question on a terminal nobody watches; a few quick retries, then the step fails and the
    // copy waits for the next job.
    z.argumenty << QStringLiteral("--ask-password=false") << QStringLiteral("--retries")
                << QStringLiteral("1") << QStringLiteral("--low-level-retries") << QStringLiteral("3");
    z.argumenty << argumenty;
    // The configuration's password goes through the environment alone, never on the command line.
    if (!m_cel.haslo.isEmpty())
        z.srodowisko << qMakePair(QStringLiteral("RCLONE_CONFIG_PASS"), m_cel.haslo);
    // The idle limit and the interruption apply to every run, not only to copies with progress.
    z.limitBezczynnosci = m_z.limitBezczynnosci;
    z.przerwanie = m_z.przerwanie;
    z.postep = std::move(postep);
    return m_z.uruchamiacz.uruchom(z, wyjscie);
}

QString Wysylanie::powod(int kod, const QString& wyjscie) const
{
    // The order matters: the same not-started code means "not found" when no program was chosen,
    // and "could not start it" otherwise.
    if (kod == platforma::KOD_NIE_URUCHOMIONO && m_program.isEmpty())
        return TekstBrakuRclone(m_z.katalogNarzedzia);
    if (kod == platforma::KOD_NIE_URUCHOMIONO)
        return QStringLiteral("nie można uruchomić programu rclone (") + QDir::toNativeSeparators(m_program) +
               QStringLiteral(")");
    if (kod == platforma::KOD_ZATRZYMANY)
        return QStringLiteral("przesyłanie stanęło (przez %1 min nic się nie zmieniło)")
            .arg(std::chrono::duration_cast<std::chrono::minutes>(m_z.limitBezczynnosci).count());
    if (kod == platforma::KOD_PRZERWANY)
        return QStringLiteral("przerwano na żądanie użytkownika lub systemu");
    // The output is lowercased and checked against the table in order; the first fragment found
    // gives the reason, so the table's order decides when the output holds several.
    const QString w = wyjscie.toLower();
    struct Znany
    {
        const char* fragment;
        const char* tekst;
    };
    static const Znany ZNANE[] = {
        {"couldn't decrypt configuration", "złe hasło konfiguracji rclone"},
        {"unable to decrypt configuration", "złe hasło konfiguracji rclone"},
        {"config_pass", "konfiguracja rclone jest zaszyfrowana, a nie podano do niej hasła"},
        {"didn't find section in config file", "w konfiguracji rclone nie ma takiego zdalnego miejsca"},
        {"connection refused", "serwer nie przyjmuje połączeń (czy jest włączony?)"},
        {"no route to host", "serwer jest nieosiągalny (sieć lub adres)"},
        {"no such host", "nie ma serwera o tej nazwie (sieć lub adres)"},
        {"i/o timeout", "serwer nie odpowiada (sieć lub adres)"},
        {"unable to authenticate", "serwer odrzucił logowanie (sprawdź użytkownika, hasło lub klucz)"},
        {"logon_failure", "serwer odrzucił logowanie (sprawdź użytkownika i hasło)"},
        {"logon failure", "serwer odrzucił logowanie (sprawdź użytkownika i hasło)"},
        {"the attempted logon is invalid", "serwer odrzucił logowanie (sprawdź użytkownika i hasło)"},
        {"authentication failed", "serwer odrzucił logowanie (sprawdź użytkownika, hasło lub klucz)"},
        {"bad_network_name", "na serwerze nie ma takiego udziału"},
        {"no space left", "brak miejsca w miejscu docelowym"},
        {"disk_full", "brak miejsca w miejscu docelowym"},
        {"disk was full", "brak miejsca w miejscu docelowym"},
        {"quota", "przekroczono limit miejsca w miejscu docelowym"},
        {"permission denied", "brak uprawnień do zapisu w miejscu docelowym"},
        {"access_denied", "brak uprawnień do zapisu w miejscu docelowym"},
        {"differences found", "kopia w miejscu docelowym różni się od kopii na dysku"},
    };
    for (const Znany& z : ZNANE)
        if (w.contains(QLatin1String(z.fragment)))
            return QString::fromUtf8(z.tekst);
    // Otherwise rclone's own last error line.
    QString ostatni;
    // The last error-looking line wins, trimmed and without its header. Both fallback texts start
    // with "rclone", which wyslij uses to spot an unrecognised reason.
    for (const QString& linia : wyjscie.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (linia.contains(QStringLiteral("ERROR")) || linia.contains(QStringLiteral("CRITICAL")) ||
            linia.contains(QStringLiteral("Failed")))
            ostatni = BezNaglowka(linia.trimmed());
    return ostatni.isEmpty() ? QStringLiteral("rclone zakończył pracę z kodem %1").arg(kod)
                             : QStringLiteral("rclone: ") + ostatni;
}

int Wysylanie::kopiuj(const QStringList& argumenty, const QString& nazwa, QString* wyjscie)
{
    // rclone's log (its statistics every second among its lines) goes to a file of its own, read as it
    // grows; what it says goes into `wyjscie` afterwards as its output would.
    QTemporaryDir katalog;
    // Without a temporary folder the copy still runs, only with no statistics, progress or
    // progress lines in the log.
    if (!katalog.isValid())
        return rclone(argumenty, wyjscie);
    const QString dziennik = katalog.filePath(QStringLiteral("rclone.log"));
    QFile plik(dziennik);
    QByteArray reszta; // a line not yet ended
    quint64 wyslane = 0;
    int cwiartka = 0; // quarters of the copy already logged
    auto ostatniWpis = std::chrono::steady_clock::now();
    // Called by the runner while rclone runs and once more afterwards. It opens the log lazily,
    // because rclone creates the file itself. An unfinished last line is kept in reszta for the
    // next call. Of the complete lines, only the last statistics line counts. It returns the bytes
    // sent so far, unchanged when nothing new came, and that value is the progress the runner
    // watches.
    auto czytaj = [&]() -> quint64 {
        if (!plik.isOpen() && !plik.open(QIODevice::ReadOnly))
            return wyslane;
        reszta += plik.readAll();
        const qsizetype koniec = reszta.lastIndexOf('\n');
        if (koniec < 0)
            return wyslane;
        std::optional<StatystykaRclone> statystyka;
        for (const QByteArray& linia : reszta.left(koniec).split('\n'))
            if (const auto s = StatystykaZLinii(QString::fromUtf8(linia)))
                statystyka = s;
        reszta.remove(0, koniec + 1);
        if (!statystyka)
            return wyslane;
        wyslane = statystyka->wyslane;
        m_postep.wyslane = statystyka->wyslane;
        m_postep.calosc = statystyka->calosc;
        m_z.widok.pokazWysylanie(m_postep);
        // Quarters reached: 1142948 × 4 / 4000317 = 1, the first quarter. A line is logged only
        // when the quarter rises, stays below 4 (the finish is never logged) and at least
        // odstepWpisowPostepu has passed since the last line or since the start. teraz is above 0
        // only when calosc is, so the percentage never divides by zero.
        const int teraz = statystyka->calosc > 0 ? int(statystyka->wyslane * 4 / statystyka->calosc) : 0;
        const auto chwila = std::chrono::steady_clock::now();
        if (teraz > cwiartka && teraz < 4 && chwila - ostatniWpis >= m_z.odstepWpisowPostepu) {
            cwiartka = teraz;
            ostatniWpis = chwila;
            m_z.dziennik.dodaj(TEKST_POSTEP_WYSYLANIA.arg(nazwa, TekstRozmiaru(statystyka->wyslane),
                                                          TekstRozmiaru(statystyka->calosc))
                                   .arg(statystyka->wyslane * 100 / statystyka->calosc));
        }
        return wyslane;
    };
    QStringList zeStatystyka = argumenty;
    // One-line statistics every second at NOTICE level, written into the log file that czytaj
    // reads.
    zeStatystyka << QStringLiteral("--stats") << QStringLiteral("1s") << QStringLiteral("--stats-one-line")
                 << QStringLiteral("--stats-log-level") << QStringLiteral("NOTICE")
                 << QStringLiteral("--log-file") << QDir::toNativeSeparators(dziennik);
    QString wypisane;
    const int kod = rclone(zeStatystyka, &wypisane, czytaj);
    // A last read picks up lines written after the runner's final poll; the file is then closed
    // and reopened from its start.
    czytaj();
    plik.close();
    QFile caly(dziennik);
    // The caller gets the console output followed by the whole log, so powod also sees the errors
    // rclone wrote to the file.
    if (wyjscie)
        *wyjscie = wypisane + (caly.open(QIODevice::ReadOnly) ? QString::fromUtf8(caly.readAll()) : QString());
    return kod;
}

bool Wysylanie::brakMiejsca(qint64 bajty)
{
    QString wyjscie;
    // A failed "about" (a remote that does not report its room) is never taken for a full disk.
    if (rclone({QStringLiteral("about"), QStringLiteral("--json"), m_cel.cel}, &wyjscie) != 0)
        return false;
    // The JSON object is the output's last part (a notice may come before it).
    const qsizetype poczatek = wyjscie.indexOf(QLatin1Char('{'));
    const QJsonObject o =
        QJsonDocument::fromJson(poczatek >= 0 ? wyjscie.mid(poczatek).toUtf8() : QByteArray()).object();
    // Example: free 100 with 200 bytes to send gives true; a missing "free" gives false.
    return o.contains(QStringLiteral("free")) && o.value(QStringLiteral("free")).toDouble() < double(bajty);
}

QString Wysylanie::wyslij(const QString& archiwum, const KopiaDoWyslania& kopia)
{
    // Local archive/stamp/kind goes to cel/stamp/kind; while it is being sent it lives at that
    // path plus ".czesciowe".
    const QString lokalny = QDir::toNativeSeparators(archiwum + SEP() + kopia.stempel + SEP() + kopia.kod);
    const QString zdalny = SciezkaZdalna(m_cel.cel, kopia.stempel + SEP() + kopia.kod);
    const QString czesciowy = zdalny + ROZSZERZENIE_CZESCIOWEJ;
    QString wyjscie;

    // Into the partial folder first (a transfer cut halfway leaves only that; the next try goes on there).
    // The check after it compares every file's hash (or contents), so the copy does not hash them too.
    QStringList kopiowanie{QStringLiteral("copy"), QStringLiteral("--ignore-checksum"), lokalny, czesciowy};
    if (!m_cel.limitPasma.isEmpty())
        kopiowanie << QStringLiteral("--bwlimit") << m_cel.limitPasma;
    // The name "stamp/kind" labels the progress lines in the log.
    int kod = kopiuj(kopiowanie, kopia.stempel + SEP() + kopia.kod, &wyjscie);
    if (kod != 0) {
        const QString dlaczego = powod(kod, wyjscie);
        // Some servers give no reason for a full disk (SFTP's "Failure"): the remote's free room tells.
        return kod > 0 && dlaczego.startsWith(QStringLiteral("rclone")) && brakMiejsca(RozmiarKatalogu(lokalny))
                   ? TEKST_BRAK_MIEJSCA
                   : dlaczego;
    }

    // Checked with hashes where the remote has them; where it has none (SMB) by reading the files back.
    kod = rclone({QStringLiteral("check"), QStringLiteral("--one-way"), lokalny, czesciowy}, &wyjscie);
    // A check that passed without comparing any hash (none in common, or some not checkable) is
    // repeated with --download, which reads the remote files back and compares their contents.
    static const QRegularExpression bezSkrotow(
        QStringLiteral("No common hash found|[1-9][0-9]* hashes could not be checked"));
    if (kod == 0 && bezSkrotow.match(wyjscie).hasMatch())
        kod = rclone({QStringLiteral("check"), QStringLiteral("--one-way"), QStringLiteral("--download"),
                      lokalny, czesciowy},
                     &wyjscie);
    if (kod != 0)
        return powod(kod, wyjscie);

    // The checked folder takes the copy's own name.
    kod = rclone({QStringLiteral("move"), QStringLiteral("--delete-empty-src-dirs"), czesciowy, zdalny},
                 &wyjscie);
    if (kod != 0)
        return powod(kod, wyjscie);

    // The mark is written only after the move. Any earlier failure leaves the copy without a mark,
    // so it is pending again at the next job. QSaveFile's commit makes the mark appear whole or
    // not at all, and it holds the destination's text.
    QSaveFile znacznik(Znacznik(archiwum, kopia));
    if (!znacznik.open(QIODevice::WriteOnly) ||
        znacznik.write((m_cel.cel + QStringLiteral("\n")).toUtf8()) < 0 || !znacznik.commit())
        return QStringLiteral("nie można zapisać znacznika wysłania %1: %2")
            .arg(QDir::toNativeSeparators(Znacznik(archiwum, kopia)), znacznik.errorString());
    return {};
}

WynikWysylania Wysylanie::wyslijOczekujace(const QString& archiwum)
{
    WynikWysylania wynik;
    // The start line is logged even when nothing waits, before the "all sent" line.
    const QList<KopiaDoWyslania> kopie = KopieDoWyslania(archiwum);
    wynik.oczekujace = int(kopie.size());
    m_z.dziennik.dodaj(TEKST_WYSYLANIE_START.arg(m_cel.cel));
    if (kopie.isEmpty()) {
        m_z.dziennik.dodaj(TEKST_WYSYLANIE_NIC);
        return wynik;
    }
    // Each copy's result goes to the history as a record of its own (the program's record was written
    // by its job before); a history that cannot be written fails the step, the copy's mark stays.
    auto zapiszWynik = [&](const KopiaDoWyslania& kopia, const QString& powod) {
        try {
            DopiszWyslanieDoHistorii(archiwum, {.stempel = kopia.stempel,
                                                .kod = kopia.kod,
                                                .wyslano = powod.isEmpty(),
                                                .powod = powod});
        } catch (const BladZapasnika& b) {
            m_z.dziennik.dodaj(QStringLiteral("BŁĄD: ") + b.tekst());
            wynik.bezBledow = false;
            wynik.bledy << b.tekst();
        }
    };
    for (qsizetype i = 0; i < kopie.size(); ++i) {
        const KopiaDoWyslania& kopia = kopie.at(i);
        const QString nazwa = kopia.stempel + SEP() + kopia.kod;
        QString blad;
        // The interruption is checked before each copy; together with a missing rclone it goes
        // through the same failure path as a failed send.
        if (m_z.przerwanie.czyPrzerwano())
            blad = QStringLiteral("przerwano na żądanie użytkownika lub systemu");
        else if (m_program.isEmpty())
            blad = TekstBrakuRclone(m_z.katalogNarzedzia);
        if (blad.isEmpty()) {
            const qint64 bajty = RozmiarKatalogu(archiwum + SEP() + nazwa);
            m_z.dziennik.dodaj(TEKST_WYSYLANIE_KOPII.arg(nazwa).arg(bajty));
            // The total starts as the local folder's size and is replaced by rclone's own figures
            // once its statistics arrive.
            m_postep = {.kopia = int(i) + 1, .kopii = int(kopie.size()), .wyslane = 0, .calosc = quint64(bajty)};
            m_z.widok.pokazWysylanie(m_postep);
            const auto poczatek = std::chrono::steady_clock::now();
            blad = wyslij(archiwum, kopia);
            if (blad.isEmpty()) {
                const double sekundy =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - poczatek).count();
                m_z.dziennik.dodaj(TEKST_WYSLANO_KOPIE.arg(nazwa).arg(bajty).arg(sekundy, 0, 'f', 1));
                ++wynik.wyslane;
                zapiszWynik(kopia, {});
                continue;
            }
        }
        m_z.dziennik.dodaj(TEKST_NIE_WYSLANO.arg(nazwa, blad));
        wynik.bezBledow = false;
        wynik.bledy << QStringLiteral("Nie wysłano kopii %1: %2").arg(nazwa, blad);
        // The failed copy is recorded with its reason, and each later copy with a "waiting behind"
        // reason naming it; then the loop ends.
        zapiszWynik(kopia, blad);
        // The later copies were not tried: they wait behind this one.
        for (qsizetype j = i + 1; j < kopie.size(); ++j)
            zapiszWynik(kopie.at(j), TEKST_CZEKA_ZA_KOPIA.arg(nazwa));
        break;
    }
    // Example: 2 of 3 sent before a failure gives the error line with "2 z 3".
    m_z.dziennik.dodaj((wynik.bezBledow ? TEKST_WYSYLANIE_KONIEC : TEKST_WYSYLANIE_BLAD)
                           .arg(wynik.wyslane)
                           .arg(wynik.oczekujace));
    return wynik;
}

QString Wysylanie::sprawdzCel()
{
    // Checks in order: a destination is set, rclone is found, the folder is made, a file is
    // written and sent, then deleted. The first failure returns its reason.
    if (!m_cel.ustawiony())
        return QStringLiteral("nie podano miejsca docelowego");
    if (m_program.isEmpty())
        return TekstBrakuRclone(m_z.katalogNarzedzia);
    QString wyjscie;
    int kod = rclone({QStringLiteral("mkdir"), m_cel.cel}, &wyjscie);
    if (kod != 0)
        return powod(kod, wyjscie);
    QTemporaryDir katalog;
    if (!katalog.isValid())
        return QStringLiteral("nie można utworzyć pliku tymczasowego: ") + katalog.errorString();
    // The local test file lives in a temporary folder that QTemporaryDir removes, with the file,
    // when the function returns.
    const QString nazwa = QStringLiteral(".zapasnik-sprawdzenie");
    QFile plik(katalog.filePath(nazwa));
    if (!plik.open(QIODevice::WriteOnly) || plik.write("Zapasnik\n") < 0)
        return QStringLiteral("nie można utworzyć pliku tymczasowego: ") + plik.errorString();
    plik.close();
    const QString zdalny = SciezkaZdalna(m_cel.cel, nazwa);
    kod = rclone({QStringLiteral("copyto"), QDir::toNativeSeparators(plik.fileName()), zdalny}, &wyjscie);
    if (kod != 0)
        return powod(kod, wyjscie);
    // A deletion that fails is reported too, and the test file is then left at the destination.
    kod = rclone({QStringLiteral("deletefile"), zdalny}, &wyjscie);
    return kod == 0 ? QString() : powod(kod, wyjscie);
}

} // namespace zapasnik

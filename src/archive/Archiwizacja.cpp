#include "archive/Archiwizacja.h"

#include "archive/UsuwanieKopii.h"
#include "archive/WczesniejszeArchiwum.h"
#include "core/Blad.h"
#include "core/Sciezki.h"
#include "platform/Konwencje.h"
#include "platform/TrwalyZapis.h"
#include "platform/WlascicielPliku.h"
#include "programs/DziennikZadania.h"
#include "programs/Gbak.h"
#include "programs/Haslo.h"
#include "programs/RodzajProgramu.h"
#include "programs/TekstyGbak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zapasnik {

namespace {

const QString ROZSZERZENIE_KOPII = QStringLiteral(".GDK");
// A backup is written under this suffix and takes its final name only once it is whole.
const QString ROZSZERZENIE_TYMCZASOWE = QStringLiteral(".tmp");
const QString NIE_UTWORZONO_KOPII = QStringLiteral("Nie utworzono kopii bazy danych: ");
// The ZIP archives of a copy folder.
const QString ARCHIWUM_RAPORTOW = QStringLiteral("raporty.zip");
const QString ARCHIWUM_PLIKOW = QStringLiteral("pliki_programu.zip");
// The job's log in a copy folder.
const QString LOG_ARCHIWUM = QStringLiteral("log_archiwum.txt");

// Whatever ends the job, the labels are hidden and "Archiwizuj teraz" is enabled again: a job that an
// error ended must not leave the command (and with it automatic archiving) disabled for good.
class PrzywrocenieWidoku
{
public:
    explicit PrzywrocenieWidoku(WidokZadania& widok) : m_widok(widok)
    {
        m_widok.ustawArchiwizujDostepne(false);
    }
    ~PrzywrocenieWidoku()
    {
        m_widok.ukryjPostep();
        m_widok.ustawArchiwizujDostepne(true);
    }

private:
    WidokZadania& m_widok;
};

// What the view hears of the job's progress. The database step and the ZIP steps may run side by side:
// the view is told of one, the database step (or the check of its backup) while it runs, else the
// ZIP step. A call goes out only when what the view shows changes.
class RelacjaPostepu
{
public:
    explicit RelacjaPostepu(WidokZadania& widok) : m_widok(widok) {}

    void program(int numer, int programow)
    {
        const std::lock_guard blokada(m_mutex);
        m_program = numer;
        m_programow = programow;
        m_kroki.clear();
    }
    void zacznij(KrokPostepu krok)
    {
        const std::lock_guard blokada(m_mutex);
        m_kroki[krok] = 0;
        pokaz();
    }
    void zakoncz(KrokPostepu krok)
    {
        const std::lock_guard blokada(m_mutex);
        m_kroki.erase(krok);
        pokaz();
    }
    void bajty(KrokPostepu krok, quint64 bajty)
    {
        const std::lock_guard blokada(m_mutex);
        const auto k = m_kroki.find(krok);
        if (k == m_kroki.end() || k->second == bajty)
            return;
        k->second = bajty;
        pokaz();
    }
    // The bytes of the file that gbak writes now: the backup, or the check's database.
    void bajtyGbak(quint64 bajty)
    {
        this->bajty(KrokPostepu::Baza, bajty);
        this->bajty(KrokPostepu::Weryfikacja, bajty);
    }

private:
    void pokaz()
    {
        if (m_kroki.empty())
            return;
        const PostepZadania postep{m_program, m_programow, m_kroki.begin()->first, m_kroki.begin()->second};
        if (postep == m_pokazany)
            return;
        m_pokazany = postep;
        m_widok.pokazPrzebieg(postep);
    }

    WidokZadania& m_widok;
    std::mutex m_mutex;
    int m_program = 0;
    int m_programow = 0;
    // The steps under way with their bytes, in the order of which one the view is told.
    std::map<KrokPostepu, quint64> m_kroki;
    PostepZadania m_pokazany;
};

// A step under way for as long as it lives.
class KrokWToku
{
public:
    KrokWToku(RelacjaPostepu& relacja, KrokPostepu krok) : m_relacja(relacja), m_krok(krok)
    {
        m_relacja.zacznij(m_krok);
    }
    ~KrokWToku() { m_relacja.zakoncz(m_krok); }
    KrokWToku(const KrokWToku&) = delete;
    KrokWToku& operator=(const KrokWToku&) = delete;

private:
    RelacjaPostepu& m_relacja;
    const KrokPostepu m_krok;
};

QString Dwucyfrowo(int liczba)
{
    return QStringLiteral("%1").arg(liczba, 2, 10, QLatin1Char('0'));
}

bool CzyZnakSterujacy(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

// A value from a served program's konfig.ini as the log shows it: control characters (line breaks
// among them) as "?", so that a value cannot add lines of its own.
QString Widoczny(QString wartosc)
{
    for (QChar& c : wartosc)
        if (CzyZnakSterujacy(c))
            c = QLatin1Char('?');
    return wartosc;
}

// Why a value that goes into gbak's arguments is refused, or empty when it is fine: it must not read
// as a switch, nor carry quotes or line breaks.
QString PowodOdrzuceniaArgumentu(const QString& wartosc)
{
    for (QChar c : wartosc)
        if (CzyZnakSterujacy(c))
            return QStringLiteral("zawiera znak sterujący (np. koniec wiersza)");
    if (wartosc.startsWith(QLatin1Char('-')))
        return QStringLiteral("zaczyna się od znaku \"-\"");
    if (wartosc.contains(QLatin1Char('"')))
        return QStringLiteral("zawiera cudzysłów");
    return {};
}

// Why a value that becomes a file or folder name is refused, or empty when it is a plain name that
// stays in its folder.
QString PowodOdrzuceniaNazwy(const QString& wartosc)
{
    const QString powod = PowodOdrzuceniaArgumentu(wartosc);
    if (!powod.isEmpty())
        return powod;
    if (wartosc.contains(QLatin1Char('/')) || wartosc.contains(QLatin1Char('\\')))
        return QStringLiteral("zawiera separator ścieżki");
    if (wartosc == QStringLiteral(".") || wartosc.contains(QStringLiteral("..")))
        return QStringLiteral("wskazuje poza swój katalog");
    for (QChar c : QStringLiteral(":*?<>|"))
        if (wartosc.contains(c))
            return QStringLiteral("zawiera znak niedozwolony w nazwie pliku (%1)").arg(c);
    return {};
}

// Free space below this where the temporary database of a check was being written, after gbak failed,
// means the disk is full: the database grows by pages of at most 32 KiB.
constexpr std::uintmax_t MALO_MIEJSCA = 1024 * 1024;

// True when gbak's test restore into `baza` failed for want of room: the system's reason as Firebird
// prints it (POSIX, and the Windows texts in English and Polish), or whatever its language, hardly any
// free space left on the disk of `baza`.
bool CzyBrakMiejsca(const QString& wyjscie, const QString& baza)
{
    for (const char* tekst : {"No space left on device", "There is not enough space on the disk",
                              "The disk is full", "Za mało miejsca na dysku", "Dysk jest zapełniony"})
        if (wyjscie.contains(QString::fromUtf8(tekst), Qt::CaseInsensitive))
            return true;
    std::error_code blad;
    const std::filesystem::space_info miejsce = std::filesystem::space(
        platforma::SciezkaSystemowa(QFileInfo(baza).absolutePath().toStdString()), blad);
    return !blad && miejsce.available < MALO_MIEJSCA;
}

// Why a test restore into `baza` that gbak ended with an exit code of its own could not check the
// backup, or an empty text when gbak refused the backup itself. Firebird names the file it could not
// create or write in its I/O errors: one about the temporary database is no fault of the backup.
QString PowodBleduBazyTymczasowej(const QString& wyjscie, const QString& baza)
{
    const QString plik = QDir::toNativeSeparators(baza);
    if (CzyBrakMiejsca(wyjscie, baza))
        return QStringLiteral("brak miejsca na dysku na bazę tymczasową ") + plik + QLatin1Char('.');
    for (const QString& linia : wyjscie.split(QLatin1Char('\n')))
        if (linia.contains(QStringLiteral("I/O error")) && linia.contains(QFileInfo(baza).fileName()))
            return QStringLiteral("nie można zapisać bazy tymczasowej ") + plik + QLatin1Char('.');
    return {};
}

bool CzyCzytelny(const QString& plik)
{
    QFile f(plik);
    return QFileInfo(plik).isFile() && f.open(QIODevice::ReadOnly);
}

bool IstniejeLubJestLaczem(const QString& sciezka)
{
    const QFileInfo info(sciezka);
    return info.exists() || info.isSymLink();
}

// Removes whatever stands under `sciezka` as a file (a link itself, never what it points to). True when
// nothing is left there.
bool UsunPlikLubLacze(const QString& sciezka)
{
    if (!IstniejeLubJestLaczem(sciezka))
        return true;
    QFile::remove(sciezka);
    return !IstniejeLubJestLaczem(sciezka);
}

// The size of a regular file, 0 for anything else (a link is not followed).
quint64 RozmiarPliku(const QString& sciezka)
{
    const QFileInfo info(sciezka);
    return info.isSymLink() || !info.isFile() ? 0 : quint64(info.size());
}

// The record, in the archive folder, of the access control lists a job changed for the server: what
// they held before, so that the next job puts them back when this one was killed before it could.
QString RejestrUdostepnien(const QString& archiwum)
{
    return QDir::cleanPath(archiwum) + QStringLiteral("/.udostepnienia_serwera");
}

// The local server's way into a copy folder for the time of one backup: the copy folder to write in,
// the job's stamp folder and the archive folder above it to pass through (where they are the tool
// user's; the server cannot list them). Taken back whatever ends the step; what a killed job could
// not take back, the next one does (PosprzatajDostepSerwera).
class DostepSerweraDoKopii
{
public:
    DostepSerweraDoKopii(const QString& archiwum, const QString& katalogKopii)
        : m_rejestr(RejestrUdostepnien(archiwum).toStdString())
    {
        const QString kopii = QDir::cleanPath(katalogKopii);
        for (const QString& przejscie : {QDir::cleanPath(archiwum), QFileInfo(kopii).absolutePath()}) {
            const std::string katalog = przejscie.toStdString();
            if (platforma::UdostepnijKatalogSerwerowi(katalog, false, m_rejestr))
                m_udostepnione.push_back(katalog);
        }
        if (platforma::UdostepnijKatalogSerwerowi(kopii.toStdString(), true, m_rejestr)) {
            m_udostepnione.push_back(kopii.toStdString());
            m_udzielony = true;
        }
    }
    ~DostepSerweraDoKopii()
    {
        for (auto it = m_udostepnione.rbegin(); it != m_udostepnione.rend(); ++it)
            platforma::CofnijUdostepnienieKatalogu(*it, m_rejestr);
    }
    DostepSerweraDoKopii(const DostepSerweraDoKopii&) = delete;
    DostepSerweraDoKopii& operator=(const DostepSerweraDoKopii&) = delete;

    bool udzielony() const { return m_udzielony; }

private:
    std::string m_rejestr;
    std::vector<std::string> m_udostepnione;
    bool m_udzielony = false;
};

// Puts back the access control lists that a job killed during a backup through the server left
// changed (the server's entries on the copy, stamp and archive folders). Returns the log's lines, one
// per folder; a folder that could not be put back is also a failure of the job (`blad`).
QStringList PosprzatajDostepSerwera(const QString& archiwum, const std::function<void(const QString&)>& blad)
{
    QStringList linie;
    for (const platforma::PozostaleUdostepnienie& p :
         platforma::PosprzatajUdostepnienia(RejestrUdostepnien(archiwum).toStdString())) {
        const QString katalog = QDir::toNativeSeparators(QString::fromStdString(p.katalog));
        const QString zastany = QString::fromStdString(p.zastany);
        const QString przywrocony = QString::fromStdString(p.przywrocony);
        if (!p.udane) {
            const QString linia =
                QStringLiteral("Nie udało się cofnąć dostępu serwera Firebird pozostawionego przez przerwane "
                               "zadanie: ") +
                QString::fromStdString(p.opis);
            linie << linia;
            blad(linia);
        } else if (przywrocony.isEmpty()) {
            linie << QStringLiteral("Usunięto wpis ACL ") + zastany +
                         QStringLiteral(" pozostawiony przez przerwane zadanie w folderze ") + katalog;
        } else {
            linie << QStringLiteral("Przywrócono wpis ACL ") + przywrocony +
                         QStringLiteral(" sprzed przerwanego zadania w folderze ") + katalog +
                         (zastany.isEmpty() || zastany == przywrocony
                              ? QString()
                              : QStringLiteral(" (był ") + zastany + QLatin1Char(')'));
        }
    }
    return linie;
}

// What a job ended from outside (killed, the power gone) left in a copy folder.
enum class RodzajPozostalosci
{
    Kopia,     // a part of a backup or of the check of a backup
    Archiwum,  // a temporary file of the ZIP writer
    Dziennik,  // the job's log before it took its name
};

struct Pozostalosc
{
    QString plik; // as the log names it
    RodzajPozostalosci rodzaj;
};

QString TekstPozostalosci(RodzajPozostalosci rodzaj)
{
    switch (rodzaj) {
    case RodzajPozostalosci::Archiwum:
        return QStringLiteral("Usunięto plik tymczasowy archiwum ZIP pozostały po przerwanym zadaniu: ");
    case RodzajPozostalosci::Dziennik:
        return QStringLiteral("Usunięto plik tymczasowy dziennika pozostały po przerwanym zadaniu: ");
    case RodzajPozostalosci::Kopia:
        break;
    }
    return QStringLiteral("Usunięto niedokończoną kopię bazy danych pozostałą po przerwanym zadaniu: ");
}

// Whether `nazwa` in a copy folder is a leftover, and of what. A backup under its temporary name, the
// temporary database of the check of a backup, the copy of a backup that the server wrote which was
// being made the tool user's own (".<backup>.tmp.XXXXXX", made by mkostemp); an archive's temporary
// ("<archive>.tmp", written whole before it takes the archive's name) and libzip's own temporary of
// either name (".XXXXXX" of letters and digits, or ".xxxxxxxx" of hex digits on Windows, newer versions
// adding ".part"); the log's temporary (".log_archiwum.txt.XXXXXX").
std::optional<RodzajPozostalosci> RodzajPozostalosciPliku(const QString& nazwa)
{
    static const QStringList TYMCZASOWE{QLatin1Char('*') + ROZSZERZENIE_KOPII + ROZSZERZENIE_TYMCZASOWE,
                                        QLatin1Char('*') + ROZSZERZENIE_KOPII + ROZSZERZENIE_WERYFIKACJI};
    static const QRegularExpression PRZEJMOWANA(
        QStringLiteral("^\\..+") + QRegularExpression::escape(ROZSZERZENIE_KOPII + ROZSZERZENIE_TYMCZASOWE) +
        QStringLiteral("\\.[0-9A-Za-z]{6}$"));
    static const QString LIBZIP = QStringLiteral("\\.([0-9A-Za-z]{6}|[0-9a-f]{8})(\\.part)?");
    static const QRegularExpression ZIP(QStringLiteral("^(") + QRegularExpression::escape(ARCHIWUM_RAPORTOW) +
                                        QLatin1Char('|') + QRegularExpression::escape(ARCHIWUM_PLIKOW) +
                                        QStringLiteral(")(\\.tmp(") + LIBZIP + QStringLiteral(")?|") + LIBZIP +
                                        QStringLiteral(")$"));
    static const QRegularExpression DZIENNIK(QStringLiteral("^\\.log_archiwum\\.txt\\.[0-9A-Za-z]{6}$"));
    if (QDir::match(TYMCZASOWE, nazwa) || PRZEJMOWANA.match(nazwa).hasMatch())
        return RodzajPozostalosci::Kopia;
    if (ZIP.match(nazwa).hasMatch())
        return RodzajPozostalosci::Archiwum;
    if (DZIENNIK.match(nazwa).hasMatch())
        return RodzajPozostalosci::Dziennik;
    return std::nullopt;
}

// The leftovers of jobs ended from outside in the copy folders (stamp folders and their kind folders)
// under the archive folder: see RodzajPozostalosciPliku. Links are neither followed nor entered; a link of
// such a name is removed itself. Only for a job that holds the archive folder's lock: no other job is
// writing there then. Returns the removed files.
QList<Pozostalosc> UsunPozostalosciKopii(const QString& archiwum)
{
    static const QRegularExpression STEMPEL(
        QStringLiteral("^\\d{4,}\\.\\d{2}\\.\\d{2}_\\d{2}\\.\\d{2}\\.\\d{2}$"));
    const QDir::Filters katalogi = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden;
    QList<Pozostalosc> usuniete;
    auto wKatalogu = [&](const QString& katalog) {
        for (const QFileInfo& plik :
             QDir(katalog).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
            const std::optional<RodzajPozostalosci> rodzaj = RodzajPozostalosciPliku(plik.fileName());
            if (rodzaj && QFile::remove(plik.filePath()))
                usuniete << Pozostalosc{QDir::toNativeSeparators(plik.filePath()), *rodzaj};
        }
    };
    for (const QFileInfo& s : QDir(archiwum).entryInfoList(katalogi, QDir::Name)) {
        if (!STEMPEL.match(s.fileName()).hasMatch())
            continue;
        wKatalogu(s.filePath());
        for (const QFileInfo& k : QDir(s.filePath()).entryInfoList(katalogi, QDir::Name))
            wKatalogu(k.filePath());
    }
    return usuniete;
}

// The job's stamp: that of `chwila`, or of the first second after it whose stamp folder is not there
// (another job of that second has it), so that two jobs never share a copy folder. Asked while the
// job holds the archive folder's lock.
QString WolnyStempel(const QString& archiwum, const QDateTime& chwila)
{
    constexpr int NAJWIECEJ_SEKUND = 24 * 3600;
    QString stempel = Archiwizacja::StempelZadania(chwila);
    for (int s = 1; s <= NAJWIECEJ_SEKUND && IstniejeLubJestLaczem(archiwum + SEP() + stempel); ++s)
        stempel = Archiwizacja::StempelZadania(chwila.addSecs(s));
    return stempel;
}

// The backup name of a program in its copy folder, unique within the job: a second program whose
// "BAZA" gives a name already used there gets its folder's name added (and a number if need be).
QString UnikalnaNazwaKopii(QSet<QString>& uzyte, const QString& katalogKopii, const QString& nazwa,
                           const QString& plikKonfiguracji)
{
    auto klucz = [&katalogKopii](const QString& n) {
        return QDir::cleanPath(katalogKopii + QLatin1Char('/') + n + ROZSZERZENIE_KOPII).toLower();
    };
    QString wynik = nazwa;
    if (uzyte.contains(klucz(wynik))) {
        QString dodatek = QFileInfo(plikKonfiguracji).absoluteDir().dirName();
        if (dodatek.isEmpty() || !PowodOdrzuceniaNazwy(dodatek).isEmpty())
            dodatek.clear();
        const QString podstawa = dodatek.isEmpty() ? nazwa : nazwa + QLatin1Char('_') + dodatek;
        wynik = podstawa;
        for (int n = 2; wynik == nazwa || uzyte.contains(klucz(wynik)); ++n)
            wynik = podstawa + QLatin1Char('_') + QString::number(n);
    }
    uzyte.insert(klucz(wynik));
    return wynik;
}

// Whether entry `indeks` of the list names the same konfig.ini as an entry before it (`wczesniej`), or
// as one after it.
bool TenSamPlikNaLiscie(const ListaProgramow& lista, int indeks, bool wczesniej)
{
    const QStringList& pliki = lista.KONFIG();
    const QString klucz = KluczPliku(pliki.at(indeks));
    const int poczatek = wczesniej ? 0 : indeks + 1;
    const int koniec = wczesniej ? indeks : int(pliki.size());
    for (int i = poczatek; i < koniec; ++i)
        if (KluczPliku(pliki.at(i)) == klucz)
            return true;
    return false;
}

// The listed programs whose newest copies retention keeps: each by its konfig.ini, with its kind code
// when the file gives a usable one.
QList<ChronionyProgram> ProgramyDoOchrony(const ListaProgramow& lista)
{
    QList<ChronionyProgram> programy;
    for (const QString& plik : lista.KONFIG()) {
        QString kod = CzyCzytelny(plik) ? NazwaProgramu(plik) : QString();
        if (!PowodOdrzuceniaNazwy(kod).isEmpty())
            kod.clear();
        programy.push_back({NazwaWyswietlana(plik), plik, kod});
    }
    return programy;
}

// The ZIP steps report through this: what a step shows (log lines, messages, failures) is done at
// once, or kept to be done once the database step has ended.
using Wykonanie = std::function<void(std::function<void()>)>;

// One listed program as the job archives it.
struct ProgramZadania
{
    QString plik; // its konfig.ini
    bool konfiguracjaCzytelna = false;
    QString kod;             // its kind code; empty when konfig.ini cannot be read
    QString powodKodu;       // why the code cannot name a folder; empty when it can
    QString nazwa;           // the display name
    QString katalogProgramu; // the program's own folder, which the ZIP steps read
    QString katalogKopii;    // its copy folder: the stamp folder when the code cannot name one
    QString bladKatalogu;    // why the copy folder is not there; empty when it is
    LokalizacjaBazy lokalizacja;
    WpisHistorii wpis; // its history record, filled in step by step
    // The same archives of its previous whole copy (WczesniejszeArchiwum); empty: none to take from.
    QString wczesniejszeRaporty;
    QString wczesniejszePliki;
};

// One gbak run of the job: the request as it was run, and what the runner returned.
struct UruchomionyGbak
{
    ZlecenieUruchomienia zlecenie;
    int kod = 0;
};

} // namespace

Archiwizacja::Archiwizacja(Zaleznosci zaleznosci) : m_z(std::move(zaleznosci)) {}

QString Archiwizacja::StempelZadania(const QDateTime& chwila)
{
    const QDate d = chwila.date();
    const QTime t = chwila.time();
    return QString::number(d.year()) + QLatin1Char('.') + Dwucyfrowo(d.month()) + QLatin1Char('.') +
           Dwucyfrowo(d.day()) + QLatin1Char('_') + Dwucyfrowo(t.hour()) + QLatin1Char('.') +
           Dwucyfrowo(t.minute()) + QLatin1Char('.') + Dwucyfrowo(t.second());
}

QString Archiwizacja::NazwaKopii(const QString& baza, const QString& kod)
{
    if (baza.isEmpty())
        return kod;
    return baza.size() <= 4 ? QString() : baza.left(baza.size() - 4);
}

ZlecenieUruchomienia Archiwizacja::zlecenieKopii(const QString& haslo, const QString& serwer,
                                                 const QString& katalogBazy, const QString& baza,
                                                 const QString& plikKopii) const
{
    return ZlecenieGbak(m_z.katalogNarzedzia, haslo,
                        {QStringLiteral("-b"), QStringLiteral("-V"),
                         serwer + QLatin1Char(':') + katalogBazy + QLatin1Char('/') + baza, plikKopii});
}

ZlecenieUruchomienia Archiwizacja::zlecenieKopiiPrzezSerwer(const QString& haslo, const QString& serwer,
                                                            const QString& katalogBazy, const QString& baza,
                                                            const QString& plikKopii) const
{
    return ZlecenieGbak(m_z.katalogNarzedzia, haslo,
                        {QStringLiteral("-b"), QStringLiteral("-V"), QStringLiteral("-se"),
                         serwer + QStringLiteral(":service_mgr"), katalogBazy + QLatin1Char('/') + baza,
                         QDir::toNativeSeparators(plikKopii)});
}

WynikArchiwizacji Archiwizacja::aArchiwizujExecute(const WejscieArchiwizacji& wejscie,
                                                   const ListaProgramow& lista)
{
    m_z.przedZadaniem.ustawParametryPolaczenia(UZYTKOWNIK_ADMINISTRATORA, HasloWUzyciu(wejscie.haslo));
    m_z.przedZadaniem.sprawdzPolaczenia();
    if (lista.pusta()) {
        m_z.komunikaty.pokaz(KOMUNIKAT_PUSTA_LISTA, IkonaKomunikatu::Informacja);
        return {};
    }
    if (wejscie.archiwum.trimmed().isEmpty()) {
        m_z.komunikaty.pokaz(KOMUNIKAT_BRAK_ARCHIWUM, IkonaKomunikatu::Blad);
        return {};
    }
    // A settings file that cannot be written must not cost the backup: the failure is reported and
    // the job runs all the same.
    try {
        m_z.przedZadaniem.zapiszUstawienia();
    } catch (const BladZapasnika& blad) {
        m_z.komunikaty.pokaz(blad.tekst(), IkonaKomunikatu::Blad);
    }
    return WykonajArchiwizacje(wejscie, lista);
}

// One run of the archive job: the state its steps share, from the lock of the archive folder to the
// last program's history record. The members are the steps, in the order the job takes them.
class Archiwizacja::Zadanie
{
public:
    Zadanie(const Archiwizacja& archiwizacja, const WejscieArchiwizacji& wejscie,
            const ListaProgramow& lista);

    WynikArchiwizacji wykonajZadanie();

private:
    // The job's steps.
    bool utworzArchiwum();
    bool zajmijArchiwum();
    void wezStempel();
    void wczytajWczesniejszeKopie();
    void znajdzWczesniejszeArchiwa(ProgramZadania& p) const;
    void posprzatajPoPrzerwanychZadaniach();
    bool archiwizujProgram(int indeks);
    void przerwijPrzedProgramem(int indeks);
    void PokazProgram(int indeks);

    // A program's steps.
    ProgramZadania poznajProgram(int indeks) const;
    void utworzKatalogKopii(ProgramZadania& p);
    void dodajNaglowek(bool pierwszyProgram);
    bool sprawdzKonfiguracje(ProgramZadania& p);
    void retencja(const ProgramZadania& p);
    void krokiDanych(ProgramZadania& p);
    void krokiDanychObokSiebie(ProgramZadania& p);
    void krokBazy(ProgramZadania& p);
    void weryfikujKopie(ProgramZadania& p, const QString& kopia);
    void krokiZip(ProgramZadania& p, const Wykonanie& wykonaj, const std::function<bool()>& przerwano);
    void dodajZakonczenie();
    void zapiszLog(const QString& katalogKopii, const QString& nazwa);
    void zapiszHistorie(ProgramZadania& p);

    // Parts of the database step and of a ZIP step.
    bool sprawdzWartosciBazy(ProgramZadania& p);
    void utworzKopie(ProgramZadania& p);
    UruchomionyGbak uruchomKopie(const ProgramZadania& p, const QString& tymczasowa, QString& wyjscie);
    std::optional<UruchomionyGbak> kopiaPrzezSerwer(const ProgramZadania& p, const QString& tymczasowa,
                                                    QString& wyjscie);
    UruchomionyGbak uruchomGbak(ZlecenieUruchomienia zlecenie, const QString& plik, QString* wyjscie);
    WynikKroku krokZip(const ProgramZadania& p, const Wykonanie& wykonaj, const QString& poczatek,
                       const QString& koniec, const QString& bladKroku, const QString& nazwaArchiwum,
                       const QStringList& specyfikacje);

    // Failures and the stop request.
    void dodajBlad(const QString& opis);
    void pokazBlad(const QString& tekst);
    void niepowodzenie(const ProgramZadania& p, const QString& linia);
    void niepowodzenieBazy(ProgramZadania& p, const QString& linia);
    void oznaczPominiete(ProgramZadania& p) const;
    bool czyPrzerwano();
    bool zadanoPrzerwania() const;
    void zapiszPrzerwanie();

    const Archiwizacja& m_archiwizacja;
    const Zaleznosci& m_z;
    const ListaProgramow& m_lista;
    const WejscieArchiwizacji m_wejscie;
    const QString m_haslo;
    Dziennik& m_log;
    const Formaty& m_f;
    WynikArchiwizacji m_wynik;
    // Declared before the lock: the lock is released before "Archiwizuj teraz" is enabled again.
    PrzywrocenieWidoku m_widok;
    RelacjaPostepu m_postep{m_z.widok};
    // The archive folder's lock; empty when it could not be taken and the job goes on without it.
    std::unique_ptr<BlokadaArchiwum> m_blokada;
    QDateTime m_start;
    QString m_stempel;
    // The history as it stood when the job began: where unchanged files find their earlier archives.
    QList<WpisHistorii> m_historiaPrzedZadaniem;
    // Why no copy can be made in the archive folder at all; empty when it is there.
    QString m_brakArchiwum;
    // The copy folder of the program before (when it was made) and its name, for the log of a job
    // stopped between programs.
    QString m_katalogPoprzedniego;
    QString m_nazwaPoprzedniego;
    // The message boxes shown so far: one that the job would show again (the same history file that
    // cannot be written for every program) is shown once.
    QSet<QString> m_pokazaneBledy;
    // What the clean-up after dead jobs did, for the first program's log.
    QStringList m_dostepSerwera;
    QList<Pozostalosc> m_pozostalosci;
    QSet<QString> m_uzyteNazwyKopii;
    // What retention keeps of every listed program; a kept folder is named once in the job's log.
    OchronaKopii m_ochrona;
    // Latched: once the job is stopped it stays stopped.
    bool m_przerwane = false;
};

WynikArchiwizacji Archiwizacja::WykonajArchiwizacje(const WejscieArchiwizacji& wejscie,
                                                    const ListaProgramow& lista)
{
    if (wejscie.archiwum.trimmed().isEmpty()) {
        m_z.komunikaty.pokaz(KOMUNIKAT_BRAK_ARCHIWUM, IkonaKomunikatu::Blad);
        return {};
    }
    return Zadanie(*this, wejscie, lista).wykonajZadanie();
}

Archiwizacja::Zadanie::Zadanie(const Archiwizacja& archiwizacja, const WejscieArchiwizacji& wejscie,
                               const ListaProgramow& lista)
    : m_archiwizacja(archiwizacja), m_z(archiwizacja.m_z), m_lista(lista), m_wejscie(wejscie),
      m_haslo(HasloWUzyciu(m_wejscie.haslo)), m_log(m_z.dziennik), m_f(m_z.formaty), m_widok(m_z.widok)
{
    m_wynik.uruchomiono = true;
}

WynikArchiwizacji Archiwizacja::Zadanie::wykonajZadanie()
{
    m_log.wyczysc();
    // The archive folder is this job's alone from here until its last history record.
    if (utworzArchiwum() && !zajmijArchiwum())
        return m_wynik;
    wezStempel();
    wczytajWczesniejszeKopie();
    posprzatajPoPrzerwanychZadaniach();
    const int liczba = m_lista.liczba();
    for (int i = 0; i < liczba; ++i) {
        // The list may change while the job waits for gbak: an entry that is gone ends the job.
        if (i >= m_lista.liczba())
            break;
        if (czyPrzerwano()) {
            przerwijPrzedProgramem(i);
            break;
        }
        // A konfig.ini listed again is archived once, at its first entry, whose log says so.
        if (TenSamPlikNaLiscie(m_lista, i, true))
            continue;
        if (!archiwizujProgram(i))
            break;
    }
    return m_wynik;
}

// One program, from its copy folder to its history record. False when the job was stopped during it.
bool Archiwizacja::Zadanie::archiwizujProgram(int indeks)
{
    ProgramZadania p = poznajProgram(indeks);
    m_z.widok.pokazPostep(QStringLiteral("Trwa archiwizacja programu ") + p.nazwa + QStringLiteral(" ..."));
    PokazProgram(indeks);
    utworzKatalogKopii(p);
    dodajNaglowek(indeks == 0);
    if (TenSamPlikNaLiscie(m_lista, indeks, false))
        m_log.dodaj(TEKST_POWTORZONY_NA_LISCIE.arg(QDir::toNativeSeparators(p.plik)));
    if (!p.bladKatalogu.isEmpty()) {
        // Nothing of the program can be written: its steps failed.
        oznaczPominiete(p);
        p.wpis.bladPozaKrokami = true;
        niepowodzenie(p, p.bladKatalogu);
    } else if (sprawdzKonfiguracje(p)) {
        p.lokalizacja = CzytajLokalizacje(p.plik);
        retencja(p);
        krokiDanych(p);
    }
    const bool przerwano = czyPrzerwano();
    if (przerwano) {
        zapiszPrzerwanie();
        oznaczPominiete(p);
    } else {
        dodajZakonczenie();
    }
    // Without a copy folder the log has nowhere to go; the failure above says why.
    m_katalogPoprzedniego.clear();
    if (p.bladKatalogu.isEmpty()) {
        zapiszLog(p.katalogKopii, p.nazwa);
        m_katalogPoprzedniego = p.katalogKopii;
        m_nazwaPoprzedniego = p.nazwa;
    }
    zapiszHistorie(p);
    return !przerwano;
}

// The progress names the program as one of the list's programs, a konfig.ini listed again counted once.
void Archiwizacja::Zadanie::PokazProgram(int indeks)
{
    int numer = 0;
    int programow = 0;
    for (int i = 0; i < m_lista.liczba(); ++i) {
        if (TenSamPlikNaLiscie(m_lista, i, true))
            continue;
        ++programow;
        if (i <= indeks)
            ++numer;
    }
    m_postep.program(numer, programow);
}

// The archive folder: there already, or made now when the folder it goes in is there (the first job
// into a new archive folder). When that folder is missing too, the archive folder is most likely on a
// disk that is not connected (a USB disk, a network mount): the job then makes nothing at all, so that
// its copies do not land on the local disk instead, says so once and fails every program's copy with
// it. False in that case.
bool Archiwizacja::Zadanie::utworzArchiwum()
{
    const QString archiwum = QDir::cleanPath(QFileInfo(m_wejscie.archiwum).absoluteFilePath());
    if (QFileInfo(archiwum).isDir())
        return true;
    const QString nadrzedny = QFileInfo(archiwum).absolutePath();
    if (nadrzedny != archiwum && QFileInfo(nadrzedny).isDir()) {
        // A folder that cannot be made here is reported with the copy folders that cannot be made.
        QDir().mkdir(archiwum);
        return true;
    }
    m_brakArchiwum = TEKST_BRAK_KATALOGU_ARCHIWUM.arg(QDir::toNativeSeparators(m_wejscie.archiwum),
                                                      QDir::toNativeSeparators(nadrzedny));
    pokazBlad(m_brakArchiwum);
    return false;
}

// Takes the archive folder's lock, waiting (with a log line) while another job holds it. False when
// the job ends here: stopped during the wait, or the wait limit passed (the result says which). A lock
// that cannot be taken at all is a failed step and the job goes on without it.
bool Archiwizacja::Zadanie::zajmijArchiwum()
{
    const QString& archiwum = m_wejscie.archiwum;
    m_blokada = m_z.blokadaArchiwum.utworz(archiwum);
    QString opis;
    platforma::WynikBlokady stan = m_blokada->sprobuj(&opis);
    if (stan == platforma::WynikBlokady::Zajeta) {
        const QString czekam = TEKST_CZEKAM_NA_ARCHIWUM + QDir::toNativeSeparators(archiwum);
        m_log.dodaj(czekam);
        m_z.widok.pokazPostep(czekam);
        stan = m_blokada->czekaj(m_z.limitCzekaniaNaArchiwum, m_z.przerwanie, &opis);
    }
    switch (stan) {
    case platforma::WynikBlokady::Wzieta:
        return true;
    case platforma::WynikBlokady::Przerwana:
        m_blokada.reset();
        m_log.dodaj(QString());
        m_log.dodaj(TEKST_PRZERWANO);
        m_wynik.przerwano = true;
        dodajBlad(TEKST_PRZERWANO);
        return false;
    case platforma::WynikBlokady::Zajeta: {
        m_blokada.reset();
        const QString tekst =
            QStringLiteral("Zadania archiwizacji nie wykonano: inne zadanie archiwizacji w katalogu %1 nie "
                           "zakończyło się w ciągu %2.")
                .arg(QDir::toNativeSeparators(archiwum),
                     TekstOkresu(m_z.limitCzekaniaNaArchiwum.value_or(std::chrono::milliseconds(0))));
        m_log.dodaj(tekst);
        m_wynik.zajete = true;
        dodajBlad(tekst);
        return false;
    }
    case platforma::WynikBlokady::Blad:
        break;
    }
    // Without the lock the job still makes its copies, but it cannot tell the leftovers of a dead job
    // from the files of a live one, so it leaves them.
    m_blokada.reset();
    const QString tekst = QStringLiteral("Nie można zablokować katalogu archiwum %1 przed innymi zadaniami "
                                         "archiwizacji: %2. Zadanie działa bez tej ochrony, pozostałości "
                                         "przerwanych zadań nie są usuwane.")
                              .arg(QDir::toNativeSeparators(archiwum), opis);
    m_log.dodaj(tekst);
    dodajBlad(tekst);
    return true;
}

void Archiwizacja::Zadanie::wezStempel()
{
    m_start = m_z.zegar.teraz();
    m_stempel = WolnyStempel(m_wejscie.archiwum, m_start);
}

// Read once on the job's own thread: the ZIP steps may run on a thread of their own beside gbak.
void Archiwizacja::Zadanie::wczytajWczesniejszeKopie()
{
    if (m_wejscie.niezmienioneZPoprzedniej)
        m_historiaPrzedZadaniem = CzytajHistorie(m_wejscie.archiwum);
}

// Found on the job's own thread before the ZIP steps start: the ZIP thread keeps to plain work (no
// Qt facility there that ties a thread to Qt's own bookkeeping, which Windows then waits on at exit).
void Archiwizacja::Zadanie::znajdzWczesniejszeArchiwa(ProgramZadania& p) const
{
    if (!m_wejscie.niezmienioneZPoprzedniej)
        return;
    p.wczesniejszeRaporty = WczesniejszeArchiwum(m_wejscie.archiwum, m_historiaPrzedZadaniem, p.plik, m_stempel,
                                                 ARCHIWUM_RAPORTOW, &WpisHistorii::raporty);
    p.wczesniejszePliki = WczesniejszeArchiwum(m_wejscie.archiwum, m_historiaPrzedZadaniem, p.plik, m_stempel,
                                               ARCHIWUM_PLIKOW, &WpisHistorii::pliki);
}

// What dead jobs left is cleaned up only under the lock: no live job owns anything there then.
void Archiwizacja::Zadanie::posprzatajPoPrzerwanychZadaniach()
{
    if (!m_blokada)
        return;
    m_dostepSerwera =
        PosprzatajDostepSerwera(m_wejscie.archiwum, [this](const QString& opis) { dodajBlad(opis); });
    m_pozostalosci = UsunPozostalosciKopii(m_wejscie.archiwum);
}

// Stopped between programs: the note goes to the log of the program before, if there was one.
void Archiwizacja::Zadanie::przerwijPrzedProgramem(int indeks)
{
    zapiszPrzerwanie();
    if (indeks > 0 && !m_katalogPoprzedniego.isEmpty())
        zapiszLog(m_katalogPoprzedniego, m_nazwaPoprzedniego);
}

ProgramZadania Archiwizacja::Zadanie::poznajProgram(int indeks) const
{
    ProgramZadania p;
    p.plik = m_lista.KONFIG().at(indeks);
    p.konfiguracjaCzytelna = CzyCzytelny(p.plik);
    p.kod = p.konfiguracjaCzytelna ? NazwaProgramu(p.plik) : QString();
    p.powodKodu = PowodOdrzuceniaNazwy(p.kod);
    p.nazwa = NazwaWyswietlana(p.plik);
    p.katalogProgramu = KatalogProgramuObslugiwanego(p.plik);
    p.wpis.stempel = m_stempel;
    p.wpis.kod = p.kod;
    p.wpis.nazwa = p.nazwa;
    p.wpis.konfiguracja = p.plik;
    p.wpis.uruchomienie = m_wejscie.uruchomienie;
    return p;
}

// A program whose kind folder cannot be made writes its log into the stamp folder. A copy folder that
// cannot be made (the archive folder missing, read-only, closed to the user) keeps the system's reason.
void Archiwizacja::Zadanie::utworzKatalogKopii(ProgramZadania& p)
{
    p.katalogKopii =
        m_wejscie.archiwum + SEP() + m_stempel + SEP() + (p.powodKodu.isEmpty() ? p.kod : QString());
    m_z.stan.KatalogKopii = p.katalogKopii;
    if (!m_brakArchiwum.isEmpty()) {
        p.bladKatalogu = m_brakArchiwum;
        return;
    }
    std::error_code blad;
    std::filesystem::create_directories(
        platforma::SciezkaSystemowa(QDir::toNativeSeparators(p.katalogKopii).toStdString()), blad);
    if (!QFileInfo(p.katalogKopii).isDir()) {
        const QString powod =
            blad ? QString::fromLocal8Bit(blad.message()) : QStringLiteral("system nie podał powodu");
        p.bladKatalogu =
            TEKST_NIE_UTWORZONO_KATALOGU_KOPII.arg(QDir::toNativeSeparators(p.katalogKopii), powod);
        return;
    }
    // The names of the new folders go to the disk too; the copy folder's own entries go with each
    // file that takes its name there (ZamienPlik). A disk that fails here fails those flushes too.
    for (const QString& wyzej : {m_wejscie.archiwum, m_wejscie.archiwum + SEP() + m_stempel})
        platforma::ZapiszKatalogNaDysk(QDir::toNativeSeparators(wyzej).toStdString());
}

// The log's opening lines; the first program's log also says what the clean-up after dead jobs did.
void Archiwizacja::Zadanie::dodajNaglowek(bool pierwszyProgram)
{
    DodajPoczatekZadania(m_log, RodzajZadania::Archiwizacja, m_start, m_f);
    if (m_wejscie.uruchomienie == Uruchomienie::Nadrobienie)
        m_log.dodaj(TEKST_NADROBIENIE);
    if (!pierwszyProgram)
        return;
    for (const QString& linia : m_dostepSerwera)
        m_log.dodaj(linia);
    for (const Pozostalosc& p : m_pozostalosci)
        m_log.dodaj(TekstPozostalosci(p.rodzaj) + p.plik);
}

// False when the program is skipped: its konfig.ini cannot be read, or gives a code that cannot name
// a folder. Its steps then failed.
bool Archiwizacja::Zadanie::sprawdzKonfiguracje(ProgramZadania& p)
{
    if (!p.konfiguracjaCzytelna) {
        oznaczPominiete(p);
        niepowodzenie(p, QStringLiteral("Pominięto archiwizację programu: nie można odczytać pliku "
                                        "konfiguracyjnego ") +
                             QDir::toNativeSeparators(p.plik) +
                             QStringLiteral(" (brak pliku lub brak dostępu)."));
        return false;
    }
    if (!p.powodKodu.isEmpty()) {
        oznaczPominiete(p);
        niepowodzenie(p, QStringLiteral("Pominięto archiwizację programu: nazwa programu (NAZWA) w pliku ") +
                             QDir::toNativeSeparators(p.plik) + QStringLiteral(" daje nieprawidłowy kod \"") +
                             Widoczny(p.kod) + QStringLiteral("\" (") + p.powodKodu + QStringLiteral(")."));
        return false;
    }
    return true;
}

// A copy folder that was due to go but stays (something in it could not be deleted) is named in the
// log by the deletion itself; the job counts it as a failed step.
void Archiwizacja::Zadanie::retencja(const ProgramZadania& p)
{
    if (!m_wejscie.usuwacKopie)
        return;
    m_ochrona.programy = ProgramyDoOchrony(m_lista);
    m_ochrona.weryfikacja = m_wejscie.weryfikuj;
    m_ochrona.wysylanie = m_wejscie.wysylanie;
    if (!UsunStareKopie(m_wejscie.archiwum, m_wejscie.ileDni, m_z.zegar, m_log, m_f, m_ochrona))
        dodajBlad(p.nazwa + QStringLiteral(": nie wszystkie stare kopie udało się usunąć"));
}

// The database step, then the ZIP steps; side by side when the job is set up for it.
void Archiwizacja::Zadanie::krokiDanych(ProgramZadania& p)
{
    znajdzWczesniejszeArchiwa(p);
    if (m_z.zipObokBazy && m_wejscie.baza && (m_wejscie.raporty || m_wejscie.pliki) && !czyPrzerwano()) {
        krokiDanychObokSiebie(p);
        return;
    }
    if (m_wejscie.baza && !czyPrzerwano())
        krokBazy(p);
    krokiZip(
        p, [](const std::function<void()>& akcja) { akcja(); }, [this] { return czyPrzerwano(); });
}

// The ZIP steps run on a thread of their own while gbak works (mostly in the server): what they report
// is kept and played back after the database step, so the log, the messages and the failures come in
// the order of one step after another.
void Archiwizacja::Zadanie::krokiDanychObokSiebie(ProgramZadania& p)
{
    std::vector<std::function<void()>> odlozone;
    std::exception_ptr bladZip;
    {
        // The thread is waited for (at the block's end) whatever ends the database step.
        const std::jthread watekZip([&] {
            try {
                krokiZip(
                    p, [&odlozone](std::function<void()> a) { odlozone.push_back(std::move(a)); },
                    [this] { return zadanoPrzerwania(); });
            } catch (...) {
                bladZip = std::current_exception();
            }
        });
        krokBazy(p);
    }
    for (const std::function<void()>& akcja : odlozone)
        akcja();
    if (bladZip)
        std::rethrow_exception(bladZip);
}

// The database step, ended by an empty line. gbak writes under the temporary name; the backup takes
// its final name only when gbak ended with 0 and wrote something. Whatever did not become the backup
// is removed, so no partial file is left to look like one.
void Archiwizacja::Zadanie::krokBazy(ProgramZadania& p)
{
    const LokalizacjaBazy& l = p.lokalizacja;
    p.wpis.baza = WynikKroku::Wykonano;
    m_log.dodaj(QString());
    m_log.dodaj(QStringLiteral("Przetwarzam bazę danych: ") + Widoczny(l.serwer) + QLatin1Char(':') +
                Widoczny(l.katalogBazy) + SEP() + Widoczny(l.baza));
    if (sprawdzWartosciBazy(p))
        utworzKopie(p);
    m_log.dodaj(QString());
}

// False, with the failure logged, when a konfig.ini value that goes into gbak's arguments or into the
// backup's name is refused.
bool Archiwizacja::Zadanie::sprawdzWartosciBazy(ProgramZadania& p)
{
    const LokalizacjaBazy& l = p.lokalizacja;
    const std::pair<const char*, QString> wartosci[] = {
        {"SERWER", PowodOdrzuceniaArgumentu(l.serwer)},
        {"KATALOGBAZY", PowodOdrzuceniaArgumentu(l.katalogBazy)},
        {"BAZA", PowodOdrzuceniaNazwy(l.baza)}};
    for (const auto& [klucz, powod] : wartosci) {
        if (!powod.isEmpty()) {
            niepowodzenieBazy(p, NIE_UTWORZONO_KOPII +
                                     QStringLiteral("wartość %1 w pliku %2 jest nieprawidłowa: %3.")
                                         .arg(QLatin1String(klucz), QDir::toNativeSeparators(p.plik), powod));
            return false;
        }
    }
    return true;
}

// The backup under its temporary name, its final name, and the check of it when the job asks for one.
void Archiwizacja::Zadanie::utworzKopie(ProgramZadania& p)
{
    const LokalizacjaBazy& l = p.lokalizacja;
    const QString nazwaKopii =
        UnikalnaNazwaKopii(m_uzyteNazwyKopii, p.katalogKopii, NazwaKopii(l.baza, p.kod), p.plik);
    const QString kopia = p.katalogKopii + QLatin1Char('/') + nazwaKopii + ROZSZERZENIE_KOPII;
    const QString tymczasowa = kopia + ROZSZERZENIE_TYMCZASOWE;
    const QString tworze =
        QStringLiteral("Tworzę plik archiwalny: ") + p.katalogKopii + SEP() + nazwaKopii + ROZSZERZENIE_KOPII;
    // Something left under the temporary name (a link among others) goes first, so gbak never
    // writes through it.
    if (!UsunPlikLubLacze(tymczasowa)) {
        niepowodzenieBazy(p, NIE_UTWORZONO_KOPII + QStringLiteral("nie można usunąć pliku ") +
                                 QDir::toNativeSeparators(tymczasowa) + QLatin1Char('.'));
        return;
    }
    try {
        QString wyjscie;
        const UruchomionyGbak gbak = uruchomKopie(p, tymczasowa, wyjscie);
        m_log.dodaj(wyjscie);
        m_log.dodaj(tworze);
        QString powod =
            PowodGbak(ZadanieGbak::Kopia, OcenGbak(gbak.zlecenie, gbak.kod, RozmiarPliku(tymczasowa) > 0));
        if (QString opis; powod.isEmpty() && !ZamienPlik(tymczasowa, kopia, &opis))
            powod = QStringLiteral("nie można nadać kopii nazwy ") + QDir::toNativeSeparators(kopia) +
                    QStringLiteral(": ") + opis;
        if (!powod.isEmpty())
            niepowodzenieBazy(p, NIE_UTWORZONO_KOPII + powod);
        if (gbak.kod == platforma::KOD_PRZERWANY)
            m_przerwane = true;
        if (powod.isEmpty()) {
            p.wpis.rozmiarKopii = qint64(RozmiarPliku(kopia));
            if (m_wejscie.weryfikuj && !czyPrzerwano())
                weryfikujKopie(p, kopia);
        }
    } catch (const std::exception&) {
        m_log.dodaj(QStringLiteral("Wystąpił błąd podczas przetwarzania bazy"));
        m_log.dodaj(tworze);
        niepowodzenieBazy(p, NIE_UTWORZONO_KOPII + PowodGbak(ZadanieGbak::Kopia, NieudaneUruchomienieGbak()));
    }
    UsunPlikLubLacze(tymczasowa);
}

// The local server writes the backup itself when it can; otherwise (or when that attempt fails in any
// way but a stop) gbak makes it here, and the log shows only that run.
UruchomionyGbak Archiwizacja::Zadanie::uruchomKopie(const ProgramZadania& p, const QString& tymczasowa,
                                                    QString& wyjscie)
{
    const KrokWToku krok(m_postep, KrokPostepu::Baza);
    const LokalizacjaBazy& l = p.lokalizacja;
    if (m_z.kopiaPrzezSerwer && CzySerwerLokalny(l.serwer)) {
        if (std::optional<UruchomionyGbak> przezSerwer = kopiaPrzezSerwer(p, tymczasowa, wyjscie))
            return *przezSerwer;
    }
    return uruchomGbak(m_archiwizacja.zlecenieKopii(m_haslo, l.serwer, l.katalogBazy, l.baza, tymczasowa),
                       tymczasowa, &wyjscie);
}

// The server's attempt, with its way into the copy folder for that time; none when gbak is to make the
// backup here after all (`wyjscie` then emptied).
std::optional<UruchomionyGbak>
Archiwizacja::Zadanie::kopiaPrzezSerwer(const ProgramZadania& p, const QString& tymczasowa, QString& wyjscie)
{
    const LokalizacjaBazy& l = p.lokalizacja;
    const DostepSerweraDoKopii dostep(m_wejscie.archiwum, p.katalogKopii);
    if (!dostep.udzielony())
        return std::nullopt;
    UruchomionyGbak proba = uruchomGbak(
        m_archiwizacja.zlecenieKopiiPrzezSerwer(m_haslo, l.serwer, l.katalogBazy, l.baza, tymczasowa),
        tymczasowa, &wyjscie);
    const int kod = proba.kod;
    // The file is the server's account's: it becomes the tool user's own before anything else is done
    // with it.
    if (kod == platforma::KOD_PRZERWANY || kod == platforma::KOD_ZATRZYMANY ||
        (kod == 0 && RozmiarPliku(tymczasowa) > 0 && platforma::PrzejmijPlik(tymczasowa.toStdString())))
        return proba;
    if (!UsunPlikLubLacze(tymczasowa))
        return proba; // no second writer over what is left there
    wyjscie.clear();
    return std::nullopt;
}

// One gbak run of the job: ended when it stalls (neither output nor growth of `plik`) or the job is
// stopped.
UruchomionyGbak Archiwizacja::Zadanie::uruchomGbak(ZlecenieUruchomienia zlecenie, const QString& plik,
                                                   QString* wyjscie)
{
    zlecenie.limitBezczynnosci = m_z.limitBezczynnosci;
    zlecenie.postep = [this, plik] {
        const quint64 bajty = RozmiarPliku(plik);
        m_postep.bajtyGbak(bajty);
        return bajty;
    };
    zlecenie.przerwanie = m_z.przerwanie;
    const int kod = m_z.uruchamiacz.uruchom(zlecenie, wyjscie);
    return {std::move(zlecenie), kod};
}

// The check of a fresh backup: gbak restores it into a temporary database beside it (a plain path,
// so the client restores it itself where it can and the server needs no access to the copy folder),
// the database is opened and deleted. A backup that gbak refuses, or whose database does not open,
// fails the check and the step. A check that could not be completed (stopped, stalled, gbak not
// started, no room or no way to write the temporary database, no client to open it with) says why and
// is a failed step of the job, while the copy stays a good, unverified one in the history.
void Archiwizacja::Zadanie::weryfikujKopie(ProgramZadania& p, const QString& kopia)
{
    const KrokWToku krok(m_postep, KrokPostepu::Weryfikacja);
    WpisHistorii& wpis = p.wpis;
    const QString baza = kopia + ROZSZERZENIE_WERYFIKACJI;
    QString wyjscie;
    QString odrzucenie;   // why the backup is broken
    QString nieukonczone; // why it could not be checked
    const bool wolne = UsunPlikLubLacze(baza);
    if (!wolne) {
        nieukonczone = QStringLiteral("nie można usunąć pliku ") + QDir::toNativeSeparators(baza) +
                       QStringLiteral(", który zajmuje miejsce bazy tymczasowej.");
    } else {
        try {
            const UruchomionyGbak gbak =
                uruchomGbak(ZlecenieGbak(m_z.katalogNarzedzia, m_haslo,
                                         {QStringLiteral("-c"), QDir::toNativeSeparators(kopia),
                                          QDir::toNativeSeparators(baza)}),
                            baza, &wyjscie);
            if (gbak.kod == platforma::KOD_PRZERWANY)
                m_przerwane = true;
            const PrzebiegGbak przebieg = OcenGbak(gbak.zlecenie, gbak.kod, RozmiarPliku(baza) > 0);
            if (przebieg.wynik == WynikGbak::Kod) {
                nieukonczone = PowodBleduBazyTymczasowej(wyjscie, baza);
                if (nieukonczone.isEmpty())
                    odrzucenie = PowodGbak(ZadanieGbak::Weryfikacja, przebieg);
            } else if (przebieg.wynik != WynikGbak::Udany) {
                nieukonczone = PowodGbak(ZadanieGbak::Weryfikacja, przebieg);
            } else {
                try {
                    odrzucenie = m_z.otwieranieBazy.otworz(baza, m_haslo);
                } catch (const BladZapasnika& blad) {
                    // No database can be opened at all (the client library cannot be loaded): nothing
                    // is known of the copy. The client's first line says why; the rest (the system's
                    // own words) goes to the log like gbak's output.
                    const qsizetype koniec = blad.tekst().indexOf(QLatin1Char('\n'));
                    nieukonczone =
                        QStringLiteral("nie można otworzyć bazy tymczasowej: ") + blad.tekst().left(koniec);
                    if (koniec >= 0)
                        wyjscie = blad.tekst().mid(koniec + 1);
                }
            }
        } catch (const std::exception&) {
            nieukonczone = PowodGbak(ZadanieGbak::Weryfikacja, NieudaneUruchomienieGbak());
        }
    }
    const bool usunieto = UsunPlikLubLacze(baza);
    if (!odrzucenie.isEmpty()) {
        m_log.dodaj(TEKST_WERYFIKACJA_NIEUDANA);
        if (!wyjscie.trimmed().isEmpty())
            m_log.dodaj(wyjscie);
        niepowodzenie(p, QStringLiteral("Weryfikacja kopii nie powiodła się: ") + odrzucenie);
        wpis.weryfikacja = WynikKroku::Blad;
    } else if (!nieukonczone.isEmpty()) {
        niepowodzenie(p, TEKST_WERYFIKACJA_NIEUKONCZONA + nieukonczone);
        if (!wyjscie.trimmed().isEmpty())
            m_log.dodaj(wyjscie);
        wpis.weryfikacja = WynikKroku::NieWykonano;
        wpis.bladPozaKrokami = true;
    } else {
        m_log.dodaj(TEKST_WERYFIKACJA_UDANA);
        wpis.weryfikacja = WynikKroku::Wykonano;
    }
    // What the check leaves behind goes at the next job; until then it is a failure of this one.
    if (wolne && !usunieto) {
        niepowodzenie(p, QStringLiteral("Nie można usunąć bazy tymczasowej weryfikacji ") +
                             QDir::toNativeSeparators(baza) + QLatin1Char('.'));
        wpis.bladPozaKrokami = wpis.bladPozaKrokami || wpis.weryfikacja != WynikKroku::Blad;
    }
}

// The reports' archive, then the program files' one. A step reports through `wykonaj` and asks
// `przerwano` before it starts (on the ZIP thread, the stop request itself).
void Archiwizacja::Zadanie::krokiZip(ProgramZadania& p, const Wykonanie& wykonaj,
                                     const std::function<bool()>& przerwano)
{
    const QString& katalogProgramu = p.katalogProgramu;
    if (m_wejscie.raporty && !przerwano()) {
        p.wpis.raporty =
            krokZip(p, wykonaj, QStringLiteral("Rozpoczęto archiwizację raportów: "),
                    QStringLiteral("Zakończono archiwizację raportów: "),
                    QStringLiteral("W trakcie archiwizacji raportów wystąpił błąd: "), ARCHIWUM_RAPORTOW,
                    {katalogProgramu + QStringLiteral("raporty") + SEP() + QStringLiteral("*.*")});
    }
    if (m_wejscie.pliki && !przerwano()) {
        QStringList specyfikacje{katalogProgramu + QStringLiteral("*.ini"),
                                 katalogProgramu + QStringLiteral("*.exe")};
        if (const RodzajProgramu* rodzaj = ZnajdzRodzaj(p.kod))
            for (const QString& dodatkowy : rodzaj->dodatkoweKatalogi)
                specyfikacje << katalogProgramu + dodatkowy;
        p.wpis.pliki = krokZip(p, wykonaj, QStringLiteral("Rozpoczęto archiwizację plików programu: "),
                               QStringLiteral("Zakończono archiwizację plików programu: "),
                               QStringLiteral("W trakcie archiwizacji plików programu wystąpił błąd: "),
                               ARCHIWUM_PLIKOW, specyfikacje);
    }
}

// One ZIP archive of the copy folder. Everything it shows (log lines, messages, failures) goes through
// `wykonaj`; it may run on the ZIP thread, so it touches nothing else of the job.
WynikKroku Archiwizacja::Zadanie::krokZip(const ProgramZadania& p, const Wykonanie& wykonaj,
                                          const QString& poczatek, const QString& koniec,
                                          const QString& bladKroku, const QString& nazwaArchiwum,
                                          const QStringList& specyfikacje)
{
    const QString archiwum = p.katalogKopii + SEP() + nazwaArchiwum;
    const KrokPostepu krokPostepu =
        nazwaArchiwum == ARCHIWUM_RAPORTOW ? KrokPostepu::Raporty : KrokPostepu::Pliki;
    const KrokWToku krok(m_postep, krokPostepu);
    auto dodaj = [&](const QString& linia) { wykonaj([this, linia] { m_log.dodaj(linia); }); };
    dodaj(QString());
    dodaj(poczatek + m_f.tekstDatyICzasu(m_z.zegar.teraz()));
    QStringList uwagi;
    QStringList problemy;
    bool udane = false;
    try {
        // Unchanged files take their compressed data from the same archive of the previous whole copy.
        if (m_wejscie.niezmienioneZPoprzedniej)
            m_z.zip.wskazWczesniejszeArchiwum(nazwaArchiwum == ARCHIWUM_RAPORTOW ? p.wczesniejszeRaporty
                                                                                : p.wczesniejszePliki);
        // The bytes written go to the step's progress as the writer tells them.
        class PostepKroku final : public PostepZip
        {
        public:
            PostepKroku(RelacjaPostepu& postep, KrokPostepu krok) : m_postep(postep), m_krok(krok) {}
            void zapisano(quint64 zapisane) override { m_postep.bajty(m_krok, zapisane); }

        private:
            RelacjaPostepu& m_postep;
            KrokPostepu m_krok;
        } postepKroku(m_postep, krokPostepu);
        // A stop request ends the step where the writer is, with the old archive kept.
        const WynikZip w =
            m_z.zip.dodajDoArchiwum(archiwum, p.katalogProgramu, specyfikacje, m_z.przerwanie, postepKroku);
        if (w.przerwano)
            throw BladZapasnika(TEKST_PRZERWANO);
        uwagi = w.uwagi;
        problemy = w.problemy;
        if (!problemy.isEmpty()) {
            // The ZIP writer tells the user of its own troubles.
            const IkonaKomunikatu ikona = w.zapisano ? IkonaKomunikatu::Ostrzezenie : IkonaKomunikatu::Blad;
            wykonaj([this, tekst = problemy.join(QLatin1Char('\n')), ikona] {
                m_z.komunikaty.pokaz(tekst, ikona);
            });
        }
        if (!w.zapisano && problemy.isEmpty())
            problemy << QStringLiteral("Nie zapisano archiwum ") + QDir::toNativeSeparators(archiwum) +
                            QLatin1Char('.');
        udane = w.zapisano && problemy.isEmpty();
    } catch (const BladZapasnika& b) {
        problemy << b.tekst();
    } catch (const std::exception& b) {
        problemy << QString::fromLocal8Bit(b.what());
    }
    // What the writer noted (a folder that is not there) is in the log; what it left out or could not
    // do too, and then the step is not "done".
    for (const QString& u : uwagi)
        dodaj(u);
    for (const QString& problem : problemy)
        dodaj(problem);
    dodaj((udane ? koniec : bladKroku) + m_f.tekstDatyICzasu(m_z.zegar.teraz()));
    if (!udane) {
        const QString opis = p.nazwa + QStringLiteral(", ") + nazwaArchiwum + QStringLiteral(": ") +
                             (problemy.isEmpty() ? QStringLiteral("błąd zapisu archiwum")
                                                 : problemy.join(QStringLiteral("; ")));
        wykonaj([this, opis] { dodajBlad(opis); });
    }
    dodaj(QString());
    return udane ? WynikKroku::Wykonano : WynikKroku::Blad;
}

void Archiwizacja::Zadanie::dodajZakonczenie()
{
    m_log.dodaj(QString());
    DodajKoniecZadania(m_log, RodzajZadania::Archiwizacja, m_z.zegar.teraz(), m_f);
}

// The log into the program's copy folder. A log that cannot be saved is a failure of the program,
// shown at once, and the job goes on with the next one.
void Archiwizacja::Zadanie::zapiszLog(const QString& katalogKopii, const QString& nazwa)
{
    try {
        m_log.zapisz(katalogKopii + SEP() + LOG_ARCHIWUM);
    } catch (const BladZapasnika& b) {
        pokazBlad(b.tekst());
        dodajBlad(nazwa + QStringLiteral(": ") + b.tekst());
    }
}

// The program's history record, once its log is saved. A record that cannot be written is reported
// like a log that cannot be saved, and the job goes on. With no archive folder there is no history
// to write to: the program's failure already says why.
void Archiwizacja::Zadanie::zapiszHistorie(ProgramZadania& p)
{
    if (!m_brakArchiwum.isEmpty())
        return;
    p.wpis.czasSekund = m_start.secsTo(m_z.zegar.teraz());
    try {
        m_z.zapisHistorii.zapisz(m_wejscie.archiwum, p.wpis);
    } catch (const BladZapasnika& b) {
        pokazBlad(b.tekst());
        dodajBlad(b.tekst());
    }
}

void Archiwizacja::Zadanie::dodajBlad(const QString& opis)
{
    m_wynik.bezBledow = false;
    m_wynik.bledy << opis;
}

// A failure's message box, once a job for the same text.
void Archiwizacja::Zadanie::pokazBlad(const QString& tekst)
{
    if (m_pokazaneBledy.contains(tekst))
        return;
    m_pokazaneBledy.insert(tekst);
    m_z.komunikaty.pokaz(tekst, IkonaKomunikatu::Blad);
}

// A failed step of the program: the line in its log, and in the job's failures with its name.
void Archiwizacja::Zadanie::niepowodzenie(const ProgramZadania& p, const QString& linia)
{
    m_log.dodaj(linia);
    dodajBlad(p.nazwa + QStringLiteral(": ") + linia);
}

void Archiwizacja::Zadanie::niepowodzenieBazy(ProgramZadania& p, const QString& linia)
{
    niepowodzenie(p, linia);
    p.wpis.baza = WynikKroku::Blad;
}

// A step that was to run and did not (the program skipped, the job stopped) failed.
void Archiwizacja::Zadanie::oznaczPominiete(ProgramZadania& p) const
{
    for (auto [wlaczony, krok] :
         {std::pair{m_wejscie.baza, &p.wpis.baza}, std::pair{m_wejscie.raporty, &p.wpis.raporty},
          std::pair{m_wejscie.pliki, &p.wpis.pliki}})
        if (wlaczony && *krok == WynikKroku::NieWykonano)
            *krok = WynikKroku::Blad;
}

// Asked between programs and steps; once true it stays true (also when gbak reported the stop).
bool Archiwizacja::Zadanie::czyPrzerwano()
{
    if (!m_przerwane && zadanoPrzerwania())
        m_przerwane = true;
    return m_przerwane;
}

// The stop request itself, safe to ask from the ZIP thread.
bool Archiwizacja::Zadanie::zadanoPrzerwania() const
{
    return m_z.przerwanie.czyPrzerwano();
}

void Archiwizacja::Zadanie::zapiszPrzerwanie()
{
    m_log.dodaj(QString());
    m_log.dodaj(TEKST_PRZERWANO);
    m_wynik.przerwano = true;
    dodajBlad(TEKST_PRZERWANO);
}

} // namespace zapasnik

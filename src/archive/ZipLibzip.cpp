#include "archive/ZipLibzip.h"

#include "archive/KompresjaRownolegla.h"
#include "platform/Konwencje.h"
#include "platform/TrwalyZapis.h"
#include "platform/UsuwanieDrzewa.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <zip.h>

namespace zapasnik {

namespace {

// Data in these formats is compressed already: deflating it again costs time and gains nothing.
const QSet<QString>& RozszerzeniaBezKompresji()
{
    static const QSet<QString> ZBIOR{
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("z"),    QStringLiteral("zip"),
        QStringLiteral("zoo"), QStringLiteral("arc"), QStringLiteral("lzh"),  QStringLiteral("arj"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("lha"),  QStringLiteral("rar"),
        QStringLiteral("ace"), QStringLiteral("cab"), QStringLiteral("gz"),   QStringLiteral("gzip"),
        QStringLiteral("jar"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("7zp"),
        QStringLiteral("mp3"), QStringLiteral("wmv"), QStringLiteral("wma"),  QStringLiteral("dvr-ms"),
        QStringLiteral("avi"),
    };
    return ZBIOR;
}

// How the archive looks up the names it holds: as the file system compares them.
zip_flags_t SzukanieNazw()
{
    return platforma::NazwyPlikowBezWielkosciLiter() ? ZIP_FL_NOCASE : 0;
}

// libzip takes UTF-8 paths on Windows (and turns them into the wide names there); the file system's
// names are those UTF-8 bytes on Linux.
QByteArray SciezkaDlaLibzip(const QString& sciezka)
{
    return QDir::toNativeSeparators(sciezka).toUtf8();
}

QString Natywna(const QString& sciezka)
{
    return QDir::toNativeSeparators(sciezka);
}

// A key under which two spellings of one path compare equal.
QString KluczSciezki(const QString& sciezka)
{
    return platforma::NazwyPlikowBezWielkosciLiter() ? sciezka.toCaseFolded() : sciezka;
}

bool CzySeparator(QChar znak)
{
    return platforma::CzySeparatorSciezki(znak.unicode());
}

QString Bezwzgledna(const QString& katalog)
{
    return QDir::cleanPath(QDir(katalog).absolutePath());
}

// The workers' budget when an earlier archive gives data (see dodajDoArchiwum).
constexpr std::size_t BUDZET_Z_WCZESNIEJSZYM = std::size_t(16) << 20;

const QString NIECZYTELNY = QStringLiteral("Pominięto plik, którego nie można odczytać: ");

// "*" any run, "?" one character; both strings case-folded already.
bool PasujeGlob(QStringView nazwa, QStringView wzorzec)
{
    qsizetype n = 0, w = 0;
    qsizetype gwiazdka = -1, powrot = 0;
    while (n < nazwa.size()) {
        if (w < wzorzec.size() && (wzorzec[w] == QLatin1Char('?') || wzorzec[w] == nazwa[n])) {
            ++n;
            ++w;
        } else if (w < wzorzec.size() && wzorzec[w] == QLatin1Char('*')) {
            gwiazdka = w++;
            powrot = n;
        } else if (gwiazdka >= 0) {
            w = gwiazdka + 1;
            n = ++powrot;
        } else {
            return false;
        }
    }
    while (w < wzorzec.size() && wzorzec[w] == QLatin1Char('*'))
        ++w;
    return w == wzorzec.size();
}

// The stop request, met in our own code: it ends the call with the old archive kept.
struct PrzerwanoZapis
{
};

// Tells the caller of the bytes written and asks its stop request, at most once per interval. An
// exception out of the progress report is kept until control is back in our own code: it must not
// cross libzip's C frames.
class Pompa
{
public:
    Pompa(const Przerwanie& przerwanie, PostepZip& postep, const std::atomic<quint64>& zapisane,
          std::chrono::milliseconds odstep)
        : m_przerwanie(przerwanie), m_postep(postep), m_zapisane(zapisane), m_odstep(odstep)
    {
        m_zegar.start();
    }

    void pompuj() noexcept
    {
        if (m_blad || m_przerwano || m_zegar.elapsed() < m_odstep.count())
            return;
        try {
            m_postep.zapisano(m_zapisane.load(std::memory_order_relaxed));
            m_przerwano = m_przerwanie.czyPrzerwano();
        } catch (...) {
            m_blad = std::current_exception();
        }
        m_zegar.restart();
    }

    // True once the work is to stop: the stop request came, or the progress report failed.
    bool przerwano() const { return m_przerwano || m_blad; }
    void rzucJesliPrzerwano() const
    {
        if (m_blad)
            std::rethrow_exception(m_blad);
        if (m_przerwano)
            throw PrzerwanoZapis{};
    }

private:
    const Przerwanie& m_przerwanie;
    PostepZip& m_postep;
    const std::atomic<quint64>& m_zapisane;
    std::chrono::milliseconds m_odstep;
    QElapsedTimer m_zegar;
    bool m_przerwano = false;
    std::exception_ptr m_blad;
};

struct PlikDoArchiwum
{
    QString sciezka;
    QString nazwa; // the entry name, "/" between folders
};

QString Sciezka(const QString& katalog, const QString& nazwa)
{
    return katalog.endsWith(QLatin1Char('/')) ? katalog + nazwa : katalog + QLatin1Char('/') + nazwa;
}

// Files before folders, each by name, as a folder listing shows them.
bool PrzedWpisem(const platforma::WpisKatalogu& a, const platforma::WpisKatalogu& b)
{
    const bool katalogA = a.rodzaj == platforma::RodzajWpisu::Katalog;
    const bool katalogB = b.rodzaj == platforma::RodzajWpisu::Katalog;
    if (katalogA != katalogB)
        return katalogB;
    return a.nazwa < b.nazwa;
}

// Gathers the files of the specifications, checking that each can be read. Everything that cannot be
// taken is named in `problemy`.
class Zbieracz
{
public:
    Zbieracz(const QString& archiwum, Pompa& pompa)
        : m_kluczArchiwum(KluczSciezki(QDir::cleanPath(QFileInfo(archiwum).absoluteFilePath()))),
          m_pompa(pompa)
    {
    }

    void przejdzKatalog(const QString& katalog, const QStringList& wzorce)
    {
        const QString poczatek = Bezwzgledna(katalog);
        if (platforma::CzySciezkaZaDluga(poczatek.toStdString())) {
            dodajProblem(QStringLiteral("Pominięto katalog o zbyt długiej ścieżce: "), poczatek);
            return;
        }
        // A folder that is not there holds nothing to take (a program without reports).
        if (!QFileInfo(poczatek).isDir())
            return;
        // A link to a folder above the start would lead back into it: those folders count as walked.
        QList<platforma::Tozsamosc> przodkowie;
        for (QString wyzej = QFileInfo(poczatek).absolutePath();;) {
            platforma::Tozsamosc tozsamosc;
            if (platforma::CzytajTozsamosc(wyzej.toStdString(), tozsamosc))
                przodkowie.append(tozsamosc);
            const QString nastepny = QFileInfo(wyzej).absolutePath();
            if (nastepny == wyzej)
                break;
            wyzej = nastepny;
        }
        przejdz(poczatek, wzorce, przodkowie);
    }

    QList<PlikDoArchiwum> pliki;
    QStringList problemy;

private:
    static bool Pasuje(const QString& nazwa, const QStringList& wzorce)
    {
        for (const QString& wzorzec : wzorce) {
            if (ZipLibzip::PasujeDoWzorca(nazwa, wzorzec))
                return true;
        }
        return false;
    }

    // Walks `katalog` and its subfolders. Links to folders are followed; `przodkowie` holds the folders
    // on the way down, so that a link (or a mount) leading back up ends there instead of going round.
    void przejdz(const QString& katalog, const QStringList& wzorce, QList<platforma::Tozsamosc>& przodkowie)
    {
        std::vector<platforma::WpisKatalogu> wpisy;
        platforma::Tozsamosc tozsamosc;
        if (!platforma::CzytajKatalog(katalog.toStdString(), wpisy, tozsamosc)) {
            dodajProblem(QStringLiteral("Pominięto katalog, którego nie można odczytać: "), katalog);
            return;
        }
        if (przodkowie.contains(tozsamosc)) // everything there is taken already
            return;
        przodkowie.append(tozsamosc);
        std::sort(wpisy.begin(), wpisy.end(), PrzedWpisem);
        for (const platforma::WpisKatalogu& wpis : wpisy) {
            m_pompa.pompuj();
            m_pompa.rzucJesliPrzerwano();
            // Hidden files and folders are left out (a leading dot here, the hidden attribute on Windows).
            if (wpis.ukryty)
                continue;
            const QString nazwa = QString::fromStdString(wpis.nazwa);
            const QString sciezka = Sciezka(katalog, nazwa);
            switch (wpis.rodzaj) {
            case platforma::RodzajWpisu::Katalog:
                if (!wpis.poprawnaNazwa)
                    dodajProblem(QStringLiteral("Pominięto katalog o nazwie niezgodnej z kodowaniem systemu "
                                                "plików: "),
                                 sciezka);
                else if (platforma::CzySciezkaZaDluga(sciezka.toStdString()))
                    dodajProblem(QStringLiteral("Pominięto katalog o zbyt długiej ścieżce: "), sciezka);
                else
                    przejdz(sciezka, wzorce, przodkowie);
                break;
            case platforma::RodzajWpisu::Plik: // a link to a file gives the file's content
                if (!Pasuje(nazwa, wzorce))
                    break;
                if (!wpis.poprawnaNazwa)
                    dodajProblem(QStringLiteral("Pominięto plik o nazwie niezgodnej z kodowaniem systemu "
                                                "plików: "),
                                 sciezka);
                else if (platforma::CzySciezkaZaDluga(sciezka.toStdString()))
                    dodajProblem(QStringLiteral("Pominięto plik o zbyt długiej ścieżce: "), sciezka);
                else
                    dodaj(sciezka);
                break;
            case platforma::RodzajWpisu::Brak: // a link that leads nowhere
                if (Pasuje(nazwa, wzorce))
                    dodajProblem(NIECZYTELNY, sciezka);
                break;
            case platforma::RodzajWpisu::Inny: // FIFOs, sockets and devices hold no data to keep
                break;
            }
        }
        przodkowie.removeLast();
    }

    // False when a file of this entry name is taken already.
    bool zajmijNazwe(const QString& nazwa)
    {
        const QString klucz = KluczSciezki(nazwa);
        if (m_nazwy.contains(klucz))
            return false;
        m_nazwy.insert(klucz);
        return true;
    }

    // Specifications of one program overlap ("*.ini" and "Platnik/*.*"): a path is named once.
    void dodajProblem(const QString& opis, const QString& sciezka)
    {
        const QString tekst = opis + Natywna(sciezka);
        if (!problemy.contains(tekst))
            problemy.append(tekst);
    }

    void dodaj(const QString& sciezka)
    {
        if (KluczSciezki(sciezka) == m_kluczArchiwum) // the archive never takes itself in
            return;
        const QString nazwa = ZipLibzip::NazwaWpisu(sciezka);
        if (!zajmijNazwe(nazwa))
            return;
        // libzip opens the files only while it writes, and one file it cannot open there fails the
        // whole archive: an unreadable file is left out now.
        QFile plik(sciezka);
        if (!plik.open(QIODevice::ReadOnly)) {
            dodajProblem(NIECZYTELNY, sciezka);
            return;
        }
        pliki.append({sciezka, nazwa});
    }

    QString m_kluczArchiwum;
    Pompa& m_pompa;
    QSet<QString> m_nazwy;
};

// The folders on disk that the folder part `katalog` of a specification names. Below the program's
// folder `katalogBazowy` each name is matched without regard to letter case: the served programs come
// from Windows, where "raporty", "Raporty" and "RAPORTY" are one folder. Where several folders differ
// only by case, all of them are taken (each keeps its own name in the entries) and a note names them:
// a backup leaves nothing out. The folders above, and a specification outside the program's folder, are
// taken as written. A folder that is not there is a note; one whose parent cannot be listed, a problem.
struct KatalogiSpecyfikacji
{
    QStringList katalogi;
    QStringList uwagi;
    QStringList problemy;
};

KatalogiSpecyfikacji ZnajdzKatalogi(const QString& katalog, const QString& katalogBazowy)
{
    KatalogiSpecyfikacji wynik;
    const QString pelny = Bezwzgledna(katalog);
    QStringList czesci;
    QStringList biezace{pelny};
    if (!katalogBazowy.isEmpty()) {
        QString przedrostek = Bezwzgledna(katalogBazowy);
        if (!przedrostek.endsWith(QLatin1Char('/')))
            przedrostek += QLatin1Char('/');
        if (KluczSciezki(pelny).startsWith(KluczSciezki(przedrostek))) {
            czesci = pelny.mid(przedrostek.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            biezace = {pelny.left(przedrostek.size())};
        }
    }
    for (const QString& czesc : std::as_const(czesci)) {
        const QString szukana = czesc.toCaseFolded();
        QStringList nastepne;
        for (const QString& rodzic : std::as_const(biezace)) {
            std::vector<platforma::WpisKatalogu> wpisy;
            platforma::Tozsamosc tozsamosc;
            if (!platforma::CzytajKatalog(rodzic.toStdString(), wpisy, tozsamosc)) {
                // Only the name as written can be tried in a folder that cannot be listed.
                if (QFileInfo(Sciezka(rodzic, czesc)).isDir())
                    nastepne.append(Sciezka(rodzic, czesc));
                else if (QFileInfo(rodzic).isDir())
                    wynik.problemy.append(QStringLiteral("Pominięto katalog, którego nie można odczytać: ") +
                                          Natywna(rodzic));
                continue;
            }
            QStringList znalezione;
            for (const platforma::WpisKatalogu& wpis : wpisy) {
                const QString nazwa = QString::fromStdString(wpis.nazwa);
                if (wpis.rodzaj == platforma::RodzajWpisu::Katalog && wpis.poprawnaNazwa &&
                    nazwa.toCaseFolded() == szukana)
                    znalezione.append(Sciezka(rodzic, nazwa));
            }
            znalezione.sort();
            if (znalezione.size() > 1) {
                QStringList natywne;
                for (const QString& z : std::as_const(znalezione))
                    natywne.append(Natywna(z));
                wynik.uwagi.append(QStringLiteral("Katalogi różniące się tylko wielkością liter są "
                                                  "archiwizowane wszystkie: ") +
                                   natywne.join(QStringLiteral(", ")));
            }
            nastepne.append(znalezione);
        }
        biezace = nastepne;
        if (biezace.isEmpty())
            break;
    }
    if (czesci.isEmpty() && !QFileInfo(pelny).isDir())
        biezace.clear();
    if (biezace.isEmpty() && wynik.problemy.isEmpty())
        wynik.uwagi.append(
            QStringLiteral("Brak katalogu %1, więc nic z niego nie zarchiwizowano.").arg(Natywna(pelny)));
    wynik.katalogi = biezace;
    return wynik;
}

struct ZwalniaczZip
{
    void operator()(zip_t* za) const { zip_discard(za); }
};

// The archive at `sciezka` opened for reading only; null when it cannot be (gone, damaged, no archive).
zip_t* OtworzDoCzytania(const QString& sciezka)
{
    zip_error_t blad;
    zip_error_init(&blad);
    zip_t* za = nullptr;
    if (zip_source_t* zrodlo = zip_source_file_create(SciezkaDlaLibzip(sciezka).constData(), 0, -1, &blad)) {
        za = zip_open_from_source(zrodlo, ZIP_RDONLY, &blad);
        if (!za)
            zip_source_free(zrodlo);
    }
    zip_error_fini(&blad);
    return za;
}

// The DOS date and time an entry keeps of a moment (local time, two-second steps).
quint32 CzasDos(std::time_t czas)
{
    const QDateTime chwila = QDateTime::fromSecsSinceEpoch(qint64(czas));
    const QDate d = chwila.date();
    const QTime t = chwila.time();
    if (d.year() < 1980)
        return (1 << 5 | 1) << 16;
    return quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day()) << 16 |
           quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
}

// The entry of the earlier archive that may hold the data of the file `nazwa` of `rozmiar` bytes
// modified at `czas`: the same name, size and time, deflated, not encrypted.
std::optional<KompresjaRownolegla::WpisWczesniejszy>
WpisWczesniejszego(zip_t* za, const QByteArray& nazwa, zip_uint64_t rozmiar, std::time_t czas)
{
    if (!za)
        return std::nullopt;
    const zip_int64_t indeks = zip_name_locate(za, nazwa.constData(), ZIP_FL_ENC_RAW);
    if (indeks < 0)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t POTRZEBNE =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
    if (zip_stat_index(za, zip_uint64_t(indeks), ZIP_FL_ENC_RAW, &st) != 0 ||
        (st.valid & POTRZEBNE) != POTRZEBNE || st.size != rozmiar || st.comp_method != ZIP_CM_DEFLATE ||
        ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) ||
        CzasDos(st.mtime) != CzasDos(czas))
        return std::nullopt;
    return KompresjaRownolegla::WpisWczesniejszy{zip_uint64_t(indeks), nazwa, st.crc, st.comp_size};
}

// The archive's file as libzip reads and writes it, so that a new archive is on the disk before it
// takes the archive's name. libzip's own file sources do the work: one reads the archive as it is; the
// other writes the new archive (into its temporary file "<archive>.tmp.XXXXXX", renamed to
// "<archive>.tmp" when complete), which is then put on the disk and given the archive's name together
// with the folder (ZamienPlikTrwale). libzip alone would rename its temporary file straight to the
// archive's name with nothing flushed. The object outlives the source it gives (libzip frees the
// source, not the object) and keeps the reason of a failure of its own.
class PlikArchiwum
{
public:
    // `zapisane` counts the bytes written into the new archive.
    PlikArchiwum(const QString& archiwum, std::atomic<quint64>& zapisane)
        : m_archiwum(archiwum), m_nowy(archiwum + ROZSZERZENIE_NOWEGO), m_zapisane(zapisane)
    {
        zip_error_init(&m_blad);
    }
    ~PlikArchiwum()
    {
        zwolnij();
        zip_error_fini(&m_blad);
    }
    PlikArchiwum(const PlikArchiwum&) = delete;
    PlikArchiwum& operator=(const PlikArchiwum&) = delete;

    // The source for zip_open_from_source; null (the reason in `blad`) when it cannot be made.
    zip_source_t* zrodlo(zip_error_t* blad)
    {
        m_czytanie = zip_source_file_create(SciezkaDlaLibzip(m_archiwum).constData(), 0, -1, blad);
        if (!m_czytanie)
            return nullptr;
        return zip_source_function_create(&PlikArchiwum::Polecenie, this, blad);
    }

    // What went wrong in this object's own step (the flush and the rename), empty otherwise.
    const QString& opisBledu() const { return m_opis; }

    static inline const QString ROZSZERZENIE_NOWEGO = QStringLiteral(".tmp");

private:
    static zip_int64_t Polecenie(void* stan, void* dane, zip_uint64_t dlugosc, zip_source_cmd_t polecenie)
    {
        auto* plik = static_cast<PlikArchiwum*>(stan);
        try {
            return plik->wykonaj(dane, dlugosc, polecenie);
        } catch (...) { // nothing may cross libzip's C frames
            zip_error_set(&plik->m_blad, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

    // Takes over the error of one of libzip's sources.
    zip_int64_t bladZrodla(zip_source_t* z)
    {
        const zip_error_t* blad = zip_source_error(z);
        zip_error_set(&m_blad, zip_error_code_zip(blad), zip_error_code_system(blad));
        return -1;
    }

    zip_int64_t wykonaj(void* dane, zip_uint64_t dlugosc, zip_source_cmd_t polecenie)
    {
        switch (polecenie) {
        case ZIP_SOURCE_SUPPORTS:
            return obslugiwane();
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_blad, dane, dlugosc);
        case ZIP_SOURCE_FREE:
            zwolnij();
            return 0;
        case ZIP_SOURCE_ACCEPT_EMPTY: // an empty file is no archive, as for libzip's file source
            return 0;

        case ZIP_SOURCE_STAT:
            if (dlugosc < sizeof(zip_stat_t))
                return -1;
            if (zip_source_stat(m_czytanie, static_cast<zip_stat_t*>(dane)) < 0)
                return bladZrodla(m_czytanie);
            return sizeof(zip_stat_t);
        case ZIP_SOURCE_OPEN:
            return zip_source_open(m_czytanie) < 0 ? bladZrodla(m_czytanie) : 0;
        case ZIP_SOURCE_READ: {
            const zip_int64_t n = zip_source_read(m_czytanie, dane, dlugosc);
            return n < 0 ? bladZrodla(m_czytanie) : n;
        }
        case ZIP_SOURCE_SEEK: {
            const auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, dane, dlugosc, &m_blad);
            if (!a)
                return -1;
            return zip_source_seek(m_czytanie, a->offset, a->whence) < 0 ? bladZrodla(m_czytanie) : 0;
        }
        case ZIP_SOURCE_TELL: {
            const zip_int64_t n = zip_source_tell(m_czytanie);
            return n < 0 ? bladZrodla(m_czytanie) : n;
        }
        case ZIP_SOURCE_CLOSE:
            return zip_source_close(m_czytanie) < 0 ? bladZrodla(m_czytanie) : 0;

        case ZIP_SOURCE_BEGIN_WRITE:
            return zacznijZapis();
        case ZIP_SOURCE_WRITE: {
            const zip_int64_t n = zip_source_write(m_zapis, dane, dlugosc);
            if (n > 0)
                m_zapisane.fetch_add(quint64(n), std::memory_order_relaxed);
            return n < 0 ? bladZrodla(m_zapis) : n;
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            const auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, dane, dlugosc, &m_blad);
            if (!a)
                return -1;
            return zip_source_seek_write(m_zapis, a->offset, a->whence) < 0 ? bladZrodla(m_zapis) : 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const zip_int64_t n = zip_source_tell_write(m_zapis);
            return n < 0 ? bladZrodla(m_zapis) : n;
        }
        case ZIP_SOURCE_COMMIT_WRITE:
            return zatwierdz();
        case ZIP_SOURCE_ROLLBACK_WRITE:
            porzucZapis();
            return 0;
        case ZIP_SOURCE_REMOVE: // an archive left with no entries
            if (!QFile::remove(m_archiwum)) {
                zip_error_set(&m_blad, ZIP_ER_REMOVE, 0);
                return -1;
            }
            return 0;
        default:
            zip_error_set(&m_blad, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // As libzip's file source: an archive to be made or a file that can be replaced is read and
    // written; anything else (a folder) is offered for reading only, which libzip refuses.
    zip_int64_t obslugiwane() const
    {
        const QFileInfo info(m_archiwum);
        const zip_int64_t zapis =
            !info.exists() || info.isFile() ? ZIP_SOURCE_SUPPORTS_WRITABLE : ZIP_SOURCE_SUPPORTS_READABLE;
        return zapis | zip_source_make_command_bitmap(ZIP_SOURCE_ACCEPT_EMPTY, -1);
    }

    zip_int64_t zacznijZapis()
    {
        porzucZapis();
        // What a write cut short left under the name goes first (a link itself, never what it names).
        if (QFileInfo(m_nowy).exists() || QFileInfo(m_nowy).isSymLink())
            QFile::remove(m_nowy);
        zip_error_t blad;
        zip_error_init(&blad);
        m_zapis = zip_source_file_create(SciezkaDlaLibzip(m_nowy).constData(), 0, -1, &blad);
        if (!m_zapis) {
            zip_error_set(&m_blad, zip_error_code_zip(&blad), zip_error_code_system(&blad));
            zip_error_fini(&blad);
            return -1;
        }
        zip_error_fini(&blad);
        return zip_source_begin_write(m_zapis) < 0 ? bladZrodla(m_zapis) : 0;
    }

    zip_int64_t zatwierdz()
    {
        // libzip's source closes its temporary file and renames it to the new archive's name.
        if (zip_source_commit_write(m_zapis) < 0)
            return bladZrodla(m_zapis);
        zip_source_free(m_zapis);
        m_zapis = nullptr;
        // An archive that is added to keeps its permissions, as libzip keeps them.
        const QFileInfo stary(m_archiwum);
        if (stary.isFile())
            QFile::setPermissions(m_nowy, stary.permissions());
        std::string opis;
        if (!platforma::ZamienPlikTrwale(QDir::toNativeSeparators(m_nowy).toStdString(),
                                         QDir::toNativeSeparators(m_archiwum).toStdString(), &opis)) {
            m_opis = QString::fromStdString(opis);
            QFile::remove(m_nowy);
            zip_error_set(&m_blad, ZIP_ER_RENAME, 0);
            return -1;
        }
        return 0;
    }

    // Whatever was written goes: libzip's temporary file, and the new archive not yet named.
    void porzucZapis()
    {
        if (!m_zapis)
            return;
        zip_source_rollback_write(m_zapis);
        zip_source_free(m_zapis);
        m_zapis = nullptr;
        QFile::remove(m_nowy);
    }

    void zwolnij()
    {
        porzucZapis();
        zip_source_free(m_czytanie);
        m_czytanie = nullptr;
    }

    QString m_archiwum;
    QString m_nowy; // the complete new archive before it takes the archive's name
    zip_source_t* m_czytanie = nullptr;
    zip_source_t* m_zapis = nullptr;
    std::atomic<quint64>& m_zapisane;
    zip_error_t m_blad;
    QString m_opis;
};

} // namespace

ZipLibzip::ZipLibzip() : ZipLibzip(Ustawienia()) {}

ZipLibzip::ZipLibzip(const Ustawienia& ustawienia)
    : m_poziom(qBound(1, ustawienia.poziomKompresji, 9)),
      m_watki(ustawienia.watki < 0 ? int(std::max(1u, std::thread::hardware_concurrency()))
                                   : ustawienia.watki),
      m_odstepPompy(ustawienia.odstepPompy), m_budzet(ustawienia.budzet),
      m_granicaCalosci(ustawienia.granicaCalosci), m_czesc(ustawienia.czesc),
      m_inflacjaWCalosci(ustawienia.inflacjaWCalosci)
{
}

bool ZipLibzip::PasujeDoWzorca(const QString& nazwa, const QString& wzorzec)
{
    if (wzorzec == QLatin1String("*") || wzorzec == QLatin1String("*.*"))
        return true;
    const QString n = nazwa.toCaseFolded();
    const QString w = wzorzec.toCaseFolded();
    if (w.endsWith(QLatin1String(".*")) && PasujeGlob(n, QStringView(w).chopped(2)))
        return true;
    return PasujeGlob(n, w);
}

QString ZipLibzip::NazwaWpisu(const QString& sciezka)
{
    const QString bezwzgledna = QDir::fromNativeSeparators(sciezka);
    // A network share: the server and the share name come first.
    if (bezwzgledna.startsWith(QLatin1String("//")))
        return bezwzgledna.mid(2);
    // A drive: its letter comes first, so that C:\Lipa and D:\Lipa give names of their own.
    if (bezwzgledna.size() >= 3 && bezwzgledna[1] == QLatin1Char(':') && bezwzgledna[2] == QLatin1Char('/') &&
        bezwzgledna[0].unicode() < 0x80 && bezwzgledna[0].isLetter())
        return bezwzgledna[0].toUpper() + bezwzgledna.mid(2);
    qsizetype poczatek = 0;
    while (poczatek < bezwzgledna.size() && bezwzgledna[poczatek] == QLatin1Char('/'))
        ++poczatek;
    return bezwzgledna.mid(poczatek);
}

bool ZipLibzip::CzyBezKompresji(const QString& nazwaPliku)
{
    const qsizetype kropka = nazwaPliku.lastIndexOf(QLatin1Char('.'));
    if (kropka < 0)
        return false;
    return RozszerzeniaBezKompresji().contains(nazwaPliku.mid(kropka + 1).toLower());
}

WynikZip ZipLibzip::dodajDoArchiwum(const QString& archiwum, const QString& katalogBazowy,
                                    const QStringList& specyfikacje, const Przerwanie& przerwanie,
                                    PostepZip& postep)
{
    std::atomic<quint64> zapisane{0};
    WynikZip wynik;
    try {
        wynik = zapisz(archiwum, katalogBazowy, specyfikacje, przerwanie, postep, zapisane);
    } catch (const PrzerwanoZapis&) {
        wynik = WynikZip();
        wynik.zapisano = false;
        wynik.przerwano = true;
    }
    postep.zapisano(zapisane.load(std::memory_order_relaxed));
    return wynik;
}

WynikZip ZipLibzip::zapisz(const QString& archiwum, const QString& katalogBazowy,
                           const QStringList& specyfikacje, const Przerwanie& przerwanie, PostepZip& postep,
                           std::atomic<quint64>& zapisane)
{
    WynikZip wynik;
    // The earlier archive serves this call only; the archive being written is never its own source.
    QString wczesniejsze = std::exchange(m_wczesniejsze, QString());
    if (!wczesniejsze.isEmpty() && KluczSciezki(Bezwzgledna(wczesniejsze)) ==
                                       KluczSciezki(QDir::cleanPath(QFileInfo(archiwum).absoluteFilePath())))
        wczesniejsze.clear();
    Pompa pompa(przerwanie, postep, zapisane, m_odstepPompy);

    // Each specification is a folder and a wildcard; specifications of one folder are walked together.
    QStringList katalogi;
    QList<QStringList> wzorce;
    QStringList problemySpecyfikacji;
    for (const QString& specyfikacja : specyfikacje) {
        qsizetype separator = specyfikacja.size() - 1;
        while (separator >= 0 && !CzySeparator(specyfikacja[separator]))
            --separator;
        QString katalog = separator < 0 ? katalogBazowy : specyfikacja.left(separator);
        if (separator == 0)
            katalog = specyfikacja.left(1); // the root
        if (katalog.size() == 2 && platforma::ZaczynaSieOdDysku(katalog.toStdString()))
            katalog += QLatin1Char('/'); // "C:\*.ini": the root of the drive, not its current folder
        QString wzorzec = specyfikacja.mid(separator + 1);
        if (wzorzec.isEmpty())
            wzorzec = QStringLiteral("*");
        const KatalogiSpecyfikacji znalezione = ZnajdzKatalogi(katalog, katalogBazowy);
        for (const QString& tekst : znalezione.uwagi)
            if (!wynik.uwagi.contains(tekst))
                wynik.uwagi.append(tekst);
        for (const QString& tekst : znalezione.problemy)
            if (!problemySpecyfikacji.contains(tekst))
                problemySpecyfikacji.append(tekst);
        for (const QString& naDysku : znalezione.katalogi) {
            const QString klucz = KluczSciezki(Bezwzgledna(naDysku));
            qsizetype i = 0;
            while (i < katalogi.size() && KluczSciezki(Bezwzgledna(katalogi[i])) != klucz)
                ++i;
            if (i == katalogi.size()) {
                katalogi.append(naDysku);
                wzorce.append(QStringList());
            }
            wzorce[i].append(wzorzec);
        }
    }

    // libzip would read the archive the link leads to and put a file of its own in the link's place.
    const QFileInfo infoArchiwum(archiwum);
    if (infoArchiwum.isSymLink() || infoArchiwum.isJunction()) {
        wynik.zapisano = false;
        wynik.problemy.append(QStringLiteral("Nie zapisano archiwum, bo jego ścieżka jest dowiązaniem: ") +
                              Natywna(archiwum));
        return wynik;
    }

    Zbieracz zbieracz(archiwum, pompa);
    for (qsizetype i = 0; i < katalogi.size(); ++i)
        zbieracz.przejdzKatalog(katalogi[i], wzorce[i]);
    wynik.problemy = problemySpecyfikacji + zbieracz.problemy;

    // Nothing to add: an existing archive stays as it is, a missing one is not made.
    if (zbieracz.pliki.isEmpty())
        return wynik;

    const QString katalogArchiwum = QFileInfo(archiwum).absolutePath();
    if (!QDir().mkpath(katalogArchiwum)) {
        wynik.zapisano = false;
        wynik.problemy.append(QStringLiteral("Nie można utworzyć katalogu archiwum: ") +
                              Natywna(katalogArchiwum));
        return wynik;
    }

    // The workers that compress the deflated entries ahead of libzip's writing. While libzip waits for
    // one of them, the pump runs as it does while libzip works.
    std::unique_ptr<KompresjaRownolegla> kompresja;
    if (m_watki > 0) {
        KompresjaRownolegla::Ustawienia ustawienia;
        ustawienia.watki = m_watki;
        ustawienia.poziom = m_poziom;
        // Data taken from the earlier archive are ready long before libzip writes them: they would
        // keep the whole budget filled. Held to less, they leave the process its usual size.
        ustawienia.budzet = wczesniejsze.isEmpty() ? m_budzet : std::min(m_budzet, BUDZET_Z_WCZESNIEJSZYM);
        ustawienia.granicaCalosci = m_granicaCalosci;
        ustawienia.czesc = m_czesc;
        ustawienia.inflacjaWCalosci = m_inflacjaWCalosci;
        if (!wczesniejsze.isEmpty())
            ustawienia.wczesniejszeArchiwum = SciezkaDlaLibzip(wczesniejsze);
        kompresja = std::make_unique<KompresjaRownolegla>(ustawienia, [&pompa] {
            pompa.pompuj();
            return !pompa.przerwano();
        });
    }

    // Without ZIP_TRUNCATE: an existing archive is added to. A file that is not a ZIP archive is
    // refused here and left alone.
    PlikArchiwum plikArchiwum(archiwum, zapisane);
    zip_error_t bladOtwarcia;
    zip_error_init(&bladOtwarcia);
    zip_source_t* zrodloArchiwum = plikArchiwum.zrodlo(&bladOtwarcia);
    std::unique_ptr<zip_t, ZwalniaczZip> za(
        zrodloArchiwum ? zip_open_from_source(zrodloArchiwum, ZIP_CREATE, &bladOtwarcia) : nullptr);
    if (!za) {
        zip_source_free(zrodloArchiwum);
        wynik.zapisano = false;
        wynik.problemy.append(QStringLiteral("Nie można otworzyć archiwum ") + Natywna(archiwum) +
                              QStringLiteral(": ") +
                              QString::fromLocal8Bit(zip_error_strerror(&bladOtwarcia)));
        zip_error_fini(&bladOtwarcia);
        return wynik;
    }
    zip_error_fini(&bladOtwarcia);

    // The earlier archive's directory, where the files look for their entries; the workers read the
    // data themselves.
    std::unique_ptr<zip_t, ZwalniaczZip> poprzednie;
    if (kompresja && !wczesniejsze.isEmpty())
        poprzednie.reset(OtworzDoCzytania(wczesniejsze));

    for (const PlikDoArchiwum& plik : std::as_const(zbieracz.pliki)) {
        pompa.pompuj();
        pompa.rzucJesliPrzerwano();
        // Every job writes into a copy folder of its own: an entry already there was written earlier in
        // this job and is never replaced.
        const QByteArray nazwa = plik.nazwa.toUtf8();
        if (zip_name_locate(za.get(), nazwa.constData(), SzukanieNazw()) >= 0) {
            wynik.problemy.append(QStringLiteral("Pominięto plik, którego nazwa jest już w archiwum: ") +
                                  Natywna(plik.sciezka));
            continue;
        }
        zip_error_t blad;
        zip_error_init(&blad);
        // The file is read from disk in small blocks while the archive is written, never held whole.
        zip_source_t* zrodlo =
            zip_source_file_create(SciezkaDlaLibzip(plik.sciezka).constData(), 0, 0, &blad);
        zip_error_fini(&blad);
        if (!zrodlo) {
            wynik.problemy.append(NIECZYTELNY + Natywna(plik.sciezka));
            continue;
        }
        const bool bezKompresji = CzyBezKompresji(plik.nazwa);
        bool przezLibzip = true;
        if (kompresja && !bezKompresji) {
            // A worker deflates the file; its entry keeps the time and attributes libzip's own source
            // gives. An empty file, or one libzip cannot tell the size of, stays with libzip.
            zip_stat_t st;
            zip_stat_init(&st);
            zip_file_attributes_t atrybuty;
            zip_file_attributes_init(&atrybuty);
            if (zip_source_stat(zrodlo, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
                (st.valid & ZIP_STAT_MTIME) && st.size > 0 &&
                zip_source_get_file_attributes(zrodlo, &atrybuty) == 0) {
                const std::optional<KompresjaRownolegla::WpisWczesniejszy> wczesniejszy =
                    WpisWczesniejszego(poprzednie.get(), nazwa, st.size, st.mtime);
                zip_error_init(&blad);
                zip_source_t* skompresowane =
                    kompresja->dodaj(SciezkaDlaLibzip(plik.sciezka), st.size, st.mtime, atrybuty, &blad,
                                     wczesniejszy ? &*wczesniejszy : nullptr);
                zip_error_fini(&blad);
                if (skompresowane) {
                    zip_source_free(zrodlo);
                    zrodlo = skompresowane;
                    przezLibzip = false;
                }
            }
        }
        const zip_int64_t indeks = zip_file_add(za.get(), nazwa.constData(), zrodlo, ZIP_FL_ENC_UTF_8);
        if (indeks < 0) {
            zip_source_free(zrodlo);
            wynik.problemy.append(QStringLiteral("Nie można dodać pliku do archiwum: ") +
                                  Natywna(plik.sciezka) + QStringLiteral(" (") +
                                  QString::fromLocal8Bit(zip_strerror(za.get())) + QStringLiteral(")"));
            continue;
        }
        // libzip's own default level is 9; the level is set for every entry it compresses itself. An
        // entry whose data come deflated keeps them as they are.
        if (przezLibzip)
            zip_set_file_compression(za.get(), zip_uint64_t(indeks),
                                     bezKompresji ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     bezKompresji ? 0 : zip_uint32_t(m_poziom));
    }

    poprzednie.reset();
    if (kompresja)
        kompresja->uruchom();

    // libzip does the writing (and the reading and compressing of the entries no worker takes) inside
    // zip_close: its progress reports (one about every 8 KiB of data) drive the pump, and its cancel
    // question stops the work once the pump threw. A worker that fails fails the read of the entries,
    // and with it zip_close.
    zip_register_progress_callback_with_state(
        za.get(), 0.0, [](zip_t*, double, void* stan) { static_cast<Pompa*>(stan)->pompuj(); }, nullptr,
        &pompa);
    zip_register_cancel_callback_with_state(
        za.get(),
        [](zip_t*, void* stan) {
            auto* p = static_cast<Pompa*>(stan);
            p->pompuj();
            return p->przerwano() ? 1 : 0;
        },
        nullptr, &pompa);

    // libzip writes into a temporary file beside the archive that takes the archive's name at the end,
    // once it is on the disk (PlikArchiwum): when this fails, the archive that was there before is
    // still whole.
    if (zip_close(za.get()) != 0) {
        const QString tekst = plikArchiwum.opisBledu().isEmpty()
                                  ? QString::fromLocal8Bit(zip_strerror(za.get()))
                                  : plikArchiwum.opisBledu();
        za.reset();
        if (kompresja)
            kompresja->zatrzymaj();
        pompa.rzucJesliPrzerwano();
        wynik.zapisano = false;
        wynik.problemy.append(QStringLiteral("Nie zapisano archiwum ") + Natywna(archiwum) +
                              QStringLiteral(": ") + tekst);
        return wynik;
    }
    za.release();
    if (kompresja)
        wynik.przejete = int(kompresja->ilePrzejetych());
    return wynik;
}

} // namespace zapasnik

/*
 * Runs the tool without a window. CzyTrybWierszaPolecen decides from the arguments whether the
 * window or the command line starts. UruchomWierszPolecen then installs the stop handling, finds
 * the settings folder and checks the option's exact shape before handing off to one of Archiwizuj,
 * Wyslij, Sprawdz, Stan or Przywroc. Each of these reads konfig.ini afresh, builds its own system
 * services, and returns the process's exit code. A signal received at any point turns that code
 * into 128 plus the signal number. Every job shares PRZERWANIE_SYGNALEM as the stop request its
 * steps poll.
 */
#include "app/WierszPolecen.h"

#include "archive/ZipLibzip.h"
#include "connection/KlientFbclient.h"
#include "connection/RaportPolaczen.h"
#include "core/Blad.h"
#include "core/Konsola.h"
#include "core/Przerwanie.h"
#include "core/Zegar.h"
#include "engine/BlokadaWysylania.h"
#include "engine/PodsumowanieZadania.h"
#include "engine/StanKopii.h"
#include "engine/StanKopiiZdalnych.h"
#include "engine/Uslugi.h"
#include "engine/WidokKonsoli.h"
#include "engine/ZadaniaKonsoli.h"
#include "platform/KatalogUstawien.h"
#include "platform/Przerwanie.h"
#include "platform/TekstKonsoli.h"
#include "remote/KopieZdalne.h"
#include "remote/RetencjaZdalna.h"
#include "remote/Wysylanie.h"
#include "settings/PlikUstawien.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>

namespace zapasnik {

namespace {

// The command line's stop request: a signal to the process.
class PrzerwanieSygnalem final : public Przerwanie
{
public:
    // Holds no state of its own and only reads the process-wide flag that
    // platforma::PrzechwytujPrzerwanie arranges to set, so a single const instance serves every
    // job.
    bool czyPrzerwano() const override { return platforma::CzyPrzerwano(); }
};

// Passed as the stop request to every runner, lock wait and send, so one signal stops whichever of
// them is running.
const PrzerwanieSygnalem PRZERWANIE_SYGNALEM{};

// Options are compared as whole strings with ==, case included, so a form such as "--archiwizuj=1"
// or "--Archiwizuj" is an unknown option.
const QString OPCJA_ARCHIWIZUJ = QStringLiteral("--archiwizuj");
const QString OPCJA_CZEKAJ = QStringLiteral("--czekaj");
// The longest wait --czekaj takes: a week.
constexpr int NAJWIECEJ_MINUT_CZEKANIA = 7 * 24 * 60;
// With --archiwizuj: gbak's whole output on the terminal too, not only in the saved log.
const QString OPCJA_SZCZEGOLY = QStringLiteral("--szczegoly");
const QString OPCJA_SPRAWDZ = QStringLiteral("--sprawdz");
const QString OPCJA_PRZYWROC = QStringLiteral("--przywroc");
const QString OPCJA_ZASTAP = QStringLiteral("--zastap");
const QString OPCJA_STAN = QStringLiteral("--stan");
const QString OPCJA_WYSLIJ = QStringLiteral("--wyslij");
// With --stan: the output's format.
const QString OPCJA_FORMAT = QStringLiteral("--format");
// Help is recognised only as the first option; after another option it is an unexpected argument.
const QString OPCJA_POMOC = QStringLiteral("--help");
const QString OPCJA_POMOC_KROTKA = QStringLiteral("-h");

// Qt's own options, which belong to the window ("-platform offscreen", "-style=fusion"); Qt takes them
// with one dash or two. Some take a value, as the next argument or after "=".
enum class WartoscOpcji
{
    // No value; "-reverse=1" is therefore not a window option.
    Brak,
    Nastepna,   // the next argument, or after "="
    PoRownaSie, // only after "="
};

// One entry of Qt's window options: the name without dashes and how its value is given.
struct OpcjaOkna
{
    const char* nazwa;
    WartoscOpcji wartosc;
};

// SameOpcjeOkna searches this table by exact name, so any option missing here sends the arguments
// to the command line instead of the window.
constexpr OpcjaOkna OPCJE_OKNA[] = {
    {"platform", WartoscOpcji::Nastepna},
    {"platformpluginpath", WartoscOpcji::Nastepna},
    {"platformtheme", WartoscOpcji::Nastepna},
    {"plugin", WartoscOpcji::Nastepna},
    {"qwindowgeometry", WartoscOpcji::Nastepna},
    {"qwindowicon", WartoscOpcji::Nastepna},
    {"qwindowtitle", WartoscOpcji::Nastepna},
    {"session", WartoscOpcji::Nastepna},
    {"display", WartoscOpcji::Nastepna},
    {"geometry", WartoscOpcji::Nastepna},
    {"title", WartoscOpcji::Nastepna},
    {"name", WartoscOpcji::Nastepna},
    {"style", WartoscOpcji::Nastepna},
    {"stylesheet", WartoscOpcji::Nastepna},
    {"qmljsdebugger", WartoscOpcji::PoRownaSie},
    {"dialogs", WartoscOpcji::PoRownaSie},
    {"fontengine", WartoscOpcji::PoRownaSie},
    {"reverse", WartoscOpcji::Brak},
    {"widgetcount", WartoscOpcji::Brak},
    {"nograb", WartoscOpcji::Brak},
    {"dograb", WartoscOpcji::Brak},
    {"sync", WartoscOpcji::Brak},
    {"testability", WartoscOpcji::Brak},
};

// True when every argument is one of Qt's window options with its value.
bool SameOpcjeOkna(const QStringList& opcje)
{
    // The loop index is also advanced inside the switch, to step over the value of an option that
    // takes the next argument.
    for (qsizetype i = 0; i < opcje.size(); ++i) {
        QStringView opcja = opcje.at(i);
        if (!opcja.startsWith(QLatin1Char('-')))
            return false;
        // Strips one or two dashes only; "---platform" leaves "-platform", which matches no entry.
        opcja = opcja.mid(opcja.startsWith(QStringLiteral("--")) ? 2 : 1);
        // The name ends at the first "=", so "-style=fusion" is looked up as "style".
        const qsizetype rownaSie = opcja.indexOf(QLatin1Char('='));
        const QStringView nazwa = rownaSie < 0 ? opcja : opcja.left(rownaSie);
        const auto znaleziona =
            std::find_if(std::begin(OPCJE_OKNA), std::end(OPCJE_OKNA),
                         [&](const OpcjaOkna& o) { return nazwa == QLatin1String(o.nazwa); });
        if (znaleziona == std::end(OPCJE_OKNA))
            return false;
        switch (znaleziona->wartosc) {
        case WartoscOpcji::Brak:
            if (rownaSie >= 0)
                return false;
            break;
        case WartoscOpcji::PoRownaSie:
            if (rownaSie < 0)
                return false;
            break;
        case WartoscOpcji::Nastepna:
            // Example: {"-platform", "offscreen"} moves i to 1, so "offscreen" is consumed and
            // accepted. A lone {"-platform"} makes ++i equal 1, not below size 1, so it is
            // rejected. The value itself is never checked.
            if (rownaSie < 0 && ++i >= opcje.size())
                return false;
            break;
        }
    }
    // An empty list returns true, which is why CzyTrybWierszaPolecen checks the size first.
    return true;
}

// The end of a job stopped on request: said on standard error, and the exit code a shell reports for
// a process ended by that signal, so that a script tells it from a failed step.
int KodPrzerwania(QTextStream& bledy)
{
    // Written after the job's own output, so it is the last line a script sees on standard error.
    bledy << QStringLiteral("Zadanie zostało przerwane.") << Qt::endl;
    // Example: SIGINT (2) gives 130 and SIGTERM (15) gives 143, the codes the help text promises.
    return 128 + platforma::SygnalPrzerwania();
}

void Pomoc(QTextStream& wyjscie, const QString& katalogUstawien)
{
    // arg() fills only %1 (the settings file path) and %2 (the default wait); the literal
    // %APPDATA% has no digit after the percent sign and is printed as it stands.
    wyjscie
        << QStringLiteral(
               "Zapasnik - kopie zapasowe programów obsługiwanych.\n"
               "\n"
               "Użycie:\n"
               "  zapasnik                          uruchamia okno programu\n"
               "  zapasnik --archiwizuj             wykonuje jedno zadanie archiwizacji wszystkich "
               "programów\n"
               "                                    z listy, bez okna (ustawienia z pliku konfig.ini, "
               "zob. niżej)\n"
               "  zapasnik --archiwizuj --czekaj MINUTY\n"
               "                                    to samo; gdy w katalogu archiwum trwa inne zadanie "
               "archiwizacji,\n"
               "                                    czeka na jego koniec najwyżej MINUTY minut (domyślnie "
               "%2, 0 - nie czeka)\n"
               "  zapasnik --archiwizuj --szczegoly\n"
               "                                    to samo; na terminalu także pełny wydruk programu gbak "
               "(bez tej opcji\n"
               "                                    jest on tylko w zapisanym dzienniku, a na terminalu - "
               "jego błędy)\n"
               "  zapasnik --sprawdz                sprawdza połączenie z bazą danych każdego programu z "
               "listy\n"
               "  zapasnik --przywroc KOPIA BAZA [--zastap]\n"
               "                                    przywraca plik kopii KOPIA (.GDK) do nowego pliku "
               "bazy BAZA; istniejący\n"
               "                                    plik BAZA zastępuje tylko z --zastap, a dotychczasowy "
               "zachowuje obok\n"
               "                                    pod nazwą z datą i godziną\n"
               "  zapasnik --stan [DNI]             dla każdego programu z listy podaje najnowszą udaną "
               "kopię bazy\n"
               "                                    (z historii zadań historia.csv w katalogu archiwum), "
               "której plik\n"
               "                                    .GDK nadal jest na dysku: jej datę, wiek i czy ją "
               "zweryfikowano; kopia\n"
               "                                    z datą z przyszłości się nie liczy; kod 0, gdy każdy "
               "program ma taką kopię\n"
               "                                    nie starszą niż DNI dni (domyślnie 1), 1 - gdy nie, 2 - "
               "gdy nie wiadomo\n"
               "                                    (pusta lista, brak katalogu archiwum)\n"
               "                                    Z drugim miejscem (KopiaZdalna w [Dodatkowe]) podaje też "
               "najnowszą\n"
               "                                    wysłaną i sprawdzoną tam kopię każdego programu, oceniając "
               "ją tą samą\n"
               "                                    liczbą dni; kod jest gorszym z obu (2, gdy nie można "
               "odczytać kopii zdalnych)\n"
               "  zapasnik --stan [DNI] --format nagios\n"
               "                                    to samo dla systemów nadzoru (Nagios, Icinga, Zabbix): "
               "jeden wiersz\n"
               "                                    \"ZAPASNIK OK - ...\" z danymi wydajności (wiek kopii w "
               "sekundach);\n"
               "                                    kod 0 OK - kopie nie starsze niż DNI dni, 1 WARNING - "
               "starsza niż DNI dni,\n"
               "                                    2 CRITICAL - brak kopii lub starsza niż 2 x DNI dni, 3 "
               "UNKNOWN - nie wiadomo\n"
               "  zapasnik --stan [DNI] --format json\n"
               "                                    to samo jako obiekt JSON (dla każdego programu: stan, "
               "stempel i wiek\n"
               "                                    w sekundach kopii na dysku i w drugim miejscu); kody jak "
               "dla nagios\n"
               "  zapasnik --wyslij                 wysyła do drugiego miejsca (KopiaZdalna w [Dodatkowe]) "
               "kopie,\n"
               "                                    których jeszcze nie wysłano, od najstarszej; kod 0, gdy "
               "wysłano wszystkie\n"
               "  zapasnik --wyslij --czekaj MINUTY\n"
               "                                    to samo; wysyłanie, jak zadanie archiwizacji, czeka na "
               "koniec innego\n"
               "                                    zadania w katalogu archiwum najwyżej MINUTY minut "
               "(domyślnie %2), potem kod 3\n"
               "  zapasnik --help                   wyświetla ten opis\n"
               "\n"
               "Dziennik zadania trafia na standardowe wyjście, komunikaty o błędach na standardowe "
               "wyjście błędów.\n"
               "Po archiwizacji ostatni wiersz podsumowuje zadanie: liczbę programów i błędów, czas oraz "
               "folder kopii.\n"
               "Kod wyjścia: 0 - wszystko się udało, 1 - któryś krok się nie powiódł,\n"
               "2 - zadania nie można było rozpocząć (np. pusta lista programów, błędne opcje),\n"
               "3 - w katalogu archiwum trwało inne zadanie archiwizacji dłużej, niż pozwala --czekaj,\n"
               "128 + numer sygnału - zadanie przerwano (130 po Ctrl+C, 143 po SIGTERM).\n"
               "\n"
               "Plik ustawień (ten sam dla okna i wiersza poleceń):\n"
               "  %1\n"
               "Leży obok programu, gdy użytkownik może zapisywać w folderze programu. Na Linuksie "
               "program\n"
               "zainstalowany dla wszystkich użytkowników trzyma ustawienia każdego użytkownika w jego "
               "folderze\n"
               "$XDG_CONFIG_HOME/zapasnik (domyślnie ~/.config/zapasnik).\n"
               "Na Windows program zainstalowany w folderze, w którym użytkownik nie może zapisywać\n"
               "(np. Program Files), trzyma je w folderze %APPDATA%\\Zapasnik.\n")
               .arg(QDir::toNativeSeparators(QDir(katalogUstawien).filePath(QStringLiteral("konfig.ini"))),
                    QString::number(DOMYSLNY_LIMIT_CZEKANIA_NA_ARCHIWUM.count()))
        << Qt::flush;
}

// The three things konfig.ini yields, read together by one OdczytajINI call.
struct UstawieniaNarzedzia
{
    Ustawienia ustawienia;
    ListaProgramow lista;
    SciezkiPrzywracania sciezki;
};

// Reading problems go through the caller's komunikaty. Every caller here builds it on the error
// stream, so they reach standard error.
UstawieniaNarzedzia WczytajUstawienia(const QString& katalogUstawien, Komunikaty& komunikaty)
{
    UstawieniaNarzedzia u;
    PlikUstawien::WKatalogu(katalogUstawien)
        .OdczytajINI(u.ustawienia, u.lista, u.sciezki, false, &komunikaty);
    return u;
}

// The wait for another job in the archive folder: "--czekaj MINUTY" after --archiwizuj, or the default.
// None for anything else (the caller explains).
std::optional<std::chrono::minutes> LimitCzekania(const QStringList& opcje)
{
    // opcje still holds the option itself at index 0, so a size of 1 means a bare "--archiwizuj"
    // or "--wyslij", which gets the default wait.
    if (opcje.size() == 1)
        return DOMYSLNY_LIMIT_CZEKANIA_NA_ARCHIWUM;
    // "--czekaj" must come directly after the option, with exactly one value after it.
    if (opcje.size() != 3 || opcje.at(1) != OPCJA_CZEKAJ)
        return std::nullopt;
    // One to six digits excludes signs, an empty value and anything toInt could overflow on.
    // Example: "10080" (a week) is accepted, "10081" is rejected below, and "000030" reads as 30.
    static const QRegularExpression CYFRY(QStringLiteral("^[0-9]{1,6}$"));
    if (!CYFRY.match(opcje.at(2)).hasMatch())
        return std::nullopt;
    const int minuty = opcje.at(2).toInt();
    if (minuty > NAJWIECEJ_MINUT_CZEKANIA)
        return std::nullopt;
    return std::chrono::minutes(minuty);
}

int Archiwizuj(const QString& katalogNarzedzia, const QString& katalogUstawien,
               std::chrono::minutes limitCzekania, bool szczegoly, QTextStream& wyjscie, QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    UstawieniaNarzedzia u = WczytajUstawienia(katalogUstawien, komunikaty);
    // An empty program list ends with code 2 before any service is built or any lock taken.
    if (u.lista.pusta()) {
        bledy << KOMUNIKAT_PUSTA_LISTA << Qt::endl;
        return 2;
    }

    const ZegarSystemowy zegar;
    // A stop request ends gbak with all it started.
    SystemowyUruchamiacz uruchamiacz(PRZERWANIE_SYGNALEM);
    ZipLibzip zip;
    KlientFbclient klient;
    WidokKonsoli widok;
    // The command line reads the settings file and never writes it: its job has nothing to save.
    const ZapisUstawien zapisUstawien(PlikUstawien::WKatalogu(katalogUstawien));
    const Formaty formaty = Formaty::Systemowe();
    const SystemowyZapisDziennika zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    const SystemoweTworzenieBlokadyArchiwum blokadaArchiwum;
    Uslugi uslugi({.katalogNarzedzia = katalogNarzedzia,
                   .zegar = zegar,
                   .uruchamiacz = uruchamiacz,
                   .zip = zip,
                   .klient = klient,
                   .komunikaty = komunikaty,
                   .widokZadania = widok,
                   .widokPrzywracania = widok,
                   .zapisUstawien = zapisUstawien,
                   .formaty = formaty,
                   .przerwanie = PRZERWANIE_SYGNALEM,
                   .zapisDziennika = zapisDziennika,
                   .dostepSerwera = dostepSerwera,
                   .blokadaArchiwum = blokadaArchiwum,
                   .limitCzekaniaNaArchiwum = limitCzekania});
    // Taken before the try so the catch blocks can tell from the log's entries whether the job had
    // already done anything.
    const Dziennik& dziennik = uslugi.dziennik();
    // The saved log keeps everything; the terminal gets gbak's long output only when asked.
    uslugi.dziennik().obserwuj([&wyjscie, szczegoly](const QString& wpis) {
        if (const std::optional<QString> tekst = szczegoly ? wpis : WpisNaTerminal(wpis))
            wyjscie << TekstZwykly(*tekst) << Qt::endl;
    });
    // The start of the summary's duration; std::max below keeps the seconds at 0 if the clock goes
    // back during the job.
    const QDateTime poczatek = zegar.teraz();

    WynikArchiwizacji wynik;
    int kod = 0;
    try {
        // Without a window automatic archiving is not running.
        wynik =
            uslugi.archiwizuj(ZlecenieZUstawien(u.ustawienia, u.lista, Uruchomienie::WierszPolecen, false));
        for (const QString& opis : wynik.bledy)
            bledy << TekstZwykly(opis) << Qt::endl;
        // The order of tests sets priority. A busy archive folder gives 3 even when nothing ran, a
        // job that never started gives 2, and then 0 or 1 depending on errors. Example: started
        // with one error gives 1.
        kod = wynik.zajete ? 3 : !wynik.uruchomiono ? 2 : wynik.bezBledow ? 0 : 1;
        // A job stopped on request ends with its own line on standard error instead.
        if (wynik.uruchomiono && !wynik.zajete && !wynik.przerwano && !platforma::CzyPrzerwano())
            wyjscie << TekstPodsumowania({.programy = int(u.lista.KONFIG().size()),
                                          .bledy = int(wynik.bledy.size()),
                                          .sekundy = std::max<qint64>(0, poczatek.secsTo(zegar.teraz())),
                                          .katalogKopii = KatalogZadania(u.ustawienia.Archiwum,
                                                                         uslugi.stan().KatalogKopii)})
                    << Qt::endl;
    } catch (const BladZapasnika& blad) {
        bledy << TekstZwykly(blad.tekst()) << Qt::endl;
        // Work already visible, either a started job or log entries, makes the failure a failed
        // step (1). Otherwise the job could not begin (2).
        kod = wynik.uruchomiono || !dziennik.wpisy().isEmpty() ? 1 : 2;
    } catch (const std::exception& blad) {
        bledy << QString::fromStdString(blad.what()) << Qt::endl;
        kod = dziennik.wpisy().isEmpty() ? 2 : 1;
    }
    // Checked after everything else, so a signal overrides whatever code the job produced.
    return platforma::CzyPrzerwano() ? KodPrzerwania(bledy) : kod;
}

// Sprawdz makes no empty-list check of its own; SprawdzPolaczeniaTekstowo decides the code from
// the list it is given.
int Sprawdz(const QString& katalogUstawien, QTextStream& wyjscie, QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    const UstawieniaNarzedzia u = WczytajUstawienia(katalogUstawien, komunikaty);
    KlientFbclient klient;
    const int kod = SprawdzPolaczeniaTekstowo(u.lista.KONFIG(), u.ustawienia.SYSDBA, klient, wyjscie, bledy,
                                              PRZERWANIE_SYGNALEM);
    return platforma::CzyPrzerwano() ? KodPrzerwania(bledy) : kod;
}

// The day count of --stan: digits only.
bool CzyLiczbaDni(const QString& tekst)
{
    // Example: "7" is accepted, while "-1", "abc" and "+3" are rejected. toInt would take the
    // leading plus, so it is excluded separately.
    bool liczba = false;
    const int dni = tekst.toInt(&liczba);
    return liczba && dni >= 0 && !tekst.startsWith(QLatin1Char('+'));
}

struct ArgumentyStanu
{
    int dni = DOMYSLNE_DNI_STANU;
    FormatStanu format = FormatStanu::Tekst;
};

// What follows --stan: at most one day count and one "--format NAZWA", in either order; none when
// anything else stands there.
std::optional<ArgumentyStanu> CzytajArgumentyStanu(const QStringList& argumenty)
{
    // Arguments that are not given keep these defaults: DOMYSLNE_DNI_STANU and text format.
    ArgumentyStanu wynik;
    bool saDni = false;
    bool jestFormat = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString& a = argumenty.at(i);
        // A second "--format", or one with nothing after it, fails this test and then fails
        // CzyLiczbaDni too, so the whole list is rejected.
        if (a == OPCJA_FORMAT && !jestFormat && i + 1 < argumenty.size()) {
            const QString& nazwa = argumenty.at(++i);
            if (nazwa == QLatin1String("tekst"))
                wynik.format = FormatStanu::Tekst;
            else if (nazwa == QLatin1String("nagios"))
                wynik.format = FormatStanu::Nagios;
            else if (nazwa == QLatin1String("json"))
                wynik.format = FormatStanu::Json;
            else
                return std::nullopt;
            jestFormat = true;
        } else if (!saDni && CzyLiczbaDni(a)) {
            wynik.dni = a.toInt();
            saDni = true;
        } else {
            return std::nullopt;
        }
    }
    return wynik;
}

int Stan(const ArgumentyStanu& argumenty, const QString& katalogNarzedzia, const QString& katalogUstawien,
         QTextStream& wyjscie, QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    const UstawieniaNarzedzia u = WczytajUstawienia(katalogUstawien, komunikaty);
    // With a second place set, its newest checked copies are judged too.
    ZdalneDoStanu zdalne;
    // The second place is judged only when the settings name one; otherwise zdalne stays unset and
    // only local copies count.
    const CelWysylania cel = CelZUstawien(u.ustawienia);
    if (cel.ustawiony()) {
        zdalne.ustawione = true;
        zdalne.cel = cel.cel;
        // The log here is local and never shown. A failure to list the remote copies is kept in
        // zdalne.blad for StanKopii, so the local report still comes out.
        SystemowyUruchamiacz uruchamiacz(PRZERWANIE_SYGNALEM);
        Dziennik dziennik;
        Wysylanie wysylanie({.uruchamiacz = uruchamiacz, .dziennik = dziennik, .katalogNarzedzia = katalogNarzedzia},
                            cel);
        zdalne.blad = CzytajKopieZdalne(wysylanie, zdalne.kopie);
    }
    // The current time is read once, so every program's age is measured from the same moment.
    return StanKopii(u.ustawienia.Archiwum, u.lista, argumenty.dni, argumenty.format, zdalne,
                     ZegarSystemowy().teraz(), wyjscie, bledy);
}

// The arguments of --przywroc without --zastap, wherever it stands among them.
QStringList ArgumentyPrzywracania(const QStringList& opcje)
{
    // Every "--zastap" is removed wherever it stands. Example: {"--przywroc", "--zastap", "a.gdk",
    // "b.fdb"} gives {"a.gdk", "b.fdb"}.
    QStringList argumenty = opcje.mid(1);
    argumenty.removeAll(OPCJA_ZASTAP);
    return argumenty;
}

int Przywroc(const QString& kopia, const QString& baza, ZastepowanieBazy zastepowanie,
             const QString& katalogNarzedzia, const QString& katalogUstawien, QTextStream& wyjscie,
             QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    const UstawieniaNarzedzia u = WczytajUstawienia(katalogUstawien, komunikaty);
    SystemowyUruchamiacz uruchamiacz(PRZERWANIE_SYGNALEM);
    const ZegarSystemowy zegar;
    const Formaty formaty = Formaty::Systemowe();
    const SystemowyZapisDziennika zapisDziennika;
    const SystemoweSprawdzanieDostepuSerwera dostepSerwera;
    const int kod = PrzywrocZWierszaPolecen(kopia, baza, zastepowanie, u.ustawienia.SYSDBA, katalogNarzedzia,
                                            wyjscie, bledy,
                                            {.uruchamiacz = uruchamiacz,
                                             .zegar = zegar,
                                             .formaty = formaty,
                                             .zapisDziennika = zapisDziennika,
                                             .dostepSerwera = dostepSerwera,
                                             .katalogUstawien = katalogUstawien});
    return platforma::CzyPrzerwano() ? KodPrzerwania(bledy) : kod;
}

// Sends the copies that wait for it, holding the archive folder as a job does (waiting for another job
// there at most `limitCzekania`: 3 after that); 2 when no destination is set.
int Wyslij(const QString& katalogNarzedzia, const QString& katalogUstawien, std::chrono::minutes limitCzekania,
           QTextStream& wyjscie, QTextStream& bledy)
{
    KomunikatyKonsoli komunikaty(bledy);
    const UstawieniaNarzedzia u = WczytajUstawienia(katalogUstawien, komunikaty);
    const CelWysylania cel = CelZUstawien(u.ustawienia);
    // A missing destination ends with code 2 before the archive folder is touched.
    if (!cel.ustawiony()) {
        bledy << TEKST_BRAK_CELU_WYSYLANIA << Qt::endl;
        return 2;
    }
    SystemowyUruchamiacz uruchamiacz(PRZERWANIE_SYGNALEM);
    Dziennik dziennik;
    dziennik.obserwuj([&wyjscie](const QString& wpis) { wyjscie << TekstZwykly(wpis) << Qt::endl; });
    const SystemoweTworzenieBlokadyArchiwum blokadaArchiwum;
    // The folder is held the way an archiving job holds it, so sending and archiving never run at
    // the same time in one archive folder.
    const ZajecieDoWysylania zajecie = ZajmijArchiwumDoWysylania(
        u.ustawienia.Archiwum, blokadaArchiwum, limitCzekania, PRZERWANIE_SYGNALEM, dziennik);
    // The stop check comes before the busy check, so a signal during the wait gives 128 plus the
    // signal number, not 3.
    if (zajecie.przerwano || platforma::CzyPrzerwano())
        return KodPrzerwania(bledy);
    if (zajecie.zajete) {
        bledy << TekstZwykly(zajecie.blad) << Qt::endl;
        return 3;
    }
    Wysylanie wysylanie({.uruchamiacz = uruchamiacz,
                         .dziennik = dziennik,
                         .katalogNarzedzia = katalogNarzedzia,
                         .przerwanie = PRZERWANIE_SYGNALEM},
                        cel);
    WynikWysylania wynik = wysylanie.wyslijOczekujace(u.ustawienia.Archiwum);
    // A message from taking the folder that did not prevent the send still makes the result a
    // failure, and it is listed first.
    if (!zajecie.blad.isEmpty()) {
        wynik.bezBledow = false;
        wynik.bledy.prepend(zajecie.blad);
    }
    // Old remote copies are removed only after every copy was sent and no stop came. Their result
    // then decides bezBledow, and their errors are appended.
    if (wynik.bezBledow && !platforma::CzyPrzerwano()) {
        const WynikRetencjiZdalnej usuniete =
            UsunStareKopieZdalne(wysylanie, dziennik, cel.dniKopii, ZegarSystemowy().teraz());
        wynik.bezBledow = usuniete.bezBledow;
        wynik.bledy << usuniete.bledy;
    }
    for (const QString& opis : wynik.bledy)
        bledy << TekstZwykly(opis) << Qt::endl;
    // Exit code 0 only when both the sending and the removal of old copies had no errors.
    return platforma::CzyPrzerwano() ? KodPrzerwania(bledy) : wynik.bezBledow ? 0 : 1;
}

} // namespace

// argumenty[0] is the program itself. Example: {"zapasnik"} or {"zapasnik", "-platform",
// "offscreen"} start the window, while {"zapasnik", "--stan"} starts the command line.
bool CzyTrybWierszaPolecen(const QStringList& argumenty)
{
    // Only no arguments at all, or Qt's own window options, start the window; anything else is for
    // the command line, which explains what it does not know.
    return argumenty.size() > 1 && !SameOpcjeOkna(argumenty.mid(1));
}

int UruchomWierszPolecen(const QStringList& argumenty, const QString& katalogNarzedzia, QTextStream& wyjscie,
                         QTextStream& bledy)
{
    // Before anything else: a stop request from now on is noted, and the job ends its steps itself.
    platforma::PrzechwytujPrzerwanie();
    // A scheduler starts the tool with no locale at all: paths with Polish letters must work all the
    // same, here (the Firebird client) and in gbak.
    platforma::UstawKodowanieUtf8();

    // Found before the help is printed, so the help names the settings file this user would really
    // use.
    const MiejsceUstawien ustawienia = ZnajdzMiejsceUstawien(katalogNarzedzia);
    QStringList opcje = argumenty.mid(1);
    // --szczegoly goes with --archiwizuj, anywhere after it.
    const bool szczegoly =
        !opcje.isEmpty() && opcje.first() == OPCJA_ARCHIWIZUJ && opcje.removeOne(OPCJA_SZCZEGOLY);
    // Help, whether asked for or given because no option was passed, ends with 0.
    if (opcje.isEmpty() || opcje.first() == OPCJA_POMOC || opcje.first() == OPCJA_POMOC_KROTKA) {
        Pomoc(wyjscie, ustawienia.katalog);
        return 0;
    }
    const QString& opcja = opcje.first();
    // This repeats the dispatch conditions below, so an unusable settings folder stops only
    // commands that would run. Malformed ones get their usage message instead.
    const bool znanaOpcja = (opcje.size() == 1 && (opcja == OPCJA_ARCHIWIZUJ || opcja == OPCJA_SPRAWDZ)) ||
                            ((opcja == OPCJA_ARCHIWIZUJ || opcja == OPCJA_WYSLIJ) && LimitCzekania(opcje)) ||
                            (opcja == OPCJA_PRZYWROC && ArgumentyPrzywracania(opcje).size() == 2) ||
                            (opcja == OPCJA_STAN && (opcje.size() <= 2 || CzytajArgumentyStanu(opcje.mid(1))));
    if (znanaOpcja && !ustawienia.blad.isEmpty()) {
        // No settings file can be read or written: the job does not start.
        bledy << ustawienia.blad << Qt::endl;
        return 2;
    }
    // Each branch below rechecks the shape that znanaOpcja accepted, then runs the matching job
    // and returns its code.
    if (const std::optional<std::chrono::minutes> limit = LimitCzekania(opcje);
        opcja == OPCJA_ARCHIWIZUJ && limit)
        return Archiwizuj(katalogNarzedzia, ustawienia.katalog, *limit, szczegoly, wyjscie, bledy);
    if (const std::optional<std::chrono::minutes> limit = LimitCzekania(opcje); opcja == OPCJA_WYSLIJ && limit)
        return Wyslij(katalogNarzedzia, ustawienia.katalog, *limit, wyjscie, bledy);
    if (opcja == OPCJA_SPRAWDZ && opcje.size() == 1)
        return Sprawdz(ustawienia.katalog, wyjscie, bledy);
    // The parse runs for any option, but its result is used only with "--stan".
    if (const std::optional<ArgumentyStanu> stan = CzytajArgumentyStanu(opcje.mid(1)); opcja == OPCJA_STAN && stan)
        return Stan(*stan, katalogNarzedzia, ustawienia.katalog, wyjscie, bledy);
    if (const QStringList argumenty = ArgumentyPrzywracania(opcje); opcja == OPCJA_PRZYWROC && argumenty.size() == 2)
        return Przywroc(argumenty.at(0), argumenty.at(1),
                        opcje.contains(OPCJA_ZASTAP) ? ZastepowanieBazy::Zastap : ZastepowanieBazy::Odmow,
                        katalogNarzedzia, ustawienia.katalog, wyjscie, bledy);
    // Reached only when nothing ran. The order of tests picks the most specific message: the
    // --czekaj range message, for example, appears only when the shape "OPCJA --czekaj X" is right
    // and only X is bad.
    if (opcja == OPCJA_PRZYWROC)
        bledy << QStringLiteral("Opcja --przywroc wymaga dwóch argumentów: pliku kopii i pliku bazy.");
    else if (opcja == OPCJA_STAN && opcje.contains(OPCJA_FORMAT))
        bledy << QStringLiteral("Opcja --stan przyjmuje co najwyżej liczbę dni i opcję --format z jedną z "
                                "nazw: tekst, nagios, json.");
    else if (opcja == OPCJA_STAN)
        bledy << QStringLiteral("Opcja --stan przyjmuje co najwyżej jeden argument: liczbę dni.");
    else if ((opcja == OPCJA_ARCHIWIZUJ || opcja == OPCJA_WYSLIJ) && opcje.size() == 3 && opcje.at(1) == OPCJA_CZEKAJ)
        bledy
            << QStringLiteral("Opcja --czekaj wymaga liczby minut od 0 do %1.").arg(NAJWIECEJ_MINUT_CZEKANIA);
    else if (opcja == OPCJA_ARCHIWIZUJ)
        bledy << QStringLiteral("Opcja --archiwizuj nie przyjmuje argumentów poza --czekaj MINUTY.");
    else if (opcja == OPCJA_WYSLIJ)
        bledy << QStringLiteral("Opcja --wyslij nie przyjmuje argumentów poza --czekaj MINUTY.");
    else if (opcja == OPCJA_SPRAWDZ)
        bledy << QStringLiteral("Opcja %1 nie przyjmuje argumentów.").arg(opcja);
    else
        bledy << QStringLiteral("Nieznana opcja: %1").arg(opcja.isEmpty() ? QStringLiteral("\"\"") : opcja);
    // The reason, a blank line, then the full help, all on standard error, ending with code 2 for
    // options that prevent a start.
    bledy << QStringLiteral("\n\n");
    Pomoc(bledy, ustawienia.katalog);
    return 2;
}

// The folder is filled in even when it cannot be used, so the message names it. An empty blad is
// what callers take as a usable folder.
MiejsceUstawien ZnajdzMiejsceUstawien(const QString& katalogNarzedzia)
{
    std::string katalog;
    std::string opis;
    MiejsceUstawien miejsce;
    const bool gotowy = platforma::KatalogUstawien(katalogNarzedzia.toStdString(), katalog, &opis);
    miejsce.katalog = QString::fromStdString(katalog);
    if (!gotowy)
        miejsce.blad = QStringLiteral("Nie można użyć folderu ustawień %1: %2")
                           .arg(QDir::toNativeSeparators(miejsce.katalog), QString::fromStdString(opis));
    return miejsce;
}

} // namespace zapasnik

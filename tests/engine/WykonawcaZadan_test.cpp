// The window's jobs on the worker thread: what reaches the window arrives on its thread in the job's
// order, the window goes on while a job waits, one job runs at a time, the job works on the value it
// was asked with, and a close does not wait for an answer nobody will give.
#include "engine/WykonawcaZadan.h"

#include "doubles/KlientFirebirdTestowy.h"
#include "doubles/OknoZadanTestowe.h"
#include "doubles/PisarzZipTestowy.h"
#include "doubles/UruchamiaczTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/Pliki.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// The engine needs an event loop on the test's thread, the window's stand-in, and no more of Qt.
void AplikacjaRdzenia()
{
    static int argc = 1;
    static char nazwa[] = "test_engine";
    static char* argv[] = {nazwa, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class WykonawcaZadanTest : public ::testing::Test
{
protected:
    WykonawcaZadanTest()
    {
        AplikacjaRdzenia();
        zlecenie.wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        zlecenie.wejscie.raporty = zlecenie.wejscie.pliki = zlecenie.wejscie.usuwacKopie = false;
        zlecenie.zapis = UstawieniaDoZapisu{};
        uruchamiacz.trescPliku = QByteArray("kopia bazy");
        wykonawca = nowyWykonawca(okno);
        wykonawca->obserwujDziennik([this](const QString& wpis) { okno.wpis(wpis); }, [] {});
    }

    // The worker on the fixture's seams, its message boxes going to `komunikaty`.
    std::unique_ptr<WykonawcaZadan> nowyWykonawca(Komunikaty& komunikaty)
    {
        return std::make_unique<WykonawcaZadan>(
            WykonawcaZadan::Zaleznosci{.katalogNarzedzia = katalog.path() + QStringLiteral("/narzedzie"),
                                       .zegar = zegar,
                                       .uruchamiacz = uruchamiacz,
                                       .zip = zip,
                                       .klient = klient,
                                       .formaty = formaty,
                                       .zapisUstawien = zapisUstawien,
                                       .komunikaty = komunikaty,
                                       .widokZadania = okno,
                                       .widokPrzywracania = okno});
    }

    // A served program whose database lives on "serwer".
    void dodajProgram(const QString& folder, const QString& nazwa)
    {
        zlecenie.lista.dodaj(nazwa, UtworzKonfigProgramu(katalog.path() + QLatin1Char('/') + folder, nazwa,
                                                         QStringLiteral("serwer"), QStringLiteral("/dane"),
                                                         folder + QStringLiteral(".fdb")));
    }

    // Runs the window's event loop until no job runs or waits.
    void zaczekaj()
    {
        QElapsedTimer czas;
        czas.start();
        while (wykonawca->zajety() && czas.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(wykonawca->zajety());
    }

    qsizetype indeks(const QString& poczatek) const
    {
        for (qsizetype i = 0; i < okno.wywolania.size(); ++i)
            if (okno.wywolania.at(i).startsWith(poczatek))
                return i;
        ADD_FAILURE() << "no call " << poczatek.toStdString() << " in "
                      << okno.wywolania.join(QLatin1Char('|')).toStdString();
        return -1;
    }

    QTemporaryDir katalog;
    ZegarTestowy zegar;
    UruchamiaczTestowy uruchamiacz;
    PisarzZipTestowy zip;
    KlientFirebirdTestowy klient;
    const Formaty formaty{QStringLiteral("HH:mm:ss")};
    OknoZadanTestowe okno;
    const QString plikUstawien = katalog.path() + QStringLiteral("/konfig.ini");
    const ZapisUstawien zapisUstawien{PlikUstawien(plikUstawien)};
    ZlecenieArchiwizacji zlecenie;
    std::unique_ptr<WykonawcaZadan> wykonawca;
};

TEST_F(WykonawcaZadanTest, WszystkoDocieraDoOknaNaJegoWatkuWKolejnosciZadania)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LIPA"));
    dodajProgram(QStringLiteral("buk"), QStringLiteral("BUK"));
    klient.wyniki.insert(QStringLiteral("serwer:/dane/buk.fdb"), WynikPolaczenia::Blad(335544721, QString()));
    wykonawca->archiwizuj(zlecenie);
    // The command is taken at once, before the job has started.
    EXPECT_FALSE(okno.archiwizuj);
    zaczekaj();

    for (QThread* watek : okno.watki)
        EXPECT_EQ(watek, QCoreApplication::instance()->thread());
    // The check's message, the job's log, the labels hidden: in the order of the job.
    const qsizetype komunikat = indeks(QStringLiteral("komunikat:Archiwizacja bazy programu"));
    const qsizetype poczatek = indeks(QStringLiteral("log:******* Rozpoczęto zadanie archiwizacji"));
    const qsizetype postep = indeks(QStringLiteral("postep:Trwa archiwizacja programu"));
    const qsizetype ukryj = indeks(QStringLiteral("ukryj"));
    EXPECT_LT(komunikat, postep);
    EXPECT_LT(postep, poczatek);
    EXPECT_LT(poczatek, ukryj);
    // Every log entry reached the window, in order.
    QStringList wpisy;
    for (const QString& w : okno.wywolania)
        if (w.startsWith(QStringLiteral("log:")))
            wpisy << w.mid(4);
    EXPECT_EQ(wpisy, wykonawca->dziennik().wpisy());
    EXPECT_EQ(uruchamiacz.linie().size(), 2);
    // The settings of the value were saved before the job, with its list.
    EXPECT_TRUE(CzytajPlik(plikUstawien).contains("PROGRAM1="));
    EXPECT_TRUE(okno.archiwizuj);
}

TEST_F(WykonawcaZadanTest, OknoPracujeGdyZadanieCzekaNaGbak)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LIPA"));
    std::atomic<bool> oknoOdpowiedzialo{false};
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) {
        // gbak "runs" until the window's thread has handled a timer of its own.
        QTimer::singleShot(0, QCoreApplication::instance(), [&] { oknoOdpowiedzialo = true; });
        QElapsedTimer czas;
        czas.start();
        while (!oknoOdpowiedzialo && czas.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    wykonawca->archiwizuj(zlecenie);
    zaczekaj();
    EXPECT_TRUE(oknoOdpowiedzialo);
}

TEST_F(WykonawcaZadanTest, ZadanieZleconeWTrakcieInnegoRuszaPoNim)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LIPA"));
    const WejsciePrzywracania przywracanie{katalog.path() + QStringLiteral("/brak.GDK"),
                                           katalog.path() + QStringLiteral("/nowa.GDB"), QString()};
    std::atomic<bool> wGbak{false}, zwolnij{false};
    uruchamiacz.przyUruchomieniu = [&](const ZlecenieUruchomienia&) {
        wGbak = true;
        while (!zwolnij)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    wykonawca->archiwizuj(zlecenie);
    QElapsedTimer czas;
    czas.start();
    while (!wGbak && czas.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(wGbak);

    // Asked for twice while the archive job runs: one restore, after the job, its command taken at once.
    wykonawca->przywroc(przywracanie);
    wykonawca->przywroc(przywracanie);
    EXPECT_FALSE(okno.przywroc);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(okno.wywolania.filter(QStringLiteral("Brak pliku kopii")).size(), 0);
    zwolnij = true;
    zaczekaj();

    EXPECT_EQ(okno.wywolania.filter(QStringLiteral("Brak pliku kopii")).size(), 1);
    EXPECT_LT(indeks(QStringLiteral("log:******* Zakończono zadanie archiwizacji")),
              indeks(QStringLiteral("komunikat:Brak pliku kopii")));
    EXPECT_TRUE(okno.przywroc);
    EXPECT_TRUE(okno.archiwizuj);
}

TEST_F(WykonawcaZadanTest, PytanieOZastapienieBazyDocieraDoOknaZOdpowiedziaNieWybranaZgory)
{
    // A folder the server can use, with a database in it already.
    QFile::setPermissions(katalog.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther |
                                              QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    const QString kopia = katalog.path() + QStringLiteral("/kopia.GDK");
    const QString baza = katalog.path() + QStringLiteral("/baza.GDB");
    ZapiszPlik(kopia, "kopia");
    ZapiszPlik(baza, "stara baza");

    wykonawca->przywroc({.kopia = kopia, .baza = baza, .haslo = QString()});
    zaczekaj();

    EXPECT_EQ(okno.wywolania.filter(QStringLiteral("pytanie (domyślnie nie):Plik bazy ")).size(), 1)
        << okno.wywolania.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(uruchamiacz.zlecenia.isEmpty());
    EXPECT_EQ(CzytajPlik(baza), QByteArray("stara baza"));
}

TEST_F(WykonawcaZadanTest, ZamkniecieNieCzekaNaOdpowiedzKtorejNiktNieDa)
{
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LIPA"));
    klient.wyniki.insert(QStringLiteral("serwer:/dane/lipa.fdb"),
                         WynikPolaczenia::Blad(335544721, QString()));
    wykonawca->archiwizuj(zlecenie);
    // The window's thread does not come back to its events: the job waits for the check's message.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    wykonawca->przerwij();
    wykonawca.reset(); // returns: the job takes the default answer and stops before gbak
    QCoreApplication::processEvents();
    EXPECT_TRUE(uruchamiacz.linie().isEmpty());
    EXPECT_TRUE(okno.wywolania.filter(QStringLiteral("komunikat:")).isEmpty());
}

} // namespace

namespace {

// A message box held up on the window's thread as a real one is (its own event loop runs) until the
// job has ended; nobody answers it. It notes whether the job ended while it was up.
class KomunikatyBezOdpowiedzi final : public Komunikaty
{
public:
    explicit KomunikatyBezOdpowiedzi(std::function<bool()> zadanieTrwa)
        : m_zadanieTrwa(std::move(zadanieTrwa))
    {
    }

    void pokaz(const QString& tekst, IkonaKomunikatu, const QString&) override
    {
        pokazane << tekst;
        QElapsedTimer czas;
        czas.start();
        // The limit only keeps a job that waits for the box from holding the test for ever.
        while (m_zadanieTrwa() && czas.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!m_zadanieTrwa())
            zakonczoneGdyOtwarte = true;
    }
    bool zapytaj(const QString&, const QString&) override { return false; }

    QStringList pokazane;
    bool zakonczoneGdyOtwarte = false;

private:
    std::function<bool()> m_zadanieTrwa;
};

class ZadanieAutomatyczne : public WykonawcaZadanTest, public ::testing::WithParamInterface<Uruchomienie>
{
};

// An automatic job with an unreachable database and "Pokazuj komunikaty" ticked: the check's box is
// shown, and the job makes its backup and ends while the box is still up.
TEST_P(ZadanieAutomatyczne, NieCzekaNaKomunikatyKtorychNiktNieZamknie)
{
    bool trwa = false;
    KomunikatyBezOdpowiedzi komunikaty([&trwa] { return trwa; });
    wykonawca = nowyWykonawca(komunikaty);
    QObject::connect(wykonawca.get(), &WykonawcaZadan::zakonczono, [&trwa] { trwa = false; });
    dodajProgram(QStringLiteral("lipa"), QStringLiteral("LIPA"));
    klient.wyniki.insert(QStringLiteral("serwer:/dane/lipa.fdb"),
                         WynikPolaczenia::Blad(335544721, QString()));
    zlecenie.wejscie.uruchomienie = GetParam();
    zlecenie.warunki = {QString(), true, true};

    trwa = true;
    wykonawca->archiwizuj(zlecenie);
    zaczekaj();
    ASSERT_FALSE(komunikaty.pokazane.isEmpty()) << "the check showed no box";
    EXPECT_TRUE(komunikaty.zakonczoneGdyOtwarte) << "the job waited for its box";
    EXPECT_FALSE(uruchamiacz.linie().isEmpty()) << "gbak did not run";
}

INSTANTIATE_TEST_SUITE_P(Uruchomienia, ZadanieAutomatyczne,
                         ::testing::Values(Uruchomienie::Harmonogram, Uruchomienie::Nadrobienie),
                         [](const auto& info) {
                             return info.param == Uruchomienie::Harmonogram ? std::string("Harmonogram")
                                                                            : std::string("Nadrobienie");
                         });

} // namespace

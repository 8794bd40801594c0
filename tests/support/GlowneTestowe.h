// Helpers of the main window's tests: the QApplication on the offscreen platform, controls found by
// their object names, and a tool folder of its own with the window over it, its message boxes, dialogs,
// clock and Firebird client answered by the test.
#pragma once

#include "app/Aplikacja.h"
#include "connection/KlientFbclient.h"
#include "core/Komunikaty.h"
#include "core/Sciezki.h"
#include "doubles/GlowneDialogiTestowe.h"
#include "doubles/KlientFirebirdTestowy.h"
#include "doubles/KomunikatyTestowe.h"
#include "doubles/PulpitTestowy.h"
#include "doubles/ZegarTestowy.h"
#include "support/AplikacjaTestowa.h"
#include "support/Pliki.h"
#include "support/WpisAutostartu.h"
#include "ui/Glowne.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zapasnik::testy {

// The controls that automatic archiving locks (at start-up and by the on/off command alike), and
// controls it never touches.
inline const char* const ZESTAW_BLOKADY[] = {"CHPn",
                                             "CHWt",
                                             "CHSr",
                                             "CHCz",
                                             "CHPt",
                                             "CHSo",
                                             "CHNi",
                                             "CHKopia1",
                                             "CHKopia2",
                                             "CHKopia3",
                                             "CHKopia4",
                                             "DTPKopia1",
                                             "DTPKopia2",
                                             "DTPKopia3",
                                             "DTPKopia4",
                                             "ChBaza",
                                             "ChRaport",
                                             "ChPliki",
                                             "EArchiwum",
                                             "Label8",
                                             "CHCzyUsuwacKopie",
                                             "SEJakStareUsuwac",
                                             "ChCzyMinimalizuj",
                                             "ChAutoStart",
                                             "ChPokazujWiadomosci",
                                             "LBListaProgramow"};
inline const char* const POZA_BLOKADA[] = {"eAktualneHasloAdmina", "FEKopia", "FEBaza", "MLog"};

// A control of `okno` by its object name; the test fails when there is none of that kind.
template <class T> T* Kontrolka(const QObject& okno, const char* nazwa)
{
    T* kontrolka = okno.findChild<T*>(QString::fromLatin1(nazwa));
    if (!kontrolka)
        ADD_FAILURE() << "no " << nazwa;
    return kontrolka;
}

inline QAction* Akcja(const QObject& okno, const char* nazwa)
{
    return Kontrolka<QAction>(okno, nazwa);
}

} // namespace zapasnik::testy

namespace zapasnik {

// The window's insides that only tests look at: TFGlowne's one test friend.
class WnetrzeGlownego
{
public:
    explicit WnetrzeGlownego(TFGlowne& okno) : m_okno(okno) {}
    ListaProgramow& lista() { return m_okno.listaDoZmiany(); }
    const Dziennik& dziennik() const { return m_okno.dziennik(); }
    StanZadan& stanZadan() { return m_okno.stanZadan(); }
    Harmonogram& harmonogram() { return m_okno.harmonogram(); }
    const PlikUstawien& plikUstawien() const { return m_okno.plikUstawien(); }
    QTimer& Timer1() { return m_okno.Timer1(); }
    QSystemTrayIcon* TrayIcon1() const { return m_okno.TrayIcon1(); }
    bool CzyZamykasz() const { return m_okno.CzyZamykasz(); }
    bool ZAMKNIJ() const { return m_okno.ZAMKNIJ(); }

private:
    TFGlowne& m_okno;
};

} // namespace zapasnik

namespace zapasnik::testy {

inline WnetrzeGlownego Wnetrze(TFGlowne& okno)
{
    return WnetrzeGlownego(okno);
}

// Waits, the window's events going on, until no job of `okno` runs or waits: everything the jobs sent
// to the window has arrived by then.
inline void ZaczekajNaZadania(TFGlowne& okno)
{
    QElapsedTimer czas;
    czas.start();
    while (okno.zadanieTrwa() && czas.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(okno.zadanieTrwa()) << "the job did not end";
    QCoreApplication::processEvents();
}

// Runs a job's command as a click does and waits for the job to end.
inline void WykonajZadanie(TFGlowne& okno, const char* akcja)
{
    Akcja(okno, akcja)->trigger();
    ZaczekajNaZadania(okno);
}

// Runs `f` on the window's thread and waits for it: a check made from inside a job (a runner's callback
// on the worker thread) sees the window as the job has left it so far.
inline void NaWatkuOkna(QObject& okno, const std::function<void()>& f)
{
    QMetaObject::invokeMethod(&okno, f, Qt::BlockingQueuedConnection);
}

// What a test puts in place of SrodowiskoGlownego's own seams (none: its own).
struct ZamianyGlownego
{
    UruchamiaczPolecen* uruchamiacz = nullptr;
    KlientFirebird* klient = nullptr;
    const Zegar* zegar = nullptr;
    Komunikaty* komunikaty = nullptr;
};

// A tool folder (konfig.ini, gbak/) and a start-with-the-system entry of the test's own, with the seams
// of the window answered by the test.
class SrodowiskoGlownego
{
public:
    SrodowiskoGlownego() { AplikacjaTestowa(); }

    QString katalogNarzedzia() const { return narzedzia.path(); }
    // The settings file and the executable in the system's own form, as the tool gets them.
    QString plikUstawien() const
    {
        return QDir::toNativeSeparators(narzedzia.filePath(QStringLiteral("konfig.ini")));
    }
    QString sciezkaProgramu() const
    {
        return QDir::toNativeSeparators(
            narzedzia.filePath(NazwaPlikuWykonywalnego(QStringLiteral("zapasnik"))));
    }

    void zapiszUstawienia(const QByteArray& tekst) const { ZapiszPlik(plikUstawien(), tekst); }
    QByteArray czytajUstawienia() const
    {
        return QFile::exists(plikUstawien()) ? CzytajPlik(plikUstawien()) : QByteArray();
    }

    TFGlowne::Zaleznosci zaleznosci(const ZamianyGlownego& zamiany = {})
    {
        return {.katalogNarzedzia = katalogNarzedzia(),
                .katalogUstawien = QDir::toNativeSeparators(katalogNarzedzia()),
                .sciezkaProgramu = sciezkaProgramu(),
                .komunikaty = zamiany.komunikaty ? *zamiany.komunikaty : komunikaty,
                .dialogi = dialogi,
                .zegar = zamiany.zegar ? *zamiany.zegar : zegar,
                .uruchamiacz = zamiany.uruchamiacz ? *zamiany.uruchamiacz : systemowyUruchamiacz,
                .klientFirebird = zamiany.klient ? *zamiany.klient : klient,
                .pulpit = pulpit,
                .timer = false,
                .trayDostepny = true};
    }

    // The window over this folder; FormCreate has run unless `formCreate` is false.
    std::unique_ptr<TFGlowne> utworzOkno(bool formCreate = true)
    {
        auto okno = std::make_unique<TFGlowne>(zaleznosci());
        if (formCreate)
            okno->FormCreate();
        return okno;
    }

    QTemporaryDir narzedzia;
    // The start-with-the-system entry, of the test's own (a configuration home on Linux) or put back as
    // it was (the user's Run value on Windows).
    MiejsceAutostartu autostart{QStringLiteral("Zapasnik")};
    KomunikatyTestowe komunikaty;
    GlowneDialogiTestowe dialogi;
    ZegarTestowy zegar{QDateTime(QDate(2024, 3, 5), QTime(7, 0))};
    KlientFirebirdTestowy klient;
    // The real things, for the tests that take them in place of a double.
    SystemowyUruchamiacz systemowyUruchamiacz;
    KlientFbclient prawdziwyKlient;
    const ZegarSystemowy zegarSystemowy;
    QStringList otwarteAdresy;
    bool jestPrzegladarka = true; // whether the desktop has a handler for the links
    const PulpitTestowy pulpit{[this](const QString& adres) {
        otwarteAdresy << adres;
        return jestPrzegladarka;
    }};
};

} // namespace zapasnik::testy

/*
 * Starts a throwaway X server and window manager, then drives windows on that display through
 * external helper programs. The constructor launches Xvfb, reads its display number, and starts
 * the window manager. It then polls until wmctrl answers and, for icewm, until a SystemTray window
 * exists. Any failure is recorded in m_blad instead of being thrown. Every query and action goes
 * through polecenie, and the wait methods repeat such queries every ODSTEP_MS until a deadline.
 * NarzedzieWSesji gives the tool a folder and HOME of its own, builds its environment over the
 * session's display, and starts it natively or through wine.
 */
#include "support/SesjaX.h"

#include "support/KatalogNarzedzia.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

namespace zapasnik::testy {

namespace {

// Pause between two tries of every polling loop here; a loop therefore overshoots its limit by at
// most this plus one helper run.
constexpr int ODSTEP_MS = 100;

// Anchors the escaped caption so xdotool's regular expression matches the whole name only, e.g.
// "A.b" becomes "^A\.b$" and no longer matches "AxbY".
QString Wzorzec(const QString& tytul)
{
    return QLatin1Char('^') + QRegularExpression::escape(tytul) + QLatin1Char('$');
}

// Asks the process to end first and kills it only after 3 s without an exit, so stopping one
// process takes at most about 6 s.
void Zakoncz(QProcess& proces)
{
    if (proces.state() == QProcess::NotRunning)
        return;
    proces.terminate();
    if (!proces.waitForFinished(3000)) {
        proces.kill();
        proces.waitForFinished(3000);
    }
}

} // namespace

SesjaX::SesjaX(const QString& menedzer)
{
    m_serwer = std::make_unique<QProcess>();
    m_serwer->setProcessChannelMode(QProcess::SeparateChannels);
    // The server says the number of the display it took on the descriptor given (its standard output).
    m_serwer->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp")});
    if (!m_serwer->waitForStarted(10000)) {
        m_blad = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        return;
    }
    // Output is accumulated because the number may arrive in pieces; reading stops at the first
    // newline, when Xvfb exits, or after 60 s.
    QByteArray numer;
    QDeadlineTimer termin(60000);
    while (!numer.contains('\n') && !termin.hasExpired() && m_serwer->state() == QProcess::Running) {
        m_serwer->waitForReadyRead(ODSTEP_MS);
        numer += m_serwer->readAllStandardOutput();
    }
    bool ok = false;
    // trimmed() drops the newline, so "99\n" gives 99; an empty or partial answer fails toInt and
    // the server's standard error becomes the reason.
    m_numer = numer.trimmed().toInt(&ok);
    if (!ok) {
        m_blad = QStringLiteral("Xvfb gave no display: ") +
                 QString::fromLocal8Bit(m_serwer->readAllStandardError());
        return;
    }

    m_menedzer = std::make_unique<QProcess>();
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QStringLiteral("DISPLAY"), display());
    // The window manager looks for its settings under the system's temporary folder rather than
    // the user's home.
    srodowisko.insert(QStringLiteral("HOME"), QDir::tempPath());
    m_menedzer->setProcessEnvironment(srodowisko);
    // Both outputs go to the null device, so nothing the window manager prints has to be read by
    // the test process.
    m_menedzer->setStandardOutputFile(QProcess::nullDevice());
    m_menedzer->setStandardErrorFile(QProcess::nullDevice());
    m_menedzer->start(menedzer, {});
    if (!m_menedzer->waitForStarted(10000)) {
        m_blad = menedzer + QStringLiteral(" did not start");
        return;
    }
    // The window manager is there once it answers for itself, and icewm's notification area once its
    // window is there (a tool started before it would wait for it). On a loaded machine that takes a
    // while; the wait ends as soon as both are there.
    QDeadlineTimer gotowy(60000);
    auto gotowe = [&] {
        // polecenie returns empty only on failure, so an empty answer means wmctrl could not yet
        // talk to a window manager.
        if (polecenie(QStringLiteral("wmctrl"), {QStringLiteral("-m")}).isEmpty())
            return false;
        // The trimmed() matters because a successful run with no output comes back as a single
        // space.
        return menedzer != QStringLiteral("icewm") ||
               !polecenie(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                      QStringLiteral("^SystemTray$")})
                    .trimmed()
                    .isEmpty();
    };
    // Readiness is checked before the deadline, so a session that is already up does not wait; on
    // timeout the constructor leaves with m_blad set and the destructor still ends both processes.
    while (!gotowe()) {
        if (gotowy.hasExpired()) {
            m_blad = menedzer + QStringLiteral(" did not come up");
            return;
        }
        QThread::msleep(ODSTEP_MS);
    }
}

SesjaX::~SesjaX()
{
    // The window manager is ended before the server it runs on.
    if (m_menedzer)
        Zakoncz(*m_menedzer);
    if (m_serwer)
        Zakoncz(*m_serwer);
}

// The helper sees DISPLAY for this session. A run that outlives limitMs is killed and gives an
// empty result, as does a nonzero or abnormal exit.
QString SesjaX::polecenie(const QString& program, const QStringList& argumenty, int limitMs) const
{
    QProcess p;
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QStringLiteral("DISPLAY"), display());
    p.setProcessEnvironment(srodowisko);
    p.start(program, argumenty);
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QString wynik = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Success with no output becomes " ", so isEmpty() alone tells failure from success; callers
    // that need the text trim it back to empty.
    return wynik.isEmpty() ? QStringLiteral(" ") : wynik;
}

QStringList SesjaX::okna(const QString& tytul) const
{
    const QString wynik =
        polecenie(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), Wzorzec(tytul)})
            .trimmed();
    // Without the trim, the " " of an empty success would yield a one-item list; xdotool prints
    // one window id per line.
    return wynik.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool SesjaX::widoczne(const QString& tytul) const
{
    return !okna(tytul).isEmpty();
}

QString SesjaX::czekajNaOkno(const QString& tytul, int limitMs) const
{
    QDeadlineTimer termin(limitMs);
    for (;;) {
        const QStringList znalezione = okna(tytul);
        // When several windows match, the last id xdotool listed is returned.
        if (!znalezione.isEmpty())
            return znalezione.last();
        if (termin.hasExpired())
            return {};
        QThread::msleep(ODSTEP_MS);
    }
}

bool SesjaX::czekajNaZnikniecie(const QString& tytul, int limitMs) const
{
    QDeadlineTimer termin(limitMs);
    // Visibility is tested before the deadline, so a window already gone gives true even with a
    // limit of 0.
    while (widoczne(tytul)) {
        if (termin.hasExpired())
            return false;
        QThread::msleep(ODSTEP_MS);
    }
    return true;
}

QString SesjaX::stanOkna(const QString& okno) const
{
    const QString wynik =
        polecenie(QStringLiteral("xprop"), {QStringLiteral("-id"), okno, QStringLiteral("WM_STATE")});
    // Compiled once for all calls. "window state: Iconic" gives "Iconic"; a failed xprop or a
    // missing property gives an empty result, which never equals a wanted state.
    static const QRegularExpression STAN(QStringLiteral("window state: (\\w+)"));
    const QRegularExpressionMatch m = STAN.match(wynik);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool SesjaX::czekajNaStan(const QString& okno, const QString& stan, int limitMs) const
{
    QDeadlineTimer termin(limitMs);
    while (stanOkna(okno) != stan) {
        if (termin.hasExpired())
            return false;
        QThread::msleep(ODSTEP_MS);
    }
    return true;
}

QString SesjaX::aktywneOkno() const
{
    return polecenie(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
}

QString SesjaX::ikonaTraya(const QString& tytul, int limitMs) const
{
    // The class is the caption in small letters, e.g. "Zapasnik" is searched as "zapasnik".
    return ikonaTrayaKlasy(tytul.toLower(), limitMs);
}

QString SesjaX::ikonaTrayaKlasy(const QString& klasa, int limitMs) const
{
    QDeadlineTimer termin(limitMs);
    for (;;) {
        // Embedded in the panel, the icon counts neither as visible nor by its name to xdotool: it is
        // found among the windows of the tool's class.
        const QStringList okna =
            polecenie(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--class"), Wzorzec(klasa)})
                .trimmed()
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first window sized between 8 and 64 pixels on both sides counts as the icon: 24×24
        // passes, while a 1×1 helper window or an 800×600 main window does not. A window that
        // vanished measures 0×0 and is skipped.
        for (const QString& okno : okna) {
            const QSize rozmiar = geometria(okno).size();
            if (rozmiar.width() >= 8 && rozmiar.width() <= 64 && rozmiar.height() >= 8 &&
                rozmiar.height() <= 64)
                return okno;
        }
        if (termin.hasExpired())
            return {};
        QThread::msleep(ODSTEP_MS);
    }
}

void SesjaX::klawisze(const QString& okno, const QStringList& klawisze) const
{
    // --sync waits until the window is really active before any key is sent; --clearmodifiers
    // releases modifier keys held at that moment for the keystrokes.
    polecenie(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), okno});
    polecenie(QStringLiteral("xdotool"),
              QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + klawisze);
}

QRect SesjaX::polozenie(const QString& okno) const
{
    const QString opis = polecenie(QStringLiteral("xwininfo"), {QStringLiteral("-id"), okno});
    // Each value is read from a "Name: number" line of xwininfo; a missing line gives 0. The sign
    // is allowed because windows can sit partly left of or above the screen.
    const auto wartosc = [&opis](const QString& nazwa) {
        const QRegularExpression wzorzec(QRegularExpression::escape(nazwa) + QStringLiteral(":\\s*(-?\\d+)"));
        return wzorzec.match(opis).captured(1).toInt();
    };
    return {wartosc(QStringLiteral("Absolute upper-left X")),
            wartosc(QStringLiteral("Absolute upper-left Y")), wartosc(QStringLiteral("Width")),
            wartosc(QStringLiteral("Height"))};
}

QRect SesjaX::geometria(const QString& okno) const
{
    const QString opis = polecenie(QStringLiteral("xdotool"),
                                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), okno});
    // --shell prints KEY=value lines such as "WIDTH=640". A failed call yields no pairs, so every
    // field is 0 and the rectangle is empty.
    QHash<QString, int> wartosci;
    for (const QString& linia : opis.split(QLatin1Char('\n'))) {
        const qsizetype rowna = linia.indexOf(QLatin1Char('='));
        // Lines without '=' or starting with it are skipped.
        if (rowna > 0)
            wartosci.insert(linia.left(rowna), linia.mid(rowna + 1).toInt());
    }
    return {wartosci.value(QStringLiteral("X")), wartosci.value(QStringLiteral("Y")),
            wartosci.value(QStringLiteral("WIDTH")), wartosci.value(QStringLiteral("HEIGHT"))};
}

void SesjaX::kliknijWOknie(const QString& okno, int dx, int dy, int przycisk) const
{
    // Uses the X server's client-area position (polozenie), not xdotool's frame-shifted one;
    // moving and clicking are two separate xdotool runs.
    const QRect miejsce = polozenie(okno);
    polecenie(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(miejsce.x() + dx),
                                          QString::number(miejsce.y() + dy)});
    polecenie(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(przycisk)});
}

void SesjaX::zamknij(const QString& okno) const
{
    // -i makes wmctrl take okno as a numeric window id; -c sends the window manager's close
    // request, as the title bar's button does.
    polecenie(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), okno});
}

void SesjaX::kliknij(const QString& okno, int dx, int dy, int przycisk) const
{
    const QPoint rog = geometria(okno).topLeft();
    // One xdotool run chains the move and the click, so nothing else runs between them.
    polecenie(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QString::number(rog.x() + dx), QString::number(rog.y() + dy),
               QStringLiteral("click"), QString::number(przycisk)});
}

NarzedzieWSesji::NarzedzieWSesji(const SesjaX& sesja) : m_sesja(sesja)
{
    // m_katalogNarzedzia is declared before m_katalogSciezka, so the temporary folder already
    // exists when its path is read.
    m_katalogSciezka = m_katalogNarzedzia.path();
    UtworzKatalogNarzedzia(m_katalogSciezka, true);
    m_proces.setProcessChannelMode(QProcess::MergedChannels);
}

NarzedzieWSesji::NarzedzieWSesji(const SesjaX& sesja, const NarzedzieWindows& windows)
    : m_sesja(sesja), m_windows(windows)
{
    m_katalogSciezka = m_katalogNarzedzia.path();
    // The whole tool folder, as it is installed: the tool finds its DLLs, plugins, help and gbak there.
    const QDir zrodlo(m_windows.katalog);
    // Every file below the Windows build folder is copied, keeping its relative path. mkpath comes
    // first because QFile::copy does not create missing folders.
    QDirIterator pliki(m_windows.katalog, QDir::Files, QDirIterator::Subdirectories);
    while (pliki.hasNext()) {
        const QString plik = pliki.next();
        const QString cel = m_katalogSciezka + QLatin1Char('/') + zrodlo.relativeFilePath(plik);
        QDir().mkpath(QFileInfo(cel).path());
        QFile::copy(plik, cel);
    }
    m_proces.setProcessChannelMode(QProcess::MergedChannels);
}

QString NarzedzieWSesji::program() const
{
    // An empty build folder means the native executable in the tool folder; otherwise wine runs,
    // with zapasnik.exe as its first argument, added by argumenty().
    return m_windows.katalog.isEmpty() ? ProgramWKatalogu(m_katalogSciezka) : QStringLiteral("wine");
}

QStringList NarzedzieWSesji::argumenty(const QStringList& dodatkowe) const
{
    if (m_windows.katalog.isEmpty())
        return dodatkowe;
    return QStringList{m_katalogSciezka + QStringLiteral("/zapasnik.exe")} + dodatkowe;
}

NarzedzieWSesji::~NarzedzieWSesji()
{
    // Kills outright without asking it to end, waiting up to 5 s for the exit.
    if (m_proces.state() != QProcess::NotRunning) {
        m_proces.kill();
        m_proces.waitForFinished(5000);
    }
}

QProcessEnvironment NarzedzieWSesji::srodowisko(const QStringList& dodatkowe) const
{
    QProcessEnvironment s = QProcessEnvironment::systemEnvironment();
    // Dropped so that the tool picks its display platform from DISPLAY, not from a value inherited
    // from the test run.
    s.remove(QStringLiteral("QT_QPA_PLATFORM"));
    s.insert(QStringLiteral("DISPLAY"), m_sesja.display());
    s.insert(QStringLiteral("HOME"), m_dom.path());
    if (!m_windows.katalog.isEmpty()) {
        // Wine as scripts/test-windows.sh runs it (the Polish code pages 1250 and 852), on this display.
        s.insert(QStringLiteral("WINEPREFIX"), m_windows.prefiks);
        s.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
        s.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        s.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        s.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
        s.remove(QStringLiteral("WINEPATH"));
        s.remove(QStringLiteral("QT_PLUGIN_PATH"));
    }
    // Applied last, so entries override everything above: "A=b=c" sets A to "b=c", while a bare
    // "LANG" removes LANG.
    for (const QString& para : dodatkowe) {
        const qsizetype rowna = para.indexOf(QLatin1Char('='));
        if (rowna < 0)
            s.remove(para);
        else
            s.insert(para.left(rowna), para.mid(rowna + 1));
    }
    return s;
}

bool NarzedzieWSesji::uruchom(const QStringList& argumenty, const QStringList& srodowisko)
{
    // The parameter hides the member function of the same name, hence this->.
    m_proces.setProcessEnvironment(this->srodowisko(srodowisko));
    m_proces.setWorkingDirectory(m_katalogSciezka);
    m_proces.start(program(), this->argumenty(argumenty));
    return m_proces.waitForStarted(10000);
}

std::unique_ptr<QProcess> NarzedzieWSesji::uruchomDrugi(const QStringList& srodowisko) const
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->setProcessEnvironment(this->srodowisko(srodowisko));
    p->setWorkingDirectory(m_katalogSciezka);
    p->start(program(), argumenty({}));
    // The process is returned whether or not it started; the caller can check its state.
    p->waitForStarted(10000);
    return p;
}

bool NarzedzieWSesji::czekajNaKoniec(int limitMs)
{
    // A process that has already ended, or was never started, counts as ended without waiting.
    return m_proces.state() == QProcess::NotRunning || m_proces.waitForFinished(limitMs);
}

bool NarzedzieWSesji::dziala() const
{
    return m_proces.state() == QProcess::Running;
}

int NarzedzieWSesji::kodWyjscia() const
{
    // A crash has no meaningful exit code and is reported as -1.
    return m_proces.exitStatus() == QProcess::NormalExit ? m_proces.exitCode() : -1;
}

qint64 NarzedzieWSesji::pid() const
{
    return m_proces.processId();
}

QString OtworzOknoOProgramie(const SesjaX& sesja, const QString& glowne)
{
    QString okno;
    // At most three tries, each waiting up to czekajNaOkno's default 10 s; the loop stops as soon
    // as the window is found.
    for (int proba = 0; proba < 3 && okno.isEmpty(); ++proba) {
        if (proba > 0)
            sesja.klawisze(glowne, {QStringLiteral("Escape"), QStringLiteral("Escape")});
        sesja.klawisze(glowne, {QStringLiteral("alt+p")});
        // Down then Return picks the menu's entry below the one highlighted on opening.
        sesja.klawisze(glowne, {QStringLiteral("Down"), QStringLiteral("Return")});
        okno = sesja.czekajNaOkno(QStringLiteral("O programie"));
    }
    return okno;
}

} // namespace zapasnik::testy

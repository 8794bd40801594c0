/*
 * Starts throwaway sshd or smbd servers on a free loopback port for the remote tests, and drives
 * every outside program through Wykonaj. A SerwerZdalny prepares itself once: the system account,
 * its data folder, the port, rclone's obscured forms of a right and a wrong password, and then
 * either keys with an sshd_config or a folder tree with an smb.conf and a Samba user. uruchom
 * always prepares first, then starts the daemon and polls until the port accepts connections.
 * zatrzymaj ends it through its pid file and waits for the port to close, przerwij first kills the
 * listener's descendants, and the destructor stops the server and unmounts any limited file
 * system.
 */
#include "SerweryZdalne.h"

#include "support/Pliki.h"
#include "support/System.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zapasnik::testy {

namespace {

#ifndef _WIN32
// A port on 127.0.0.1 that nothing listens on now.
int WolnyPort()
{
    const int gniazdo = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adres.sin_port = 0;
    socklen_t dlugosc = sizeof adres;
    int port = 0;
    // Port 0 asks the kernel to pick a free port, and getsockname reads back the one it chose, in
    // network byte order, hence ntohs; if either call fails the result stays 0.
    if (::bind(gniazdo, reinterpret_cast<sockaddr*>(&adres), sizeof adres) == 0 &&
        ::getsockname(gniazdo, reinterpret_cast<sockaddr*>(&adres), &dlugosc) == 0)
        port = ntohs(adres.sin_port);
    ::close(gniazdo);
    return port;
}

bool PortOtwarty(int port)
{
    const int gniazdo = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adres.sin_port = htons(port);
    const bool otwarty = ::connect(gniazdo, reinterpret_cast<sockaddr*>(&adres), sizeof adres) == 0;
    ::close(gniazdo);
    return otwarty;
}
#endif

// Checks `warunek` every 50 ms until it holds or more than limitMs have passed, and returns
// whether it held; with a 5000 ms limit that is about a hundred checks before it gives up.
bool Czekaj(const std::function<bool()>& warunek, int limitMs = 20000)
{
    QElapsedTimer czas;
    czas.start();
    while (!warunek()) {
        if (czas.elapsed() > limitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

int Wykonaj(const QString& program, const QStringList& argumenty, QString* wyjscie, const QByteArray& wejscie)
{
    QProcess p;
    // stdout and stderr are merged, so `wyjscie` carries error messages too, and every caller's
    // failure text is built from it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, argumenty);
    if (!p.waitForStarted(10000))
        return -1;
    if (!wejscie.isEmpty())
        p.write(wejscie);
    // The write channel is closed even when there is no input, so a program reading stdin gets end
    // of input instead of waiting until the 120 s limit.
    p.closeWriteChannel();
    const bool koniec = p.waitForFinished(120000);
    if (wyjscie)
        *wyjscie = QString::fromUtf8(p.readAll());
    // A program that did not end within 120 s, or that ended by a signal, gives -1, so callers
    // comparing the result with 0 count it as a failure; its output up to that point is still
    // returned.
    return koniec && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

SerwerZdalny::SerwerZdalny(RodzajSerwera rodzaj, const QString& katalog)
    : m_rodzaj(rodzaj), m_katalog(katalog), m_haslo(QStringLiteral("Tajne-Haslo-Serwera-7Q"))
{
}

SerwerZdalny::~SerwerZdalny()
{
    // The server is stopped before the unmount, so none of its processes is still working in the
    // mounted folder.
    zatrzymaj();
#ifndef _WIN32
    if (m_ograniczony)
        Wykonaj(QStringLiteral("/bin/umount"), {katalogDanych()});
#endif
}

QString SerwerZdalny::CzegoBrakuje()
{
#ifdef _WIN32
    return QStringLiteral(
        "rclone and the test servers run on Linux only (rclone is not available under Wine here)");
#else
    // The root check comes first; after it each program is tested in turn, and only the first one
    // found missing is reported.
    if (::geteuid() != 0)
        return QStringLiteral(
            "the remote tests make a system account and start sshd and smbd: they run as root "
            "(as in CI)");
    for (const char* program : {"/usr/bin/rclone", "/usr/sbin/sshd", "/usr/sbin/smbd", "/usr/bin/smbpasswd",
                                "/usr/bin/ssh-keygen", "/usr/sbin/useradd"})
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            return QStringLiteral("%1 is missing (bash scripts/setup.sh installs it)")
                .arg(QLatin1String(program));
    return {};
#endif
}

QString SerwerZdalny::przygotuj()
{
#ifdef _WIN32
    return CzegoBrakuje();
#else
    // Preparation runs once per object, so a uruchom after zatrzymaj reuses the same port, keys
    // and configuration.
    if (m_przygotowany)
        return {};
    QString wyjscie;
    // The account: made once on this machine; '*' lets keys in (a locked account is refused).
    if (Wykonaj(QStringLiteral("/usr/bin/id"), {UZYTKOWNIK_SERWEROW}) != 0 &&
        Wykonaj(QStringLiteral("/usr/sbin/useradd"),
                {QStringLiteral("-m"), QStringLiteral("-s"), QStringLiteral("/bin/sh"), UZYTKOWNIK_SERWEROW},
                &wyjscie) != 0 &&
        Wykonaj(QStringLiteral("/usr/bin/id"), {UZYTKOWNIK_SERWEROW}) != 0)
        return QStringLiteral("useradd: ") + wyjscie;
    // Runs every time with its exit code ignored, so an account that already existed also gets the
    // '*' password field.
    Wykonaj(QStringLiteral("/usr/sbin/usermod"),
            {QStringLiteral("-p"), QStringLiteral("*"), UZYTKOWNIK_SERWEROW});

    // katalogDanych lies under m_katalog; giving it to the account lets the server write the files
    // sent there.
    QDir().mkpath(katalogDanych());
    if (Wykonaj(QStringLiteral("/bin/chown"), {UZYTKOWNIK_SERWEROW, katalogDanych()}, &wyjscie) != 0)
        return QStringLiteral("chown: ") + wyjscie;
    // Chosen before the configurations are written, because sshd_config, smb.conf and
    // konfiguracjaRclone all embed it.
    m_port = WolnyPort();
    if (Wykonaj(QStringLiteral("/usr/bin/rclone"), {QStringLiteral("obscure"), m_haslo}, &wyjscie) != 0)
        return QStringLiteral("rclone obscure: ") + wyjscie;
    // trimmed drops the newline that rclone obscure prints after its result.
    m_obsfukowane = wyjscie.trimmed();
    if (Wykonaj(QStringLiteral("/usr/bin/rclone"),
                {QStringLiteral("obscure"), QStringLiteral("Nie-To-Haslo-3")}, &wyjscie) != 0)
        return QStringLiteral("rclone obscure: ") + wyjscie;
    m_zleObsfukowane = wyjscie.trimmed();

    const QString k = m_katalog;
    if (m_rodzaj == RodzajSerwera::Sftp) {
        // Three passphraseless ed25519 keys: the server's host key, client_key, which
        // authorized_keys accepts, and inny_key, which is never authorized and so yields a refused
        // login.
        for (const QString& klucz :
             {QStringLiteral("host_key"), QStringLiteral("client_key"), QStringLiteral("inny_key")})
            if (Wykonaj(QStringLiteral("/usr/bin/ssh-keygen"),
                        {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                         QStringLiteral("-N"), QString(), QStringLiteral("-f"), k + QLatin1Char('/') + klucz},
                        &wyjscie) != 0)
                return QStringLiteral("ssh-keygen: ") + wyjscie;
        // authorized_keys holds only client_key's public half, so of the two client keys only
        // client_key logs in.
        QFile::copy(k + QStringLiteral("/client_key.pub"), k + QStringLiteral("/authorized_keys"));
        QDir().mkpath(QStringLiteral("/run/sshd"));
        // After .arg(m_port) fills %1, the two-argument .arg fills every %2 with k and %3 with the
        // account; StrictModes no keeps sshd from rejecting the key file for the ownership and
        // modes of the test folder.
        ZapiszPlik(
            k + QStringLiteral("/sshd_config"),
            QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2/host_key\nPidFile %2/sshd.pid\n"
                           "AuthorizedKeysFile %2/authorized_keys\nStrictModes no\n"
                           "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                           "AllowUsers %3\nSubsystem sftp internal-sftp\n")
                .arg(m_port)
                .arg(k, UZYTKOWNIK_SERWEROW)
                .toUtf8());
    } else {
        // Every folder that smb.conf names is made beforehand, so all of smbd's state stays under
        // k; only share is given to the account.
        for (const char* f : {"share", "private", "lock", "state", "cache", "log", "run"})
            QDir().mkpath(k + QLatin1Char('/') + QLatin1String(f));
        Wykonaj(QStringLiteral("/bin/chown"), {UZYTKOWNIK_SERWEROW, k + QStringLiteral("/share")});
        // The share [kopie] maps to k/share, which is why cel() "serwer:kopie/zapasnik" and
        // katalogDanych() k/share/zapasnik refer to the same files.
        ZapiszPlik(
            k + QStringLiteral("/smb.conf"),
            QStringLiteral("[global]\nserver role = standalone server\ninterfaces = 127.0.0.1\n"
                           "bind interfaces only = yes\nsmb ports = %1\nprivate dir = %2/private\n"
                           "lock directory = %2/lock\nstate directory = %2/state\n"
                           "cache directory = %2/cache\npid directory = %2/run\nlog file = %2/log/%m.log\n"
                           "passdb backend = tdbsam:%2/private/passdb.tdb\ndisable netbios = yes\n"
                           "load printers = no\nprintcap name = /dev/null\n"
                           "[kopie]\npath = %2/share\nread only = no\nvalid users = %3\n")
                .arg(m_port)
                .arg(k, UZYTKOWNIK_SERWEROW)
                .toUtf8());
        // With -s, smbpasswd reads the new password twice from stdin, one line each, hence m_haslo
        // sent twice; -a adds the account to the passdb named in this smb.conf.
        if (Wykonaj(QStringLiteral("/usr/bin/smbpasswd"),
                    {QStringLiteral("-c"), k + QStringLiteral("/smb.conf"), QStringLiteral("-s"),
                     QStringLiteral("-a"), UZYTKOWNIK_SERWEROW},
                    &wyjscie, (m_haslo + QLatin1Char('\n') + m_haslo + QLatin1Char('\n')).toUtf8()) != 0)
            return QStringLiteral("smbpasswd: ") + wyjscie;
    }
    // Set only after every step has succeeded, so a failed preparation is redone in full on the
    // next call.
    m_przygotowany = true;
    return {};
#endif
}

QString SerwerZdalny::uruchom()
{
#ifdef _WIN32
    return CzegoBrakuje();
#else
    if (const QString brak = CzegoBrakuje(); !brak.isEmpty())
        return brak;
    if (const QString blad = przygotuj(); !blad.isEmpty())
        return blad;
    if (m_dziala)
        return {};
    QString wyjscie;
    // sshd detaches by default, and smbd does with -D, so Wykonaj returns once the daemon has
    // forked; exit code 0 means it launched, not yet that it listens.
    const int kod =
        m_rodzaj == RodzajSerwera::Sftp
            ? Wykonaj(QStringLiteral("/usr/sbin/sshd"),
                      {QStringLiteral("-f"), m_katalog + QStringLiteral("/sshd_config"), QStringLiteral("-E"),
                       m_katalog + QStringLiteral("/sshd.log")},
                      &wyjscie)
            : Wykonaj(QStringLiteral("/usr/sbin/smbd"),
                      // A session of its own: at its end smbd signals its whole process group.
                      {QStringLiteral("-s"), m_katalog + QStringLiteral("/smb.conf"), QStringLiteral("-D")},
                      &wyjscie);
    if (kod != 0)
        return QStringLiteral("the server did not start: ") + wyjscie;
    // Set before the port wait, so a server that launched but never answers is still stopped by
    // zatrzymaj and the destructor.
    m_dziala = true;
    if (!Czekaj([this] { return PortOtwarty(m_port); }))
        return QStringLiteral("the server does not answer on port %1").arg(m_port);
    return {};
#endif
}

void SerwerZdalny::zatrzymaj()
{
#ifndef _WIN32
    if (!m_dziala)
        return;
    const QString plikPid = m_rodzaj == RodzajSerwera::Sftp ? m_katalog + QStringLiteral("/sshd.pid")
                                                            : m_katalog + QStringLiteral("/run/smbd.pid");
    bool liczba = false;
    QString tekst;
    // Waits up to 5 s for the pid file to hold a number, since a freshly started daemon may not
    // have written it yet; if it never does, pid is 0 and no signal is sent.
    Czekaj(
        [&] {
            tekst = QString::fromLatin1(CzytajPlik(plikPid)).trimmed();
            tekst.toInt(&liczba);
            return liczba;
        },
        5000);
    const pid_t pid = tekst.toInt();
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        // Signal 0 only tests whether the process exists; kill fails once it is gone, so this
        // waits up to 10 s for the exit.
        Czekaj([pid] { return ::kill(pid, 0) != 0; }, 10000);
    }
    // m_dziala is cleared even when these waits time out, so a later uruchom starts the server
    // again on the same port.
    Czekaj([this] { return !PortOtwarty(m_port); }, 10000);
    m_dziala = false;
#endif
}

void SerwerZdalny::przerwij()
{
#ifndef _WIN32
    if (!m_dziala)
        return;
    const QString plikPid = m_rodzaj == RodzajSerwera::Sftp ? m_katalog + QStringLiteral("/sshd.pid")
                                                            : m_katalog + QStringLiteral("/run/smbd.pid");
    // 0 when the pid file is missing, and then no descendants are sought.
    const pid_t glowny = QString::fromLatin1(CzytajPlik(plikPid)).trimmed().toInt();
    // The server's own processes: those whose chain of parents leads to its listener.
    QList<pid_t> potomki;
    if (glowny > 0) {
        QList<pid_t> rodzice{glowny};
        // Whole /proc scans repeat until one adds nothing, so a process listed before its parent
        // is caught on the next pass; with listener 100, child 200 and grandchild 300 scanned
        // first, pass one adds 200, pass two adds 300, and pass three ends the loop.
        for (bool nowe = true; nowe;) {
            nowe = false;
            for (const QString& nazwa : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                bool liczba = false;
                const pid_t pid = nazwa.toInt(&liczba);
                // The listener is already in rodzice, so it is never put in potomki and is left
                // for zatrzymaj's SIGTERM.
                if (!liczba || rodzice.contains(pid))
                    continue;
                // /proc/PID/stat: "pid (name) state ppid ..."; the name may hold blanks.
                const QByteArray stat = CzytajPlik(QStringLiteral("/proc/") + nazwa + QStringLiteral("/stat"));
                // Skipping past the last ')' and the blank after it starts the fields at the
                // state, so field 1 is the parent pid: "42 (a b) S 7 ..." gives "S 7 ...", and the
                // parent pid is 7.
                const QList<QByteArray> pola = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
                if (pola.size() > 1 && rodzice.contains(pid_t(pola.at(1).toInt()))) {
                    rodzice << pid;
                    potomki << pid;
                    nowe = true;
                }
            }
        }
    }
    // The descendants, which carry the open sessions, are killed at once, and the listener is then
    // ended the usual way.
    for (const pid_t pid : potomki)
        ::kill(pid, SIGKILL);
    zatrzymaj();
#endif
}

QString SerwerZdalny::ograniczMiejsce(qint64 bajty)
{
#ifdef _WIN32
    (void)bajty;
    return CzegoBrakuje();
#else
    if (const QString blad = przygotuj(); !blad.isEmpty())
        return blad;
    QString wyjscie;
    if (Wykonaj(QStringLiteral("/usr/bin/id"), {QStringLiteral("-u"), UZYTKOWNIK_SERWEROW}, &wyjscie) != 0)
        return QStringLiteral("id: ") + wyjscie;
    const QString uid = wyjscie.trimmed();
    // A tmpfs of exactly `bajty` bytes, owned by the account's uid, covers katalogDanych(); 524288
    // gives "size=524288,mode=0755,uid=" followed by the uid that id printed.
    if (Wykonaj(QStringLiteral("/bin/mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1,mode=0755,uid=%2").arg(bajty).arg(uid), QStringLiteral("tmpfs"),
                 katalogDanych()},
                &wyjscie) != 0)
        return QStringLiteral("a small file system cannot be mounted here (mount -t tmpfs): ") + wyjscie;
    m_ograniczony = true;
    return {};
#endif
}

QString SerwerZdalny::konfiguracjaRclone(bool zleLogowanie) const
{
    // SFTP logs in by key file, and inny_key is refused because it was never authorized; SMB
    // passes rclone's obscured password, the wrong one when zleLogowanie is set.
    if (m_rodzaj == RodzajSerwera::Sftp)
        return QStringLiteral(
                   "[serwer]\ntype = sftp\nhost = 127.0.0.1\nport = %1\nuser = %2\nkey_file = %3\n")
            .arg(m_port)
            .arg(UZYTKOWNIK_SERWEROW,
                 m_katalog + (zleLogowanie ? QStringLiteral("/inny_key") : QStringLiteral("/client_key")));
    return QStringLiteral("[serwer]\ntype = smb\nhost = 127.0.0.1\nport = %1\nuser = %2\npass = %3\n")
        .arg(m_port)
        .arg(UZYTKOWNIK_SERWEROW, zleLogowanie ? m_zleObsfukowane : m_obsfukowane);
}

QString SerwerZdalny::cel() const
{
    // For SFTP the remote path is the local folder's absolute path, since internal-sftp serves the
    // account the real file system; for SMB it is the share name plus zapasnik.
    return m_rodzaj == RodzajSerwera::Sftp ? QStringLiteral("serwer:") + katalogDanych()
                                           : QStringLiteral("serwer:kopie/zapasnik");
}

QString SerwerZdalny::katalogDanych() const
{
    return m_rodzaj == RodzajSerwera::Sftp ? m_katalog + QStringLiteral("/sftp/kopie")
                                           : m_katalog + QStringLiteral("/share/zapasnik");
}

void UruchomSerwerTestu(RodzajSerwera rodzaj, const QString& katalog, std::unique_ptr<SerwerZdalny>& serwer,
                        QString& konfiguracja)
{
    // GTEST_SKIP and ASSERT_TRUE return only from this void function, which is why the caller has
    // to check IsSkipped() and HasFatalFailure() itself.
    ZAPASNIK_POMIN_NA_WINDOWS(
        "rclone and the test servers run on Linux only (rclone is not available under Wine here)");
    if (const QString brak = SerwerZdalny::CzegoBrakuje(); !brak.isEmpty())
        GTEST_SKIP() << brak.toStdString();
    QDir().mkpath(katalog + QStringLiteral("/serwer"));
    serwer = std::make_unique<SerwerZdalny>(rodzaj, katalog + QStringLiteral("/serwer"));
    const QString blad = serwer->uruchom();
    ASSERT_TRUE(blad.isEmpty()) << blad.toStdString();
    konfiguracja = katalog + QStringLiteral("/rclone.conf");
    // Written only after the server answers, from the port fixed during preparation.
    ZapiszPlik(konfiguracja, serwer->konfiguracjaRclone().toUtf8());
}

} // namespace zapasnik::testy

// The servers of the remote tests, on loopback ports of their own, each with all its state in one
// folder: OpenSSH's sshd (rclone's sftp) with a key made for the test, and Samba's smbd (rclone's smb)
// with a user's share. Both serve a system account made for these tests. Stopped when destroyed.
#pragma once

#include <QString>
#include <memory>

namespace zapasnik::testy {

enum class RodzajSerwera
{
    Sftp,
    Smb,
};

// The account the servers let in.
inline const QString UZYTKOWNIK_SERWEROW = QStringLiteral("zapasnik_zdalny");

class SerwerZdalny
{
public:
    // `katalog`: a folder of the test's own, which the server's account may enter.
    SerwerZdalny(RodzajSerwera rodzaj, const QString& katalog);
    ~SerwerZdalny();
    SerwerZdalny(const SerwerZdalny&) = delete;
    SerwerZdalny& operator=(const SerwerZdalny&) = delete;

    // Why the servers cannot run here (the Windows build, not root, a program missing), or an empty text.
    static QString CzegoBrakuje();

    // Prepares (once) and starts the server; an empty text when it answers on its port, else why not.
    QString uruchom();
    // Stops it and waits until its port is closed.
    void zatrzymaj();
    // Stops it as a power cut or a lost network would: the connections in progress are cut at once too
    // (sshd's sessions are processes of their own that outlive its listener).
    void przerwij();
    // A file system of `bajty` bytes under katalogDanych(), as a server whose disk fills up; unmounted
    // when the server is destroyed. An empty text, else why it cannot be had here.
    QString ograniczMiejsce(qint64 bajty);

    // rclone's configuration with the remote "serwer"; `zleLogowanie`: credentials the server refuses.
    QString konfiguracjaRclone(bool zleLogowanie = false) const;
    // The destination of the copies, "serwer:...".
    QString cel() const;
    // The local folder in which the files sent to cel() land.
    QString katalogDanych() const;
    // The secret of the login (SMB: the password; SFTP: none, the key is a file).
    QString haslo() const { return m_haslo; }
    QString hasloObsfukowane() const { return m_obsfukowane; }
    int port() const { return m_port; }

private:
    QString przygotuj();

    RodzajSerwera m_rodzaj;
    QString m_katalog;
    QString m_haslo;
    QString m_obsfukowane;    // rclone's obscured form of m_haslo
    QString m_zleObsfukowane; // ... and of a password the server does not take
    int m_port = 0;
    bool m_przygotowany = false;
    bool m_dziala = false;
    bool m_ograniczony = false; // a small file system is mounted under katalogDanych()
};

// How every remote test begins: in the Windows build, or where the servers cannot run, the test skips;
// else a server of `rodzaj` is started in katalog/serwer (`serwer`) and rclone's configuration for it
// written to katalog/rclone.conf (`konfiguracja`), and the test fails when it does not answer. The
// caller returns when the test was skipped or failed (IsSkipped(), HasFatalFailure()).
void UruchomSerwerTestu(RodzajSerwera rodzaj, const QString& katalog, std::unique_ptr<SerwerZdalny>& serwer,
                        QString& konfiguracja);

// Runs a program and waits for it; its exit code (-1: did not start or end), output into `wyjscie`.
int Wykonaj(const QString& program, const QStringList& argumenty, QString* wyjscie = nullptr,
            const QByteArray& wejscie = {});

} // namespace zapasnik::testy

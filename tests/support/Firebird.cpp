/*
 * Runs the Firebird command-line tools as child processes to check the test server and client
 * library, create databases, run SQL and restore backups. Each tool goes through Uruchom, which
 * feeds it its input, merges its output and hands back its exit code. Callers then decide failure
 * from that code and, for isql-fb, also from text in the output, throwing std::runtime_error with
 * the tool's output. Every server call logs in as SYSDBA with HASLO_SERWERA, and each path is
 * turned into the one the server sees by SciezkaLinuksa.
 */
#include "support/Firebird.h"

#include "platform/Konwencje.h"
#include "support/ProgramyLinuksa.h"

#include <QLibrary>
#include <QProcess>
#include <stdexcept>

namespace zapasnik::testy {

namespace {

// Starts the program found by ProgramLinuksa, writes `wejscie` to its standard input and returns
// everything it printed; stdout and stderr are merged so error text lands in the returned string.
QString Uruchom(const QString& program, const QStringList& argumenty, const QByteArray& wejscie, int* kod)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ProgramLinuksa(program), argumenty);
    // Only a failure to start throws; every later outcome reaches the caller through `*kod`.
    if (!p.waitForStarted(10000))
        throw std::runtime_error("cannot start " + program.toStdString());
    p.write(wejscie);
    // Closing the input tells a reading tool such as isql-fb that the script has ended, so it can
    // finish instead of waiting for more.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    *kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

} // namespace

// Asks the service manager for the server version; the output is thrown away and only a zero exit
// code counts as a working server.
bool SerwerFirebirdDziala()
{
    int kod = 0;
    Uruchom(QStringLiteral("fbsvcmgr"),
            {QStringLiteral("localhost:service_mgr"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), HASLO_SERWERA, QStringLiteral("info_server_version")},
            {}, &kod);
    return kod == 0;
}

bool KlientFirebirdDostepny()
{
    const platforma::NazwaBiblioteki klient = platforma::BibliotekaKlientaFirebird();
    QLibrary biblioteka;
    // A negative `wersja` means the name is loaded as it stands; otherwise Qt's versioned lookup
    // adds the version number to the name.
    if (klient.wersja < 0)
        biblioteka.setFileName(QString::fromStdString(klient.nazwa));
    else
        biblioteka.setFileNameAndVersion(QString::fromStdString(klient.nazwa), klient.wersja);
    // Left loaded: the tool's client library does not like being unloaded.
    return biblioteka.load();
}

void UtworzBaze(const QString& sciezka, const QString& sql)
{
    // The database is created through the server's "localhost:" connection, so the server owns the
    // file; the caller's SQL and a COMMIT follow in the same script.
    const QByteArray skrypt = QStringLiteral("CREATE DATABASE 'localhost:%1' USER 'SYSDBA' PASSWORD '%2' "
                                             "DEFAULT CHARACTER SET UTF8;\n%3\nCOMMIT;\n")
                                  .arg(SciezkaLinuksa(sciezka), HASLO_SERWERA, sql)
                                  .toUtf8();
    int kod = 0;
    const QString wyjscie =
        Uruchom(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")},
                skrypt, &kod);
    // The exit code is not relied on alone: the output is also scanned for isql's failure texts.
    if (kod != 0 || wyjscie.contains(QStringLiteral("Statement failed")) || wyjscie.contains(QStringLiteral("SQLSTATE")))
        throw std::runtime_error("isql-fb failed: " + wyjscie.toStdString());
}

QString ZapytanieSql(const QString& sciezka, const QString& sql)
{
    // Done first, so the server can open a file that a local gbak made.
    OddajSerwerowi(sciezka);
    int kod = 0;
    const QString wyjscie =
        Uruchom(QStringLiteral("isql-fb"),
                {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                 QStringLiteral("SYSDBA"), QStringLiteral("-password"), HASLO_SERWERA,
                 QStringLiteral("localhost:") + SciezkaLinuksa(sciezka)},
                sql.toUtf8() + "\n", &kod);
    if (kod != 0 || wyjscie.contains(QStringLiteral("SQLSTATE")))
        throw std::runtime_error("isql-fb failed: " + wyjscie.toStdString());
    return wyjscie;
}

// Restores through the server with gbak -c; the output is kept only for the exception.
void PrzywrocKopieGbak(const QString& kopia, const QString& sciezkaBazy)
{
    int kod = 0;
    const QString wyjscie = Uruchom(QStringLiteral("gbak"),
                                    {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                     QStringLiteral("-password"), HASLO_SERWERA, SciezkaLinuksa(kopia),
                                     QStringLiteral("localhost:") + SciezkaLinuksa(sciezkaBazy)},
                                    {}, &kod);
    if (kod != 0)
        throw std::runtime_error("gbak -c failed: " + wyjscie.toStdString());
}

} // namespace zapasnik::testy

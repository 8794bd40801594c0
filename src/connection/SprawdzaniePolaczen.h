// The connection check of the served programs' databases: one check (SprawdzPolaczenie) that turns
// the common Firebird failures into Polish explanations, and the test run before every archive job.
#pragma once

#include "connection/KlientFirebird.h"
#include "core/Komunikaty.h"
#include "core/Przerwanie.h"
#include "programs/RodzajProgramu.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zapasnik {

// The primary status codes the check explains to the user.
inline constexpr qint64 KOD_ZLY_FORMAT_BAZY = 335544323;  // the file is not a valid database
inline constexpr qint64 KOD_BLAD_WE_WY = 335544344;       // input/output error, typically no such file
inline constexpr qint64 KOD_BAZA_NIEDOSTEPNA = 335544375; // no server to attach to
inline constexpr qint64 KOD_BLAD_SIECI = 335544721;       // the network request to the host failed
inline constexpr qint64 KOD_ZLE_LOGOWANIE = 335544472;    // user name and password not accepted
// The server took the connection and never answered within the connect time-out (the client reports
// it as a connection rejected by the remote interface).
inline constexpr qint64 KOD_ODMOWA_POLACZENIA = 335544421;

inline const QString UZYTKOWNIK_NA_STARCIE = QStringLiteral("sysdba");
inline const QString TEKST_SERWER_NIE_ODPOWIADA =
    QStringLiteral("Serwer Firebird nie odpowiada.\rSprawdź, czy serwer jest zainstalowany i uruchomiony.");
inline const QString TEKST_ZLE_HASLO =
    QStringLiteral("Podano niewłaściwe hasło administratora serwera Firebird.\rWprowadź poprawne hasło "
                   "administratora,\rlub zmień hasło na serwerze za pomocą programu \"Naprawnik\".");

// The database connection used for nothing but these checks, with its last error text (one per
// process: the window keeps one instance).
class SprawdzaniePolaczen
{
public:
    explicit SprawdzaniePolaczen(KlientFirebird& klient) : m_klient(klient) {}

    // "sysdba" at start; the archive command sets UZYTKOWNIK_ADMINISTRATORA ("SYSDBA") before its test.
    void ustawUzytkownika(const QString& uzytkownik) { m_uzytkownik = uzytkownik; }
    const QString& uzytkownik() const { return m_uzytkownik; }

    // The text of the administrator password field, read at every check: an empty field means the
    // default password.
    void ustawPoleHasla(const QString& tekstPola) { m_poleHasla = tekstPola; }

    // True when the connection to `sciezkaBazy` on `serwer` opened (and was closed again). Any refusal
    // by the server or the client gives false and sets the last error text: the common ones explained,
    // the others by the connection, the code and the client's message. A client that cannot be used at
    // all (its library missing) throws BladZapasnika, the last error text left empty.
    bool SprawdzPolaczenie(const QString& serwer, const QString& sciezkaBazy);

    // The explanation of the last failure; empty after a success or when the client could not be used.
    const QString& ostatniBlad() const { return m_ostatniBlad; }

private:
    KlientFirebird& m_klient;
    QString m_uzytkownik = UZYTKOWNIK_NA_STARCIE;
    QString m_poleHasla;
    QString m_ostatniBlad;
};

// The message of the pre-job test for a program whose database could not be reached.
QString KomunikatBrakuPolaczenia(const QString& nazwaProgramu);

// What the pre-job test reads from the main window at the moment it runs.
struct WarunkiTestuPolaczen
{
    QString poleHasla;                     // eAktualneHasloAdmina
    bool automatycznaArchiwizacja = false; // automatic archiving running
    bool pokazujWiadomosci = true;         // ChPokazujWiadomosci
};

// CzyJestPolaczenieZbaza: the advisory test before every archive job. For each konfig.ini in list order
// it tests the program's database (always while automatic archiving is off; while it runs only when
// messages are to be shown) and shows one error message per unreachable database, then goes on with the
// next program. A
// client that cannot be used at all (its library cannot be loaded) is said once, with its reason, and
// every program tested is then one whose test failed: the job goes on as after any failed test. Once
// `przerwanie` turns true (a stop request to the process), no more programs are tested.
void CzyJestPolaczenieZbaza(const QStringList& konfig, const WarunkiTestuPolaczen& warunki,
                            SprawdzaniePolaczen& sprawdzanie, Komunikaty& komunikaty,
                            const Przerwanie& przerwanie = BEZ_PRZERWANIA);

} // namespace zapasnik

#include "connection/KlientFbclient.h"

#include "core/Blad.h"
#include "platform/Konwencje.h"
#include "platform/Przerwanie.h"

#include <QByteArray>
#include <QStringList>
#include <ibase.h>

namespace zapasnik {

namespace {

// Only the declarations of ibase.h are used; the functions come from the library loaded at run time.
using FunkcjaPrzylacz = decltype(&isc_attach_database);
using FunkcjaOdlacz = decltype(&isc_detach_database);
using FunkcjaOpisz = decltype(&fb_interpret);

constexpr char ZESTAW_ZNAKOW[] = "WIN1250";

// A database parameter block of version 1: each item is a tag, a one-byte length and the bytes.
class BlokParametrow
{
public:
    BlokParametrow() { m_bajty.append(char(isc_dpb_version1)); }

    void dodaj(char znacznik, const QByteArray& wartosc)
    {
        if (wartosc.size() > 255)
            throw BladZapasnika(QStringLiteral("Parametr połączenia z bazą danych jest za długi (%1 bajtów, "
                                               "najwyżej 255).")
                                    .arg(wartosc.size()));
        m_bajty.append(znacznik);
        m_bajty.append(char(wartosc.size()));
        m_bajty.append(wartosc);
    }

    void dodajLiczbe(char znacznik, quint32 wartosc)
    {
        // Numbers go least significant byte first, whatever the machine.
        QByteArray bajty(4, '\0');
        for (int i = 0; i < 4; ++i)
            bajty[i] = char((wartosc >> (8 * i)) & 0xFF);
        dodaj(znacznik, bajty);
    }

    void dodajZnacznik(char znacznik) { dodaj(znacznik, {}); }

    const QByteArray& bajty() const { return m_bajty; }

private:
    QByteArray m_bajty;
};

QString OpisStatusu(FunkcjaOpisz opisz, const ISC_STATUS* status)
{
    QStringList czesci;
    const ISC_STATUS* wskaznik = status;
    char bufor[1024];
    while (opisz(bufor, sizeof bufor, &wskaznik) > 0)
        czesci << QString::fromLocal8Bit(bufor).trimmed();
    return czesci.join(QStringLiteral("; "));
}

} // namespace

KlientFbclient::KlientFbclient(const QString& biblioteka, int limitLaczeniaSekund)
    : m_limitSekund(limitLaczeniaSekund)
{
    if (!biblioteka.isEmpty())
        m_biblioteka.setFileName(biblioteka);
    else {
        const platforma::NazwaBiblioteki klient = platforma::BibliotekaKlientaFirebird();
        if (klient.wersja < 0)
            m_biblioteka.setFileName(QString::fromStdString(klient.nazwa));
        else
            m_biblioteka.setFileNameAndVersion(QString::fromStdString(klient.nazwa), klient.wersja);
    }
}

void KlientFbclient::zaladuj()
{
    if (m_przylacz && m_odlacz && m_opisz)
        return;
    // The client installs handlers of SIGINT and SIGTERM of its own (at its first connection; loading
    // is guarded too): with them in place a stop request no longer reaches the tool, and shuts the
    // client down so that every later connection fails. The process keeps its own handling.
    const platforma::StrazPrzerwania straz;
    // The library stays loaded for the rest of the run: fbclient does not like being unloaded.
    if (!m_biblioteka.isLoaded() && !m_biblioteka.load())
        throw BladZapasnika(QStringLiteral("Nie można załadować biblioteki klienta Firebird (%1). "
                                           "Sprawdź, czy klient Firebird jest zainstalowany.\n%2")
                                .arg(m_biblioteka.fileName(), m_biblioteka.errorString()));
    for (auto [wskaznik, nazwa] :
         {std::pair{&m_przylacz, "isc_attach_database"}, std::pair{&m_odlacz, "isc_detach_database"},
          std::pair{&m_opisz, "fb_interpret"}}) {
        *wskaznik = m_biblioteka.resolve(nazwa);
        if (!*wskaznik)
            throw BladZapasnika(QStringLiteral("Biblioteka klienta Firebird (%1) nie zawiera funkcji %2.")
                                    .arg(m_biblioteka.fileName(), QLatin1String(nazwa)));
    }
}

WynikPolaczenia KlientFbclient::polacz(const QString& polaczenie, const QString& uzytkownik,
                                       const QString& haslo)
{
    const std::lock_guard<std::mutex> kolejnosc(m_kolejnosc);
    zaladuj();
    const auto przylacz = reinterpret_cast<FunkcjaPrzylacz>(m_przylacz);
    const auto odlacz = reinterpret_cast<FunkcjaOdlacz>(m_odlacz);
    const auto opisz = reinterpret_cast<FunkcjaOpisz>(m_opisz);

    // The texts go as UTF-8 (isc_dpb_utf8_filename). The client turns the file name into the system's
    // character set before sending it: the ANSI code page on Windows, the locale's on Linux (set by the
    // application object), so Polish letters in a path need a locale that has them.
    BlokParametrow dpb;
    dpb.dodajZnacznik(isc_dpb_utf8_filename);
    dpb.dodaj(isc_dpb_user_name, uzytkownik.toUtf8());
    dpb.dodaj(isc_dpb_password, haslo.toUtf8());
    dpb.dodaj(isc_dpb_lc_ctype, QByteArray(ZESTAW_ZNAKOW));
    if (m_limitSekund > 0)
        dpb.dodajLiczbe(isc_dpb_connect_timeout, quint32(m_limitSekund));

    const QByteArray nazwaBazy = polaczenie.toUtf8();
    if (nazwaBazy.size() > 32767)
        throw BladZapasnika(QStringLiteral("Ścieżka bazy danych jest za długa: %1").arg(polaczenie));

    const platforma::StrazPrzerwania straz;
    ISC_STATUS_ARRAY status = {};
    isc_db_handle uchwyt = 0;
    if (przylacz(status, short(nazwaBazy.size()), nazwaBazy.constData(), &uchwyt, short(dpb.bajty().size()),
                 dpb.bajty().constData()) != 0 ||
        (status[0] == 1 && status[1] != 0)) {
        return WynikPolaczenia::Blad(qint64(status[1]), OpisStatusu(opisz, status));
    }

    // The connection was only a test: a failure to close it changes nothing in the outcome.
    ISC_STATUS_ARRAY statusOdlaczenia = {};
    odlacz(statusOdlaczenia, &uchwyt);
    return WynikPolaczenia::Sukces();
}

} // namespace zapasnik

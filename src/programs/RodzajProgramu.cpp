/*
 * Describes the kinds of served programs through a fixed table, and reads single keys from a
 * served program's konfig.ini through the platform INI reader. NazwaProgramu turns the [PROGRAM]
 * NAZWA value into a code of up to two characters. ZnajdzRodzaj looks that code up in the table,
 * and the group checks chain these two calls. The location readers join the [LOKALIZACJA] keys
 * into a server and a database path, and KatalogProgramuObslugiwanego gives the folder that holds
 * the ini file.
 */
#include "programs/RodzajProgramu.h"

#include "core/Sciezki.h"
#include "platform/PlikIni.h"

#include <QFileInfo>

namespace zapasnik {

const QList<RodzajProgramu>& TabelaRodzajow()
{
    // The static table is built on the first call and lives for the whole program, so the row
    // pointers that ZnajdzRodzaj returns stay valid. Each extra-folder pattern is a folder name,
    // SEP() and "*.*".
    static const QList<RodzajProgramu> TABELA = {
        {QStringLiteral("LI"),
         QStringLiteral("Lipa"),
         QLatin1Char('A'),
         {QStringLiteral("Platnik") + SEP() + QStringLiteral("*.*"),
          QStringLiteral("Slowniki_SIO") + SEP() + QStringLiteral("*.*"),
          QStringLiteral("XML") + SEP() + QStringLiteral("*.*")}},
        {QStringLiteral("DA"),
         QStringLiteral("Dąb"),
         QLatin1Char('A'),
         {QStringLiteral("dokumentacja") + SEP() + QStringLiteral("*.*"),
          QStringLiteral("sprawozdania") + SEP() + QStringLiteral("*.*")}},
        {QStringLiteral("BU"), QStringLiteral("Buk"), QLatin1Char('A'), {}},
        {QStringLiteral("CI"), QStringLiteral("Cis"), QLatin1Char('A'), {}},
        {QStringLiteral("MO"), QStringLiteral("Modrzew"), QLatin1Char('A'), {}},
        {QStringLiteral("KL"), QStringLiteral("Klon"), QLatin1Char('B'), {}},
        {QStringLiteral("JE"), QStringLiteral("Jesion"), QLatin1Char('B'), {}},
        {QStringLiteral("OL"), QStringLiteral("Olcha"), QLatin1Char('B'), {}},
    };
    return TABELA;
}

QString CzytajKonfigProgramu(const QString& plik, const QString& sekcja, const QString& klucz)
{
    // The empty fourth argument is what an absent section or key comes back as.
    return QString::fromStdString(
        platforma::CzytajWartoscIni(plik.toStdString(), sekcja.toStdString(), klucz.toStdString(), {}));
}

QString NazwaProgramu(const QString& plik)
{
    const QString nazwa = CzytajKonfigProgramu(plik, QStringLiteral("PROGRAM"), QStringLiteral("NAZWA"));
    QString kod;
    // Only the first two characters are kept: "lipa 2" gives "LI", "x" gives "X" and an empty
    // NAZWA gives "". A non-ASCII pair such as "ąb" stays as it is, so it matches no code in the
    // table.
    for (QChar c : nazwa) {
        if (kod.size() == 2)
            break;
        // Only a to z are upper-cased; every other character stays as it is.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        kod += c;
    }
    return kod;
}

const RodzajProgramu* ZnajdzRodzaj(const QString& kod)
{
    // This is a linear scan of the eight rows, and the first row whose code matches is returned.
    for (const RodzajProgramu& r : TabelaRodzajow())
        if (r.kod == kod)
            return &r;
    return nullptr;
}

std::optional<QString> NazwaRodzaju(const QString& kod)
{
    if (const RodzajProgramu* r = ZnajdzRodzaj(kod))
        return r->nazwa;
    return std::nullopt;
}

namespace {

bool WGrupie(const QString& plik, QChar grupa)
{
    const QString kod = NazwaProgramu(plik);
    // An empty code is turned away before the lookup. A one-character code finds no row and so
    // also yields false.
    if (kod.isEmpty())
        return false;
    const RodzajProgramu* r = ZnajdzRodzaj(kod);
    return r != nullptr && r->grupa == grupa;
}

} // namespace

bool SprawdzCzyProgramWelmar(const QString& plik)
{
    return WGrupie(plik, QLatin1Char('A'));
}

bool SprawdzCzyProgramOrvent(const QString& plik)
{
    return WGrupie(plik, QLatin1Char('B'));
}

LokalizacjaBazy CzytajLokalizacje(const QString& plik)
{
    const QString sekcja = QStringLiteral("LOKALIZACJA");
    return {CzytajKonfigProgramu(plik, sekcja, QStringLiteral("SERWER")),
            CzytajKonfigProgramu(plik, sekcja, QStringLiteral("KATALOGBAZY")),
            CzytajKonfigProgramu(plik, sekcja, QStringLiteral("BAZA"))};
}

PolozenieBazy CzytajPolozenieBazy(const QString& plik)
{
    const LokalizacjaBazy l = CzytajLokalizacje(plik);
    // The separators are not normalized: the folder "C:\Dane" and the base "firma.fdb" give
    // "C:\Dane/firma.fdb", and two empty keys give "/".
    return {l.serwer, l.katalogBazy + QLatin1Char('/') + l.baza};
}

QString KatalogProgramuObslugiwanego(const QString& plik)
{
    // QFileInfo::path drops the file name, so a bare "konfig.ini" gives ".". Both separators are
    // accepted as an ending so that none is added twice.
    QString katalog = QFileInfo(plik).path();
    if (!katalog.endsWith(SEP()) && !katalog.endsWith(QLatin1Char('/')))
        katalog += SEP();
    return katalog;
}

} // namespace zapasnik

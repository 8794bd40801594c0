// The served programs' kinds and what the tool reads from a served program's konfig.ini.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zapasnik {

struct RodzajProgramu
{
    QString kod;                   // two upper-case ASCII letters
    QString nazwa;                 // display name
    QChar grupa;                   // 'A' or 'B'
    QStringList dodatkoweKatalogi; // extra program-file specifications, relative to the program's folder
};

// The fixed table of the eight kinds, in table order.
const QList<RodzajProgramu>& TabelaRodzajow();

// The kind code of a served program: its [PROGRAM] NAZWA, a-z upper-cased, at most two characters.
QString NazwaProgramu(const QString& plik);
bool SprawdzCzyProgramWelmar(const QString& plik); // group A
bool SprawdzCzyProgramOrvent(const QString& plik); // group B

// The display name of a code, or none when the code is not in the table.
std::optional<QString> NazwaRodzaju(const QString& kod);
// The row of a code, or nullptr.
const RodzajProgramu* ZnajdzRodzaj(const QString& kod);

// The [LOKALIZACJA] keys of a served program's konfig.ini, each empty when absent.
struct LokalizacjaBazy
{
    QString serwer;
    QString katalogBazy;
    QString baza;
};
LokalizacjaBazy CzytajLokalizacje(const QString& plik);

// Where a served program keeps its database, from its konfig.ini ([Lokalizacja] Serwer, katalogbazy,
// baza; a missing key reads as empty). The path is the folder, "/" and the file, joined as they are.
struct PolozenieBazy
{
    QString serwer;
    QString sciezka;
};
PolozenieBazy CzytajPolozenieBazy(const QString& plik);

// One key of a served program's konfig.ini (section and key without regard to case), empty when absent.
QString CzytajKonfigProgramu(const QString& plik, const QString& sekcja, const QString& klucz);

// The served program's folder: the folder of its konfig.ini, ending in a separator.
QString KatalogProgramuObslugiwanego(const QString& plik);

} // namespace zapasnik

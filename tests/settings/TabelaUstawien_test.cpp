// Every row of the settings table through a save and a load of the real file: a value other than the
// default comes back in its own field, and a missing or damaged key falls back as its value form says,
// leaving the other fields alone.
#include "settings/TabelaUstawien.h"

#include "settings/PlikUstawien.h"
#include "support/Pliki.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace zapasnik {

void PrintTo(const WierszUstawien& w, std::ostream* os)
{
    *os << '[' << w.sekcja << "] " << w.klucz;
}

} // namespace zapasnik

namespace {

// Puts into the row's field a value unlike the one it holds.
void ZmienPole(const WierszUstawien& w, Ustawienia& u)
{
    std::visit(
        Przypadki{
            [&](const forma::Flaga& f) { f.pole(u) = !f.pole(u); },
            [&](const forma::Godzina& g) { g.pole(u) = g.pole(u).addSecs(3661); },
            [&](const forma::Liczba& l) { l.pole(u) = l.pole(u) < l.najwiecej ? l.najwiecej : l.najmniej; },
            [&](const forma::Tekst& t) { t.pole(u) += QStringLiteral("/Kopie ąę"); },
            [&](const forma::Haslo& h) { h.pole(u) += QStringLiteral("zażółć \"gęślą\" "); },
        },
        w.forma);
}

// The record, row by row, for readable failures.
std::string Opis(const Ustawienia& u)
{
    std::string opis;
    for (const WierszUstawien& w : TABELA_USTAWIEN) {
        const QString wartosc = std::visit(
            Przypadki{
                [&](const forma::Flaga& f) { return QString::fromLatin1(f.pole(u) ? "tak" : "nie"); },
                [&](const forma::Godzina& g) { return g.pole(u).toString(QStringLiteral("HH:mm:ss.zzz")); },
                [&](const forma::Liczba& l) { return QString::number(l.pole(u)); },
                [&](const forma::Tekst& t) { return t.pole(u); },
                [&](const forma::Haslo& h) { return h.pole(u); },
            },
            w.forma);
        opis += std::string(w.klucz) + "=" + wartosc.toStdString() + "\n";
    }
    return opis;
}

void PorownajUstawienia(const Ustawienia& wczytane, const Ustawienia& oczekiwane)
{
    EXPECT_EQ(Opis(wczytane), Opis(oczekiwane));
    EXPECT_TRUE(wczytane == oczekiwane);
}

enum class Uszkodzenie
{
    BrakKlucza,
    ZlaWartosc,
};

void PrintTo(Uszkodzenie u, std::ostream* os)
{
    *os << (u == Uszkodzenie::BrakKlucza ? "no key" : "unreadable value");
}

// The value of the damaged line, for a value form that can be unreadable; an empty one for the others.
QByteArray ZlaWartosc(const WierszUstawien& w)
{
    return std::visit(Przypadki{
                          [](const forma::Flaga&) { return QByteArray("TAK"); },
                          [](const forma::Godzina&) { return QByteArray("dwunasta"); },
                          [](const forma::Liczba&) { return QByteArray("trzydzieści"); },
                          [](const auto&) { return QByteArray(); },
                      },
                      w.forma);
}

// What the load leaves in the row's field of `u`, the record it loads into, when the key is damaged.
void Zastepcza(const WierszUstawien& w, Uszkodzenie uszkodzenie, Ustawienia& u)
{
    const bool brak = uszkodzenie == Uszkodzenie::BrakKlucza;
    std::visit(Przypadki{
                   [&](const forma::Flaga& f) { f.pole(u) = brak && f.gdyBrak; },
                   [&](const forma::Godzina& g) { g.pole(u) = QTime(0, 0); },
                   [&](const forma::Liczba&) {}, // the value the field had before the load
                   [&](const forma::Tekst& t) { t.pole(u) = QString(); },
                   [&](const forma::Haslo& h) { h.pole(u) = QString(); },
               },
               w.forma);
}

class TabelaUstawienTest
{
protected:
    QString sciezka() const { return katalog.path() + QStringLiteral("/konfig.ini"); }

    // The file loaded into `u`.
    Ustawienia wczytaj(Ustawienia u) const
    {
        ListaProgramow lista;
        SciezkiPrzywracania sciezki;
        PlikUstawien(sciezka()).OdczytajINI(u, lista, sciezki, false);
        return u;
    }

    QTemporaryDir katalog;
};

class WierszTabeliTest : public TabelaUstawienTest, public ::testing::TestWithParam<WierszUstawien>
{
};

// A record with only the row's field changed, saved and loaded into a record with the defaults.
TEST_P(WierszTabeliTest, WartoscWracaDoSwojegoPola)
{
    Ustawienia zapisane;
    ZmienPole(GetParam(), zapisane);
    ASSERT_FALSE(zapisane == Ustawienia{});
    PlikUstawien(sciezka()).ZapiszDoINI(zapisane, false, ListaProgramow());
    PorownajUstawienia(wczytaj(Ustawienia{}), zapisane);
}

INSTANTIATE_TEST_SUITE_P(Wiersze, WierszTabeliTest, ::testing::ValuesIn(TABELA_USTAWIEN),
                         [](const ::testing::TestParamInfo<WierszUstawien>& info) {
                             return std::string(info.param.klucz);
                         });

class UszkodzonyWierszTest : public TabelaUstawienTest,
                             public ::testing::TestWithParam<std::tuple<WierszUstawien, Uszkodzenie>>
{
protected:
    // The file the tool writes for the defaults, saved once for every case.
    static void SetUpTestSuite()
    {
        QTemporaryDir tymczasowy;
        const QString plik = tymczasowy.path() + QStringLiteral("/konfig.ini");
        PlikUstawien(plik).ZapiszDoINI(Ustawienia{}, false, ListaProgramow());
        s_domyslny = CzytajPlik(plik);
    }

    static inline QByteArray s_domyslny;
};

// The file of the defaults with the row's key damaged, loaded into a record whose field holds another
// value: the field gets its form's fallback (a day count keeps what it had), the other fields their
// defaults from the file.
TEST_P(UszkodzonyWierszTest, DajeWartoscZastepczaIZostawiaInnePola)
{
    const auto& [wiersz, uszkodzenie] = GetParam();
    const QString klucz = QString::fromUtf8(wiersz.klucz);
    QString tekst = QString::fromUtf8(s_domyslny);
    // A key kept out of a file of defaults is damaged where a user would have put it.
    if (wiersz.tylkoGdyInna)
        tekst += QLatin1Char('[') + QString::fromUtf8(wiersz.sekcja) + QStringLiteral("]\r\n") + klucz +
                 QStringLiteral("=\r\n");
    const QRegularExpression linia(QStringLiteral("\r\n") + klucz + QStringLiteral("=[^\r\n]*\r\n"));
    ASSERT_TRUE(linia.match(tekst).hasMatch()) << tekst.toStdString();
    tekst.replace(linia, uszkodzenie == Uszkodzenie::BrakKlucza
                             ? QStringLiteral("\r\n")
                             : QStringLiteral("\r\n") + klucz + QLatin1Char('=') +
                                   QString::fromUtf8(ZlaWartosc(wiersz)) + QStringLiteral("\r\n"));
    ZapiszPlik(sciezka(), tekst.toUtf8());

    Ustawienia przedOdczytem;
    ZmienPole(wiersz, przedOdczytem);
    Ustawienia oczekiwane = przedOdczytem;
    Zastepcza(wiersz, uszkodzenie, oczekiwane);
    PorownajUstawienia(wczytaj(przedOdczytem), oczekiwane);
}

INSTANTIATE_TEST_SUITE_P(Wiersze, UszkodzonyWierszTest,
                         ::testing::Combine(::testing::ValuesIn(TABELA_USTAWIEN),
                                            ::testing::Values(Uszkodzenie::BrakKlucza,
                                                              Uszkodzenie::ZlaWartosc)),
                         [](const ::testing::TestParamInfo<UszkodzonyWierszTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).klucz) +
                                    (std::get<1>(info.param) == Uszkodzenie::BrakKlucza ? "_BrakKlucza"
                                                                                        : "_ZlaWartosc");
                         });

// The keys written only when they differ from their defaults: a file of defaults does not get them, a
// value of the user's does, and once in the file the key stays (with the default written back).
class KluczDodatkowyTest : public TabelaUstawienTest, public ::testing::TestWithParam<WierszUstawien>
{
};

TEST_P(KluczDodatkowyTest, WPlikuTylkoGdyInnyNizDomyslny)
{
    const QString klucz = QStringLiteral("\r\n") + QString::fromUtf8(GetParam().klucz) + QLatin1Char('=');
    const PlikUstawien plik(sciezka());
    plik.ZapiszDoINI(Ustawienia{}, false, ListaProgramow());
    const QByteArray domyslny = CzytajPlik(sciezka());
    EXPECT_FALSE(QString::fromUtf8(domyslny).contains(klucz));
    EXPECT_FALSE(
        domyslny.contains("[" + QByteArray(GetParam().sekcja.data(), GetParam().sekcja.size()) + "]"));

    Ustawienia inne;
    ZmienPole(GetParam(), inne);
    plik.ZapiszDoINI(inne, false, ListaProgramow());
    EXPECT_TRUE(QString::fromUtf8(CzytajPlik(sciezka())).contains(klucz));

    plik.ZapiszDoINI(Ustawienia{}, false, ListaProgramow());
    EXPECT_TRUE(QString::fromUtf8(CzytajPlik(sciezka())).contains(klucz));
    PorownajUstawienia(wczytaj(inne), Ustawienia{});
}

std::vector<WierszUstawien> WierszeDodatkowe()
{
    std::vector<WierszUstawien> wiersze;
    for (const WierszUstawien& w : TABELA_USTAWIEN)
        if (w.tylkoGdyInna)
            wiersze.push_back(w);
    return wiersze;
}

INSTANTIATE_TEST_SUITE_P(Wiersze, KluczDodatkowyTest, ::testing::ValuesIn(WierszeDodatkowe()),
                         [](const ::testing::TestParamInfo<WierszUstawien>& info) {
                             return std::string(info.param.klucz);
                         });

} // namespace

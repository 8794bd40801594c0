// rclone found nowhere the tool looks for it: on Linux the system's /usr/bin/rclone is hidden from the
// test and from the tool it starts; on Windows the folders of the PATH hold no rclone.exe; and the tool's
// folder holds none. Every entry point that needs rclone (a job's sending step, --wyslij with copies
// waiting or only the old remote copies to judge, --stan in each format, the "Sprawdź" button of "Opcje
// dodatkowe") says plainly that rclone was not found and where it was looked for, never with empty
// parentheses, and fails as it does for any other reason.
#include "support/AplikacjaTestowa.h"
#include "support/DrukowanieTestow.h"
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/KopiaDoWyslania.h"
#include "support/Pliki.h"
#include "support/ProgramSerwowany.h"
#include "support/System.h"
#include "support/SystemPlikow.h"
#include "support/TekstIni.h"
#include "support/UruchomienieNarzedzia.h"

#include "remote/Wysylanie.h"
#include "settings/Ustawienia.h"
#include "ui/DialogOpcjiDodatkowych.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

enum class Wejscie
{
    Narzedzie,     // the tool run with the row's arguments
    NarzedzieJson, // ... answering in JSON: the message is the value of "blad", its text unescaped
    Sprawdz,       // the "Sprawdź" button of the dialog
};

struct PrzypadekBrakuRclone
{
    const char* nazwa;
    Wejscie wejscie;
    QStringList argumenty;
    bool zadanie;    // the row runs an archive job (its database on the local server)
    bool oczekujaca; // a copy waits to be sent
    int kod;         // the tool's exit code
};

void PrintTo(const PrzypadekBrakuRclone& p, std::ostream* os)
{
    *os << p.nazwa;
}

// The message for a tool in the folder `narzedzie`: the places named as this system's user knows them.
QString OczekiwanyTekstBraku(const QString& narzedzie)
{
    if (NaWindows())
        return QStringLiteral("nie znaleziono programu rclone: nie ma go ani obok programu Zapasnik "
                              "(%1\\rclone.exe), ani w folderach ze zmiennej PATH")
            .arg(QDir::toNativeSeparators(narzedzie));
    return QStringLiteral("nie znaleziono programu rclone: nie ma go ani obok programu Zapasnik "
                          "(%1/rclone), ani w systemie (/usr/bin/rclone)")
        .arg(narzedzie);
}

class RcloneNieZnalezionyTest : public ::testing::TestWithParam<PrzypadekBrakuRclone>
{
};

TEST_P(RcloneNieZnalezionyTest, MowiGdzieGoSzukano)
{
    const PrzypadekBrakuRclone& p = GetParam();
    // Linux: the system's rclone hidden. Windows has no such place of its own; the PATH must hold none.
    std::optional<UkrytyPlik> ukryty;
    if (NaWindows()) {
        const QString naSciezcePath = QStandardPaths::findExecutable(QStringLiteral("rclone.exe"));
        if (!naSciezcePath.isEmpty()) {
            GTEST_SKIP() << "an rclone.exe is on the PATH here (" << naSciezcePath.toStdString()
                         << "), and the tool would take it";
        }
    } else {
        ukryty.emplace(QStringLiteral("/usr/bin/rclone"));
        if (!ukryty->dziala()) {
            GTEST_SKIP() << "the system's rclone cannot be hidden here (" << ukryty->powod().toStdString()
                         << "): the test needs root's rights";
        }
    }
    if (p.zadanie) {
        ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";
    }

    KatalogDlaSerwera katalog;
    const QString narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
    ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
    const QString archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    QDir().mkpath(archiwum);
    const QString katalogProgramu = katalog.sciezka() + QStringLiteral("/Klon");
    const QString program = p.zadanie ? UtworzProgramSerwowany(katalogProgramu)
                                      : UtworzKonfigProgramu(katalogProgramu, QStringLiteral("KL"));
    if (p.oczekujaca)
        UlozKopieDoWyslania(
            archiwum,
            QDateTime::currentDateTime().addSecs(-2 * 3600).toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss")),
            4096, program);
    const QString cel = QStringLiteral("nas:kopie/biuro");
    // Paths as the system writes them.
    ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"),
               TekstIni(QStringLiteral("[Lokalizacja]\r\nArchiwum=") + QDir::toNativeSeparators(archiwum) +
                        QStringLiteral("\r\nCzy_Usuwac=N\r\n[Opcje]\r\nBaza=T\r\nRaporty=N\r\nPliki=N\r\n"
                                       "[Dodatkowe]\r\nKopiaZdalna=") +
                        cel + QStringLiteral("\r\nDniKopiiZdalnych=30\r\n[LISTA]\r\nPROGRAM0=") +
                        QDir::toNativeSeparators(program) + QStringLiteral("\r\n")));

    const QString tekst = TekstBrakuRclone(narzedzie);
    EXPECT_EQ(tekst, OczekiwanyTekstBraku(narzedzie));

    QString powiedziane;
    if (p.wejscie != Wejscie::Sprawdz) {
        const WynikNarzedzia w = UruchomNarzedzie(narzedzie, katalog.sciezka(), p.argumenty);
        EXPECT_EQ(w.kod, p.kod) << w.wyjscie.toStdString() << w.bledy.toStdString();
        if (p.wejscie == Wejscie::NarzedzieJson) {
            QJsonParseError blad;
            const QJsonDocument dokument = QJsonDocument::fromJson(w.wyjscie.toUtf8(), &blad);
            ASSERT_TRUE(dokument.isObject()) << blad.errorString().toStdString() << w.wyjscie.toStdString();
            powiedziane = dokument.object().value(QStringLiteral("blad")).toString() + w.bledy;
        } else {
            powiedziane = w.wyjscie + w.bledy;
        }
    } else {
        AplikacjaTestowa();
        Ustawienia u;
        u.KopiaZdalna = cel;
        DialogOpcjiDodatkowych dialog(u, nullptr, narzedzie);
        auto* przycisk = dialog.findChild<QPushButton*>(QStringLiteral("BSprawdzKopieZdalna"));
        auto* wynik = dialog.findChild<QLabel*>(QStringLiteral("LWynikSprawdzenia"));
        ASSERT_NE(przycisk, nullptr);
        ASSERT_NE(wynik, nullptr);
        przycisk->click();
        QDeadlineTimer termin(30000);
        while (!przycisk->isEnabled() && !termin.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(przycisk->isEnabled()) << "the check did not end";
        powiedziane = wynik->text();
    }
    EXPECT_TRUE(powiedziane.contains(tekst)) << powiedziane.toStdString();
    EXPECT_FALSE(powiedziane.contains(QStringLiteral("()"))) << powiedziane.toStdString();
    EXPECT_FALSE(powiedziane.contains(QStringLiteral("nie można uruchomić programu rclone")))
        << powiedziane.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Wejscia, RcloneNieZnalezionyTest,
    ::testing::Values(
        PrzypadekBrakuRclone{"Zadanie", Wejscie::Narzedzie, {QStringLiteral("--archiwizuj")}, true, true, 1},
        PrzypadekBrakuRclone{"Wyslij", Wejscie::Narzedzie, {QStringLiteral("--wyslij")}, false, true, 1},
        PrzypadekBrakuRclone{
            "WyslijBezOczekujacych", Wejscie::Narzedzie, {QStringLiteral("--wyslij")}, false, false, 1},
        PrzypadekBrakuRclone{"Stan", Wejscie::Narzedzie, {QStringLiteral("--stan")}, false, true, 2},
        PrzypadekBrakuRclone{"StanNagios",
                             Wejscie::Narzedzie,
                             {QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("nagios")},
                             false,
                             true,
                             3},
        PrzypadekBrakuRclone{"StanJson",
                             Wejscie::NarzedzieJson,
                             {QStringLiteral("--stan"), QStringLiteral("--format"), QStringLiteral("json")},
                             false,
                             true,
                             3},
        PrzypadekBrakuRclone{"Sprawdz", Wejscie::Sprawdz, {}, false, false, 0}),
    [](const ::testing::TestParamInfo<PrzypadekBrakuRclone>& info) { return std::string(info.param.nazwa); });

} // namespace

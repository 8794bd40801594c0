// "Historia kopii" of the built tool's window through a real X server, after two real jobs of the command
// line against the local Firebird server (the real gbak), the second with a wrong password: the window
// shows both, newest first, as people read them; its rows, copied with Ctrl+A, Ctrl+C, are read back from
// the X clipboard.
#include "support/Firebird.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/SesjaX.h"
#include "support/TekstIni.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zapasnik::testy;

namespace {

const QString GLOWNE = QStringLiteral("Zapasnik");
const QString HISTORIA = QStringLiteral("Historia kopii");

class HistoriaWSesji : public TestyWSesjiX<::testing::Test>
{
protected:
    // konfig.ini of the tool listing the served program `program`, with the password `haslo` (empty:
    // the default one).
    void ustawienia(NarzedzieWSesji& narzedzie, const QString& program, const QString& haslo)
    {
        QString tekst =
            QStringLiteral("[Lokalizacja]\r\nArchiwum=") + archiwum + QStringLiteral("\r\nCzy_Usuwac=N\r\n");
        if (!haslo.isEmpty()) {
            QString zakodowane;
            for (QChar c : haslo)
                zakodowane += QChar(char16_t(c.unicode() + 3));
            tekst += QStringLiteral("SYSDBA=") + zakodowane + QStringLiteral("\r\n");
        }
        tekst += QStringLiteral("[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\n[LISTA]\r\nPROGRAM0=") +
                 program + QStringLiteral("\r\n");
        ZapiszPlik(narzedzie.konfig(), TekstIni(tekst));
    }

    void archiwizuj(NarzedzieWSesji& narzedzie)
    {
        ASSERT_TRUE(narzedzie.uruchom({QStringLiteral("--archiwizuj")}));
        ASSERT_TRUE(narzedzie.czekajNaKoniec(180000)) << "the job did not end";
    }

    KatalogDlaSerwera katalog;
    QString archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
};

TEST_F(HistoriaWSesji, PokazujeDwaZadaniaOdNajnowszegoZWynikiemIPowodem)
{
    ASSERT_TRUE(SerwerFirebirdDziala()) << "the local Firebird server does not answer";
    const QString folder = katalog.sciezka() + QStringLiteral("/Klon");
    QDir().mkpath(folder + QStringLiteral("/bazy"));
    UstawPrawaLinuksa(folder + QStringLiteral("/bazy"), 0777);
    UtworzBaze(folder + QStringLiteral("/bazy/klon.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER);"));
    ZapiszPlik(folder + QStringLiteral("/raporty/r.txt"), "raport");
    const QString program =
        UtworzKonfigProgramu(folder, QStringLiteral("KL"), QStringLiteral("localhost"),
                             folder + QStringLiteral("/bazy"), QStringLiteral("klon.fdb"));

    NarzedzieWSesji narzedzie(*s_sesja);
    ustawienia(narzedzie, program, {});
    archiwizuj(narzedzie);
    EXPECT_EQ(narzedzie.kodWyjscia(), 0) << narzedzie.proces().readAll().toStdString();
    ustawienia(narzedzie, program, QStringLiteral("zlehaslo"));
    archiwizuj(narzedzie);
    EXPECT_EQ(narzedzie.kodWyjscia(), 1);
    ustawienia(narzedzie, program, {});

    ASSERT_TRUE(narzedzie.uruchom());
    const QString glowne = s_sesja->czekajNaOkno(GLOWNE);
    ASSERT_FALSE(glowne.isEmpty());
    // "Dane", then from its last item ("Zamknij program") up past "Opcje dodatkowe..." to "Historia kopii".
    QString historia;
    for (int proba = 0; proba < 3 && historia.isEmpty(); ++proba) {
        if (proba > 0)
            s_sesja->klawisze(glowne, {QStringLiteral("Escape"), QStringLiteral("Escape")});
        s_sesja->klawisze(glowne, {QStringLiteral("alt+d")});
        s_sesja->klawisze(glowne, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                                   QStringLiteral("Return")});
        historia = s_sesja->czekajNaOkno(HISTORIA);
    }
    ASSERT_FALSE(historia.isEmpty()) << "\"Historia kopii\" did not open";

    s_sesja->klawisze(historia, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    const QString skopiowane =
        s_sesja->polecenie(QStringLiteral("xclip"),
                           {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    const QStringList linie = skopiowane.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linie.size(), 3) << skopiowane.toStdString();
    const QStringList kolumny = linie[0].split(QLatin1Char('\t'));
    const auto komorka = [&](int wiersz, const char* kolumna) {
        const qsizetype k = kolumny.indexOf(QString::fromUtf8(kolumna));
        EXPECT_GE(k, 0) << kolumna;
        return k < 0 ? QString() : linie[wiersz].split(QLatin1Char('\t')).value(k);
    };
    const QRegularExpression data(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
    const QRegularExpression rozmiar(QStringLiteral("^\\d+,\\d MB$"));
    const QRegularExpression czas(QStringLiteral("^(\\d+ min )?\\d+ s$"));

    // The failed job, the newer, first: its reason; no backup.
    EXPECT_TRUE(data.match(komorka(1, "Data")).hasMatch()) << komorka(1, "Data").toStdString();
    EXPECT_EQ(komorka(1, "Program"), QStringLiteral("Klon"));
    EXPECT_EQ(komorka(1, "Wynik"), QStringLiteral("błąd: kopia bazy"));
    EXPECT_EQ(komorka(1, "Rozmiar kopii"), QStringLiteral("-"));
    EXPECT_TRUE(czas.match(komorka(1, "Czas trwania")).hasMatch())
        << komorka(1, "Czas trwania").toStdString();
    EXPECT_EQ(komorka(1, "Uruchomienie"), QStringLiteral("wiersz poleceń"));
    // The good one after it.
    EXPECT_TRUE(data.match(komorka(2, "Data")).hasMatch()) << komorka(2, "Data").toStdString();
    EXPECT_EQ(komorka(2, "Wynik"), QStringLiteral("udane"));
    EXPECT_TRUE(rozmiar.match(komorka(2, "Rozmiar kopii")).hasMatch())
        << komorka(2, "Rozmiar kopii").toStdString();
    EXPECT_TRUE(czas.match(komorka(2, "Czas trwania")).hasMatch())
        << komorka(2, "Czas trwania").toStdString();
}

} // namespace

// A job's progress as its view hears it: program N of M, the step, and the bytes so far, growing while
// a stand-in gbak writes its backup slowly through the real runner and while the real ZIP writer writes
// its archives.
#include "archive/Archiwizacja.h"
#include "archive/ZipLibzip.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"
#include "support/ZastepczyGbak.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace zapasnik;
using namespace zapasnik::testy;

namespace {

// gbak writes its backup in five pieces with pauses between them (longer than the runner's wait cycle).
const QByteArray WOLNY_GBAK = "for i in 1 2 3 4 5; do head -c 65536 /dev/zero >> \"$CEL\"; sleep 0.3; done\n"
                              "exit 0\n";

QByteArray Losowe(qsizetype rozmiar)
{
    QByteArray dane(rozmiar, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(dane.data()), rozmiar / 4);
    return dane;
}

class PostepZadaniaTest : public ::testing::TestWithParam<bool>, protected SeamyZadania
{
protected:
    void SetUp() override
    {
        narzedzie = katalog.path() + QStringLiteral("/narzedzie");
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie));
        UtworzZastepczyGbak(narzedzie, WOLNY_GBAK);
        wejscie.archiwum = katalog.path() + QStringLiteral("/archiwum");
        wejscie.usuwacKopie = false;
        for (const char* folder : {"lipa", "klon"}) {
            const QString program = katalog.path() + QLatin1Char('/') + QLatin1String(folder);
            // Data that does not compress, so that the archives take many writes.
            ZapiszPlik(program + QStringLiteral("/raporty/marzec.pdf.txt"), Losowe(3 << 20));
            ZapiszPlik(program + QStringLiteral("/program.exe"), Losowe(1 << 20));
            const QString plik = UtworzKonfigProgramu(program, QLatin1String(folder), QStringLiteral("srv"),
                                                      QStringLiteral("/dane"), QStringLiteral("baza.fdb"));
            lista.dodaj(QLatin1String(folder), plik);
        }
    }

    WynikArchiwizacji wykonaj(bool zipObokBazy)
    {
        ZipLibzip::Ustawienia ustawienia;
        ustawienia.odstepPompy = std::chrono::milliseconds(0);
        ZipLibzip zip(ustawienia);
        Archiwizacja::Zaleznosci z = zaleznosci(uruchamiacz, zip, narzedzie);
        z.zipObokBazy = zipObokBazy;
        return Archiwizacja(z).WykonajArchiwizacje(wejscie, lista);
    }

    // The bytes reported for `krok` of program `program`, in order.
    QList<quint64> bajty(int program, KrokPostepu krok) const
    {
        QList<quint64> wynik;
        for (const PostepZadania& p : widok.przebiegi)
            if (p.program == program && p.krok == krok)
                wynik << p.bajty;
        return wynik;
    }

    QTemporaryDir katalog;
    QString narzedzie;
    SystemowyUruchamiacz uruchamiacz;
};

// Growing: never smaller than the report before, and more than one size above zero on the way.
void SprawdzRosnace(const QList<quint64>& bajty, const char* co)
{
    ASSERT_FALSE(bajty.isEmpty()) << co;
    EXPECT_EQ(bajty.first(), 0u) << co;
    QSet<quint64> dodatnie;
    for (qsizetype i = 1; i < bajty.size(); ++i) {
        EXPECT_GE(bajty[i], bajty[i - 1]) << co;
        if (bajty[i] > 0)
            dodatnie << bajty[i];
    }
    EXPECT_GE(dodatnie.size(), 2) << co;
}

TEST_P(PostepZadaniaTest, ProgramKrokIRosnaceBajty)
{
    const bool obok = GetParam();
    const WynikArchiwizacji wynik = wykonaj(obok);
    ASSERT_TRUE(wynik.bezBledow) << wynik.bledy.join('\n').toStdString();

    // Program 1 of 2, then 2 of 2; every report names the two.
    int poprzedni = 1;
    for (const PostepZadania& p : widok.przebiegi) {
        EXPECT_EQ(p.programow, 2);
        EXPECT_GE(p.program, poprzedni);
        EXPECT_LE(p.program, 2);
        poprzedni = p.program;
    }
    for (int program : {1, 2}) {
        SprawdzRosnace(bajty(program, KrokPostepu::Baza), "the backup");
        EXPECT_EQ(bajty(program, KrokPostepu::Baza).last(), 5u * 65536u);
        if (obok)
            continue; // the database step is what the view is told of while it runs
        SprawdzRosnace(bajty(program, KrokPostepu::Raporty), "the reports' archive");
        SprawdzRosnace(bajty(program, KrokPostepu::Pliki), "the program files' archive");
        // The steps in their order within the program.
        QList<KrokPostepu> kroki;
        for (const PostepZadania& p : widok.przebiegi)
            if (p.program == program && (kroki.isEmpty() || kroki.last() != p.krok))
                kroki << p.krok;
        EXPECT_EQ(kroki, (QList<KrokPostepu>{KrokPostepu::Baza, KrokPostepu::Raporty, KrokPostepu::Pliki}));
    }
    // The program's label is shown as before.
    EXPECT_EQ(widok.postepy.first(), QStringLiteral("Trwa archiwizacja programu Lipa ..."));
}

INSTANTIATE_TEST_SUITE_P(Kroki, PostepZadaniaTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ZipObokBazy" : "KolejnoKroki"; });

} // namespace

// A copy that the job calls done survives a power cut: `zapasnik --archiwizuj`, the real executable
// with real gbak and the local Firebird server, is traced with strace, and the trace must show every
// final file of the copy (the backup, both archives, the log) put on the disk before it takes its
// name, the copy folder put on the disk after the last rename in it, and historia.csv after it was
// written.
#include "support/Firebird.h"
#include "support/KatalogNarzedzia.h"
#include "support/Pliki.h"
#include "support/ProgramyLinuksa.h"
#include "support/UruchomienieNarzedzia.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace zapasnik::testy;

namespace {

// One finished system call of the trace, in the order the calls ended.
struct Wywolanie
{
    QString nazwa;
    QString tresc; // the arguments and the result
};

// The trace of `strace -f -y -o`: a call another thread interrupted comes in two lines ("<unfinished
// ...>", "<... name resumed>"); it is put together and placed where it ended.
QList<Wywolanie> CzytajSlad(const QString& plik)
{
    static const QRegularExpression WIERSZ(QStringLiteral("^(\\d+)\\s+(.*)$"));
    static const QRegularExpression WZNOWIONE(QStringLiteral("^<\\.\\.\\. (\\w+) resumed>(.*)$"));
    static const QRegularExpression WYWOLANIE(QStringLiteral("^(\\w+)\\((.*)$"));
    QList<Wywolanie> slad;
    QHash<QString, QString> niedokonczone; // by the thread's id
    for (const QByteArray& bajty : CzytajPlik(plik).split('\n')) {
        const QRegularExpressionMatch w = WIERSZ.match(QString::fromUtf8(bajty));
        if (!w.hasMatch())
            continue;
        const QString watek = w.captured(1);
        QString tekst = w.captured(2);
        if (tekst.endsWith(QLatin1String(" <unfinished ...>"))) {
            niedokonczone.insert(watek, tekst.chopped(17));
            continue;
        }
        if (const QRegularExpressionMatch r = WZNOWIONE.match(tekst); r.hasMatch())
            tekst = niedokonczone.take(watek) + r.captured(2);
        if (const QRegularExpressionMatch c = WYWOLANIE.match(tekst); c.hasMatch())
            slad.append({c.captured(1), c.captured(2)});
    }
    return slad;
}

// The file of a call's first argument, a descriptor shown with its path ("5</a/b>, ..."), when the
// call succeeded.
QString PlikDeskryptora(const Wywolanie& w)
{
    static const QRegularExpression DESKRYPTOR(QStringLiteral("^\\d+<(.*?)>[,)].*= \\d+$"));
    const QRegularExpressionMatch m = DESKRYPTOR.match(w.tresc);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The old and the new name of a rename that succeeded.
std::optional<std::pair<QString, QString>> Przemianowanie(const Wywolanie& w)
{
    static const QRegularExpression RENAME(QStringLiteral("^\"(.*)\", \"(.*)\"\\)\\s+= 0$"));
    static const QRegularExpression RENAMEAT(
        QStringLiteral("^[^\"]*\"(.*)\", [^\"]*\"(.*)\"(, [A-Z_|0-9]+)?\\)\\s+= 0$"));
    const QRegularExpressionMatch m = (w.nazwa == QLatin1String("rename") ? RENAME : RENAMEAT).match(w.tresc);
    if (!w.nazwa.startsWith(QLatin1String("rename")) || !m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1), m.captured(2)};
}

bool CzyZapisNaDysk(const Wywolanie& w)
{
    return w.nazwa == QLatin1String("fsync") || w.nazwa == QLatin1String("fdatasync");
}

class TrwaloscKopiiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        narzedzie = katalog.sciezka() + QStringLiteral("/Zapasnik");
        ASSERT_TRUE(UtworzKatalogNarzedzia(narzedzie, true));
        archiwum = katalog.sciezka() + QStringLiteral("/archiwum");
    }

    // Why strace cannot trace here (not installed, no right to trace), or nothing when it can.
    static QString PowodBezSledzenia()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            return QStringLiteral("strace is not installed (scripts/setup.sh installs it)");
        QProcess p;
        p.start(QStringLiteral("strace"),
                {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("strace cannot trace here (ptrace not permitted?): ") +
                   QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return {};
    }

    KatalogDlaSerwera katalog;
    QString narzedzie;
    QString archiwum;
};

} // namespace

TEST_F(TrwaloscKopiiTest, ZadaniePodStraceKladzieKopieNaDyskPrzedNadaniemNazw)
{
    ZAPASNIK_POMIN_NA_WINDOWS("traces the tool's Linux system calls with strace (on Windows the order of flushes and "
                     "renames is checked by the platform tests: TrwalyZapis, ZastepowaniePliku)");
    if (const QString powod = PowodBezSledzenia(); !powod.isEmpty())
        GTEST_SKIP() << powod.toStdString();
    ASSERT_TRUE(SerwerFirebirdDziala()) << "scripts/firebird-server.sh start";

    const QString katalogProgramu = katalog.sciezka() + QStringLiteral("/Klon");
    QDir().mkpath(katalogProgramu + QStringLiteral("/bazy"));
    UstawPrawaLinuksa(katalogProgramu + QStringLiteral("/bazy"), 0777);
    UtworzBaze(katalogProgramu + QStringLiteral("/bazy/baza.fdb"),
               QStringLiteral("CREATE TABLE T (ID INTEGER);"));
    ZapiszPlik(katalogProgramu + QStringLiteral("/raporty/r.txt"), "raport");
    const QString konfig =
        UtworzKonfigProgramu(katalogProgramu, QStringLiteral("KL"), QStringLiteral("localhost"),
                             katalogProgramu + QStringLiteral("/bazy"), QStringLiteral("baza.fdb"));
    ZapiszPlik(narzedzie + QStringLiteral("/konfig.ini"),
               "[Lokalizacja]\r\nArchiwum=" + archiwum.toUtf8() +
                   "\r\nCzy_Usuwac=N\r\n[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\n[LISTA]\r\nPROGRAM0=" +
                   konfig.toUtf8() + "\r\n");

    const QString plikSladu = katalog.sciezka() + QStringLiteral("/slad.txt");
    QProcess p;
    p.setProcessEnvironment(SrodowiskoBezEkranu());
    p.setWorkingDirectory(katalog.sciezka());
    // -y shows each descriptor's file; file names are printed whole whatever -s says.
    p.start(QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
             QStringLiteral("0"), QStringLiteral("-o"), plikSladu, QStringLiteral("-e"),
             QStringLiteral("trace=rename,renameat,renameat2,fsync,fdatasync,write,pwrite64,writev"),
             ProgramWKatalogu(narzedzie), QStringLiteral("--archiwizuj")});
    const WynikNarzedzia w = ZaczekajNaNarzedzie(p);
    ASSERT_EQ(w.kod, 0) << w.wyjscie.toStdString() << w.bledy.toStdString();

    const QStringList stemple = QDir(archiwum).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(stemple.size(), 1);
    const QString kopia = archiwum + QLatin1Char('/') + stemple.first() + QStringLiteral("/KL");
    const QList<Wywolanie> slad = CzytajSlad(plikSladu);
    ASSERT_FALSE(slad.isEmpty());

    // Each final file took its name from a file that was on the disk before.
    for (const char* nazwa : {"baza.GDK", "raporty.zip", "pliki_programu.zip", "log_archiwum.txt"}) {
        const QString plik = kopia + QLatin1Char('/') + QLatin1String(nazwa);
        ASSERT_TRUE(QFileInfo(plik).isFile()) << nazwa;
        qsizetype i = slad.size() - 1;
        while (i >= 0 && !(Przemianowanie(slad[i]) && Przemianowanie(slad[i])->second == plik))
            --i;
        ASSERT_GE(i, 0) << nazwa << " never took its name by a rename";
        const QString zrodlo = Przemianowanie(slad[i])->first;
        bool naDysku = false;
        for (qsizetype j = 0; j < i && !naDysku; ++j)
            naDysku = CzyZapisNaDysk(slad[j]) && PlikDeskryptora(slad[j]) == zrodlo;
        EXPECT_TRUE(naDysku) << nazwa << ": " << zrodlo.toStdString() << " was not flushed before its rename";
    }
    // Then the folder, with the names in it, after the last rename in it.
    qsizetype ostatniaZmianaNazwy = slad.size() - 1;
    while (ostatniaZmianaNazwy >= 0 &&
           !(Przemianowanie(slad[ostatniaZmianaNazwy]) &&
             QFileInfo(Przemianowanie(slad[ostatniaZmianaNazwy])->second).path() == kopia))
        --ostatniaZmianaNazwy;
    bool katalogNaDysku = false;
    for (qsizetype j = ostatniaZmianaNazwy + 1; j < slad.size() && !katalogNaDysku; ++j)
        katalogNaDysku = CzyZapisNaDysk(slad[j]) && PlikDeskryptora(slad[j]) == kopia;
    EXPECT_TRUE(katalogNaDysku) << "the copy folder was not flushed after the last rename in it";

    // The history record is on the disk after its last write.
    const QString historia = archiwum + QStringLiteral("/historia.csv");
    qsizetype ostatniZapis = slad.size() - 1;
    while (ostatniZapis >= 0 &&
           !(!CzyZapisNaDysk(slad[ostatniZapis]) && PlikDeskryptora(slad[ostatniZapis]) == historia))
        --ostatniZapis;
    ASSERT_GE(ostatniZapis, 0) << "historia.csv was never written";
    bool historiaNaDysku = false;
    for (qsizetype j = ostatniZapis + 1; j < slad.size() && !historiaNaDysku; ++j)
        historiaNaDysku = CzyZapisNaDysk(slad[j]) && PlikDeskryptora(slad[j]) == historia;
    EXPECT_TRUE(historiaNaDysku) << "historia.csv was not flushed after it was written";
}

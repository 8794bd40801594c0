// The folders' stack check of the build (cmake/Podsystemy.cmake): a copy of the small tree in
// tests/warstwy/drzewo, with the files of each case added, configured by the build's own CMake.
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One file that a case writes into the copied tree, at a path relative to the tree's root; an
// existing file at that path is overwritten.
struct PlikDrzewa
{
    const char* sciezka; // in the tree
    const char* tresc;
};

// One parameter of the suite: the files to add, the extra configure options, and the pieces of
// output expected when configuration must fail.
struct PrzypadekWarstw
{
    const char* nazwa;
    std::vector<PlikDrzewa> pliki; // added to the tree
    QStringList opcje;             // more -D options of the configuration
    // The lines the refusal names, each a part of the output; none: the tree configures.
    std::vector<const char*> odmowa;
};

// Lets googletest print a parameter by its case name rather than as raw bytes.
void PrintTo(const PrzypadekWarstw& p, std::ostream* os)
{
    *os << p.nazwa;
}

// The result of one configure run; kod stays -1 when CMake timed out or did not exit normally.
struct WynikKonfiguracji
{
    int kod = -1;
    std::string wyjscie; // standard output and error
};

// Runs CMake once on the source tree drzewo into the build folder budowa, using the generator,
// make program, compiler and ZAPASNIK_PODSYSTEMY value from the ZAPASNIK_* macros; the case's
// options are appended after the fixed ones, so they come last on the command line.
WynikKonfiguracji Konfiguruj(const QString& drzewo, const QString& budowa, const QStringList& opcje)
{
    QProcess cmake;
    // Merges standard error into standard output, so readAll also returns the error messages CMake
    // writes to standard error.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(ZAPASNIK_CMAKE),
                QStringList{QStringLiteral("-S"), drzewo, QStringLiteral("-B"), budowa, QStringLiteral("-G"),
                            QStringLiteral(ZAPASNIK_GENERATOR),
                            QStringLiteral("-DCMAKE_MAKE_PROGRAM=" ZAPASNIK_MAKE),
                            QStringLiteral("-DCMAKE_CXX_COMPILER=" ZAPASNIK_KOMPILATOR),
                            QStringLiteral("-DZAPASNIK_PODSYSTEMY=" ZAPASNIK_PODSYSTEMY),
                            QStringLiteral("-Wno-dev")} +
                    opcje);
    // Waits at most 120000 ms, which is two minutes; on a timeout the process is killed and
    // reaped, and an empty result with kod -1 is returned.
    if (!cmake.waitForFinished(120000)) {
        cmake.kill();
        cmake.waitForFinished();
        return {};
    }
    // A crashed CMake gives -1 instead of whatever exitCode holds.
    return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1,
            cmake.readAll().toStdString()};
}

class KontrolaWarstw : public ::testing::TestWithParam<PrzypadekWarstw>
{
};

// Copies the tree into a fresh temporary folder, so no case sees another case's files; it then
// adds the case's files, configures the tree and checks the verdict.
TEST_P(KontrolaWarstw, ConfiguresOrNamesTheIncludeThatBreaksTheStack)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path drzewo = fs::path(tmp.path().toStdString()) / "drzewo";
    // drzewo does not exist yet, so the whole source tree is copied into it; a failed copy throws
    // an exception and fails the case.
    fs::copy(ZAPASNIK_DRZEWO_WARSTW, drzewo, fs::copy_options::recursive);
    for (const PlikDrzewa& plik : GetParam().pliki) {
        // Creates any missing parent folders first, because std::ofstream does not create them.
        fs::create_directories((drzewo / plik.sciezka).parent_path());
        // The temporary stream writes the file and closes it at the end of this statement, before
        // CMake reads the file.
        std::ofstream(drzewo / plik.sciezka) << plik.tresc;
    }

    const WynikKonfiguracji w = Konfiguruj(QString::fromStdString(drzewo.string()),
                                           tmp.filePath(QStringLiteral("budowa")), GetParam().opcje);

    // An empty odmowa means the tree must configure cleanly.
    if (GetParam().odmowa.empty()) {
        EXPECT_EQ(w.kod, 0) << w.wyjscie;
        // A zero exit code is not enough on its own: no refusal text may appear either.
        EXPECT_EQ(w.wyjscie.find("does not build on"), std::string::npos) << w.wyjscie;
        return;
    }
    // A refusal must make configuration fail and be reported as a CMake error; each expected piece
    // must also appear somewhere in the merged output, in any order.
    EXPECT_NE(w.kod, 0) << w.wyjscie;
    EXPECT_NE(w.wyjscie.find("CMake Error"), std::string::npos) << w.wyjscie;
    for (const char* linia : GetParam().odmowa)
        EXPECT_NE(w.wyjscie.find(linia), std::string::npos) << "missing: " << linia << "\n" << w.wyjscie;
}

// Each case is named by nazwa, which googletest requires to be unique and made of letters, digits
// and underscores; for example, TestWGore runs as
// Drzewa/KontrolaWarstw.ConfiguresOrNamesTheIncludeThatBreaksTheStack/TestWGore.
INSTANTIATE_TEST_SUITE_P(
    Drzewa, KontrolaWarstw,
    ::testing::Values(
        PrzypadekWarstw{"CzysteDrzewo", {}, {}, {}},
        // A test may include its own folder and what that folder builds on, directly or through a
        // header beside it.
        PrzypadekWarstw{"NaglowekObokTestu",
                        {{"tests/gora/Obok.h", "#pragma once\n#include \"dol/Dol.h\"\n"},
                         {"tests/gora/Obok_test.cpp", "#include \"Obok.h\"\n#include \"gora/Gora.h\"\n"}},
                        {},
                        {}},
        // Helpers that include each other are read once.
        PrzypadekWarstw{
            "PomocnicyWKolo",
            {{"tests/support/A.h", "#pragma once\n#include \"support/B.h\"\n"},
             {"tests/support/B.h", "#pragma once\n#include \"support/A.h\"\n#include \"dol/Dol.h\"\n"},
             {"tests/dol/Kolo_test.cpp", "#include \"support/A.h\"\n"}},
            {},
            {}},
        // Linking the library of a folder above declares that the test builds on it.
        PrzypadekWarstw{"TestZZadeklarowanymFolderemWyzej",
                        {{"tests/dol/WGore_test.cpp", "#include \"gora/Gora.h\"\n"}},
                        {QStringLiteral("-DLINKI_TESTU_dol=zapasnik_gora")},
                        {}},
        PrzypadekWarstw{"TestWGore",
                        {{"tests/dol/WGore_test.cpp", "#include \"dol/Dol.h\"\n#include \"gora/Gora.h\"\n"}},
                        {},
                        {"tests/dol/WGore_test.cpp: #include \"gora/Gora.h\"",
                         "test_dol (tests of src/dol) does not build on src/gora (it reaches: dol)"}},
        PrzypadekWarstw{"TestWGorePrzezPomocnika",
                        {{"tests/dol/PrzezPomoc_test.cpp", "#include \"support/PomocGory.h\"\n"}},
                        {},
                        {"tests/dol/PrzezPomoc_test.cpp: #include \"support/PomocGory.h\"",
                         "-> tests/support/PomocGory.h: #include \"gora/Gora.h\"",
                         "test_dol (tests of src/dol) does not build on src/gora"}},
        PrzypadekWarstw{"TestWGorePrzezNaglowekObok",
                        {{"tests/dol/Obok.h", "#pragma once\n#include \"gora/Gora.h\"\n"},
                         {"tests/dol/Obok_test.cpp", "#include \"Obok.h\"\n"}},
                        {},
                        {"tests/dol/Obok_test.cpp: #include \"Obok.h\"",
                         "-> tests/dol/Obok.h: #include \"gora/Gora.h\"",
                         "test_dol (tests of src/dol) does not build on src/gora"}},
        PrzypadekWarstw{"LawkaPozaSwojeBiblioteki",
                        {{"bench/lawka_gora.cpp", "#include \"gora/Gora.h\"\n"}},
                        {},
                        {"bench/lawka_gora.cpp: #include \"gora/Gora.h\"",
                         "lawka_gora does not build on src/gora (it reaches: dol)"}},
        PrzypadekWarstw{
            "ZrodloWGore",
            {{"src/dol/WGore.cpp", "#include \"gora/Gora.h\"\n"}},
            {},
            {"src/dol/WGore.cpp: #include \"gora/Gora.h\"", "src/dol does not build on src/gora"}}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

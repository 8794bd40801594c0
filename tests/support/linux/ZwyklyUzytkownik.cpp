/*
 * As root, runs the test body in a forked child with uid and gid 65534 and reads the result from
 * its exit code. Code 77 means the rights could not be dropped or the folder is not writable, so
 * the test is skipped. Code 1 means the child recorded a failure.
 */
#include "support/ZwyklyUzytkownik.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zapasnik::testy {

void JakoZwyklyUzytkownik(const QString& katalog, const std::function<void()>& test)
{
    if (geteuid() != 0) {
        test();
        return;
    }
    chmod(QFile::encodeName(katalog).constData(), 0777);
    // Flushes buffered output so the child does not print it a second time.
    fflush(nullptr);
    const pid_t dziecko = fork();
    ASSERT_GE(dziecko, 0);
    if (dziecko == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0 ||
            access(QFile::encodeName(katalog).constData(), W_OK) != 0)
            _exit(77);
        test();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int stan = 0;
    ASSERT_EQ(waitpid(dziecko, &stan, 0), dziecko);
    ASSERT_TRUE(WIFEXITED(stan));
    if (WEXITSTATUS(stan) == 77)
        GTEST_SKIP() << "running as root and the rights of the user nobody cannot be taken";
    EXPECT_EQ(WEXITSTATUS(stan), 0) << "the test failed in its child process (messages above)";
}

} // namespace zapasnik::testy

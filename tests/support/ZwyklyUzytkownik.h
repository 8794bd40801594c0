// Running a part of a test without root's rights: root reads and writes whatever the modes say.
#pragma once

#include <QString>
#include <functional>

namespace zapasnik::testy {

// Runs `test`: at once for an ordinary user; as root, in a child process that has become the user
// "nobody", with `katalog` (the test's folder) opened to it. The child's failures fail the test; the
// test is skipped when root's rights cannot be given up. The Windows build has no root: it runs `test`
// at once.
void JakoZwyklyUzytkownik(const QString& katalog, const std::function<void()>& test);

} // namespace zapasnik::testy

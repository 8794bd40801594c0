// What an archive job is built over in the tests that run it for real against the local server: the
// doubles every job's test has (SrodowiskoZadania.h), a folder the server may write in, the system's
// runner (watched, so a test can look at each gbak run) and the real ZIP writer.
#pragma once

#include "archive/ZipLibzip.h"
#include "doubles/UruchamiaczObserwowany.h"
#include "support/Pliki.h"
#include "support/SrodowiskoZadania.h"

namespace zapasnik::testy {

struct SrodowiskoZadaniaNaSerwerze : SeamyZadania
{
    KatalogDlaSerwera katalog;
    SystemowyUruchamiacz uruchamiacz;
    UruchamiaczObserwowany obserwowany{uruchamiacz};
    ZipLibzip zip;
};

} // namespace zapasnik::testy

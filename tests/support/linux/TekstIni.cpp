/*
 * On Linux the INI text is held as UTF-8, so its bytes are the UTF-8 encoding.
 */
#include "support/TekstIni.h"

namespace zapasnik::testy {

QByteArray TekstIni(const QString& tekst)
{
    return tekst.toUtf8();
}

} // namespace zapasnik::testy

/*
 * The test of dol reaches only dol, directly and through PomocDolu, and exits 0 when both give 1.
 */
#include "dol/Dol.h"
#include "support/PomocDolu.h"

int main()
{
    return Dol() == PomocDolu() ? 0 : 1;
}

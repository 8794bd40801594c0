/*
 * The upper folder builds on dol: Gora returns Dol() + 1, which is 2.
 */
#include "gora/Gora.h"

#include "dol/Dol.h"

int Gora()
{
    return Dol() + 1;
}

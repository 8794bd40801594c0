/*
 * The lowest folder of the tree: Dol returns 1 and includes nothing but its own header.
 */
#include "dol/Dol.h"

int Dol()
{
    return 1;
}

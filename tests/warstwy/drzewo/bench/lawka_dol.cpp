/*
 * A benchmark in the tree that builds only on src/dol; it exits 0 when Dol returns 1.
 */
#include "dol/Dol.h"

int main()
{
    return Dol() == 1 ? 0 : 1;
}

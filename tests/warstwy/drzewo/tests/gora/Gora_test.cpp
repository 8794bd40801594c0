/*
 * The test of gora expects PomocGory to give Gora() + PomocDolu() = 2 + 1 = 3.
 */
#include "support/PomocGory.h"

int main()
{
    return PomocGory() == 3 ? 0 : 1;
}

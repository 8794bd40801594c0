/*
 * A support helper that reaches only dol and returns Dol().
 */
#pragma once

#include "dol/Dol.h"

inline int PomocDolu()
{
    return Dol();
}

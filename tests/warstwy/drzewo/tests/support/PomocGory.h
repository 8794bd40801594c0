/*
 * A support helper that reaches both gora and dol, so a test of dol that includes it reaches
 * upward.
 */
#pragma once

#include "gora/Gora.h"
#include "support/PomocDolu.h"

inline int PomocGory()
{
    return Gora() + PomocDolu();
}

/*
 * Declares Dol, the only function of the lowest folder, dol.
 */
#pragma once

int Dol();

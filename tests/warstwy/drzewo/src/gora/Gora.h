/*
 * Declares Gora, the only function of the upper folder, gora.
 */
#pragma once

int Gora();

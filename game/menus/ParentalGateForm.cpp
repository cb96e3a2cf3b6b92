// The store's way out in this binary: behind the grown-ups' check (DL_PARENTAL_GATE=1, the
// default) or one tap (0). This file alone differs between the two forms; CMake compiles it
// once for each, and a binary links the one it is made for.
#include "game/menus/ParentalGate.h"

#ifndef DL_PARENTAL_GATE
#define DL_PARENTAL_GATE 1
#endif

bool ParentalGate::inThisBuild() { return DL_PARENTAL_GATE != 0; }

// The boards' 20-colour palette, numbered from 1, and the colour numbers of the
// colour buttons.
//
// Both boards build their palette at construction with makePalette(): each entry is
// given in 0..255 and turned into 0..1 floats by col4FConversioncol4B. Both start
// with colour 19, the near-black (38, 28, 33).
#pragma once

#include <string_view>
#include <vector>

#include "engine/base/Color.h"

// Each channel (red, green, blue, alpha) divided by 255.
engine::Color4F col4FConversioncol4B(engine::Color4F colour);

namespace boards {

inline constexpr int kPaletteSize = 20;
inline constexpr int kStartColour = 19;

// The 20 colours in number order (entry i is colour i + 1), channels in 0..1.
std::vector<engine::Color4F> makePalette();

// The colour number a colour button's name stands for: "1" to "20"; anything else
// (empty, "0", "21", "7a", " 7") gives `current`, so such a button keeps the colour.
int colourNumberFromName(std::string_view name, int current);

}  // namespace boards
